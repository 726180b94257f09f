// The window's size on a first start, the check that a remembered place is still on a monitor,
// and the one-line file that remembers the placement, written atomically like the state.
#include "host/window_place.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/atomic_write_file.h"
#include "platform/files.h"
#include "platform/user_data_folder.h"

namespace {

constexpr char kHeader[] = "tolvane-window 1";
// The strip of the title bar that must stay on a monitor for the window to be moved back.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 24;

std::string window_file() {
    std::string folder = user_data_folder();
    return folder.empty() ? std::string() : folder + "/" + kWindowFileName;
}

}  // namespace

ScreenRect first_window(const ScreenRect& area) {
    int n = 1;
    while ((n + 1) * kDesignWidth <= area.width - kWorkAreaMargin &&
           (n + 1) * kDesignHeight <= area.height - kWorkAreaMargin) {
        ++n;
    }
    ScreenRect window;
    window.width = n * kDesignWidth;
    window.height = n * kDesignHeight;
    window.x = area.x + (area.width - window.width) / 2;
    window.y = area.y + (area.height - window.height) / 2;
    return window;
}

bool reachable(const ScreenRect& window, const ScreenRect* monitors, int count) {
    for (int i = 0; i < count; ++i) {
        const ScreenRect& m = monitors[i];
        const int left = window.x > m.x ? window.x : m.x;
        const int right = window.x + window.width < m.x + m.width ? window.x + window.width : m.x + m.width;
        const int top = window.y > m.y ? window.y : m.y;
        const int bottom = window.y + kGrabHeight < m.y + m.height ? window.y + kGrabHeight : m.y + m.height;
        if (right - left >= kGrabWidth && bottom - top >= kGrabHeight / 2) return true;
    }
    return false;
}

std::string format_window_place(const WindowPlace& place) {
    char line[128];
    std::snprintf(line, sizeof line, "%s\n%d %d %d %d %d\n", kHeader, place.window.x, place.window.y,
                  place.window.width, place.window.height, place.fullscreen ? 1 : 0);
    return line;
}

bool parse_window_place(const std::string& text, WindowPlace* place) {
    const std::string header = std::string(kHeader) + "\n";
    if (text.compare(0, header.size(), header) != 0) return false;
    int x = 0, y = 0, w = 0, h = 0, full = 0;
    char end = 0;
    if (std::sscanf(text.c_str() + header.size(), "%d %d %d %d %d%c", &x, &y, &w, &h, &full, &end) != 6 || end != '\n') {
        return false;
    }
    // A size no monitor has is as damaged as a missing field.
    constexpr int kLargest = 1 << 15;
    if (w < kMinWindowWidth || h < kMinWindowHeight || w > kLargest || h > kLargest || (full != 0 && full != 1)) {
        return false;
    }
    if (x < -kLargest || x > kLargest || y < -kLargest || y > kLargest) return false;
    place->window = {x, y, w, h};
    place->fullscreen = full == 1;
    return true;
}

bool load_window_place(WindowPlace* place) {
    const std::string file = window_file();
    if (file.empty()) return false;
    // Opened by its UTF-8 path through the platform, so a profile folder named with letters
    // outside ASCII works on Windows too.
    std::FILE* in = open_file(file.c_str(), "rb");
    if (!in) return false;
    char text[256];
    size_t length = std::fread(text, 1, sizeof text - 1, in);
    std::fclose(in);
    return parse_window_place(std::string(text, length), place);
}

int save_window_place(const WindowPlace& place) {
    const std::string file = window_file();
    if (file.empty()) return ENOENT;
    if (int made = make_user_data_folder()) return made;
    const std::string text = format_window_place(place);
    return atomic_write_file(file.c_str(), text.data(), text.size()) == 0 ? 0 : errno;
}
