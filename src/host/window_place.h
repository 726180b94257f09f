// Where the game's window stands: its size on a first start (the largest whole multiple of the
// 640 x 480 design that fits the monitor's work area), the smallest size every screen stays
// readable at, and the placement remembered between runs in a small file of its own beside the
// saved state.
#pragma once

#include <string>

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 480;
constexpr int kMinWindowWidth = 480;
constexpr int kMinWindowHeight = 360;
// Room left around a first window for the title bar, borders and panels of the desktop.
constexpr int kWorkAreaMargin = 64;
inline constexpr char kWindowFileName[] = ".tolvanewindow";

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The windowed size and place, and whether the window was full screen when last seen.
struct WindowPlace {
    ScreenRect window;
    bool fullscreen = false;
};

// The first window: a whole multiple of the design size with room to spare in the work area
// (never below the minimum), centred in it.
ScreenRect first_window(const ScreenRect& workArea);

// True when enough of the window's top edge lies on one of the monitors to grab and move it.
bool reachable(const ScreenRect& window, const ScreenRect* monitors, int count);

// The file's text, and back; parsing fails on anything but a well-formed record of a window at
// least the minimum size, so a damaged file gives a first start.
std::string format_window_place(const WindowPlace& place);
bool parse_window_place(const std::string& text, WindowPlace* place);

// The remembered placement in the user's data folder; false when there is none to use.
bool load_window_place(WindowPlace* place);
// Writes it atomically; 0 or the errno of the step that failed.
int save_window_place(const WindowPlace& place);
