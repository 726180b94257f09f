// The desktop host. The loop renders, swaps, sleeps until the next update is due, polls events,
// follows focus, then runs at most four updates to catch up; a larger backlog is dropped so a
// slow game slows down instead of spiralling. Every window-system call the loop and the
// joystick poll make goes through HostSystem, so the timing can be driven without a window.
#include "host/glfw_game.h"

#include <GLFW/glfw3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "host/data_path.h"
#include "host/files.h"
#include "host/gamepad_mappings.h"
#include "host/keys.h"
#include "host/pad_layouts.h"
#include "platform/executable_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/url_opener.h"
#include "platform/user_data_folder.h"
#include "runtime/file_loader.h"

int glfwGraphicsSeq = 0;

KvGlfwGame* KvGlfwGame::_glfwGame = nullptr;

namespace {

constexpr int kMaxCatchUpUpdates = 4;
constexpr int kMaxVideoModes = 1024;
constexpr int kJoystickScan = 16;

class GlfwSystem : public HostSystem {
public:
    explicit GlfwSystem(KvGlfwGame* host) : host(host) {}

    double Time() override { return glfwGetTime(); }
    void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    void PollEvents() override { glfwPollEvents(); }
    bool WindowOpen() override { return host->Window() != nullptr; }
    bool WindowActive() override {
        return host->Window() && glfwGetWindowAttrib(host->Window(), GLFW_FOCUSED) == GLFW_TRUE;
    }
    void SwapBuffers() override {
        if (host->Window()) glfwSwapBuffers(host->Window());
    }
    bool JoystickPresent(int joystick) override { return glfwJoystickPresent(joystick) == GLFW_TRUE; }
    const float* JoystickAxes(int joystick, int* count) override { return glfwGetJoystickAxes(joystick, count); }
    const unsigned char* JoystickButtons(int joystick, int* count) override {
        return glfwGetJoystickButtons(joystick, count);
    }
    bool GamepadState(int joystick, GLFWgamepadstate* state) override {
        return glfwGetGamepadState(joystick, state) == GLFW_TRUE;
    }

private:
    KvGlfwGame* host;
};

// The primary monitor's video modes, at most kMaxVideoModes of them; null when there are none.
const GLFWvidmode* primary_video_modes(int* count) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    *count = 0;
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, count) : nullptr;
    if (!modes || *count <= 0) return nullptr;
    if (*count > kMaxVideoModes) *count = kMaxVideoModes;
    return modes;
}

std::string state_file_in(const std::string& folder) { return folder + "/" + kStateFileName; }

const GLFWvidmode* primary_desktop_mode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    return monitor ? glfwGetVideoMode(monitor) : nullptr;
}

}  // namespace

KvGlfwGame::KvGlfwGame(HostSystem* system) : system(system) {
    if (!this->system) {
        ownSystem = std::make_unique<GlfwSystem>(this);
        this->system = ownSystem.get();
    }
    _glfwGame = this;
}

KvGlfwGame::~KvGlfwGame() {
    if (window) glfwDestroyWindow(window);
    if (_glfwGame == this) _glfwGame = nullptr;
}

void KvGlfwGame::SetUpdateRate(int hertz) {
    updateRate = hertz;
    if (hertz != 0) updatePeriod = 1.0 / hertz;
    nextUpdate = 0.0;
}

int KvGlfwGame::Millisecs() { return wrap_millisecs(static_cast<int64_t>(system->Time() * 1000.0)); }

void KvGlfwGame::GetDate(Array<int> date) {
    int fields[6];
    local_date(fields);
    // The seventh field, milliseconds, is always 0.
    for (int i = 0; i < date.Length() && i < 7; ++i) date[i] = i < 6 ? fields[i] : 0;
}

bool KvGlfwGame::PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                              Array<bool> buttons) {
    if (unit < 0 || unit > 3) return false;
    if (unit == 0) {
        int found = 0;
        for (int joystick = 0; joystick < kJoystickScan && found < 4; ++joystick) {
            if (system->JoystickPresent(joystick)) pjoys[found++] = joystick;
        }
        for (int rest = found; rest < 4; ++rest) pjoys[rest] = -1;
    }
    int joystick = pjoys[unit];
    if (joystick < 0) return false;

    GLFWgamepadstate gamepad;
    if (system->GamepadState(joystick, &gamepad)) {
        read_gamepad(gamepad, joyx, joyy, joyz, buttons);
        return true;
    }
    // The axes are copied before the buttons are asked for, which may replace the system's arrays.
    float axes[kPadAxes] = {};
    int axisCount = 0;
    const float* readAxes = system->JoystickAxes(joystick, &axisCount);
    if (!readAxes || axisCount < 0) axisCount = 0;
    for (int i = 0; i < axisCount && i < kPadAxes; ++i) axes[i] = readAxes[i];
    int buttonCount = 0;
    const unsigned char* pressed = system->JoystickButtons(joystick, &buttonCount);
    read_joystick(joystick_layout(buttonCount, axisCount), axes, pressed, buttonCount, joyx, joyy, joyz, buttons);
    return true;
}

void KvGlfwGame::OpenUrl(String url) { open_url_detached(to_utf8(url).c_str()); }

void KvGlfwGame::SetMouseVisible(bool visible) {
    if (window) glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

// The device is measured in framebuffer pixels, so a scaled desktop renders at full sharpness.
int KvGlfwGame::GetDeviceWidth() {
    int width = 0, height = 0;
    if (window) glfwGetFramebufferSize(window, &width, &height);
    return width;
}

int KvGlfwGame::GetDeviceHeight() {
    int width = 0, height = 0;
    if (window) glfwGetFramebufferSize(window, &width, &height);
    return height;
}

void KvGlfwGame::SetDeviceWindow(int width, int height, int flags) {
    const bool fullscreen = (flags & 1) != 0;
    if (!fullscreen && (flags & 2) != 0 && placeKnown) {
        width = place.window.width;
        height = place.window.height;
    }
    SetGlfwWindow(width, height, 8, 8, 8, 0, 0, 0, fullscreen);
}

bool KvGlfwGame::DeviceFullscreen() { return window && glfwGetWindowMonitor(window) != nullptr; }

Array<KvDisplayMode*> KvGlfwGame::GetDisplayModes() {
    int count = 0;
    const GLFWvidmode* modes = primary_video_modes(&count);
    if (!modes) return Array<KvDisplayMode*>();
    Array<KvDisplayMode*> result(count);
    for (int i = 0; i < count; ++i) {
        auto* mode = new KvDisplayMode;
        mode->width = modes[i].width;
        mode->height = modes[i].height;
        gc_assign(result[i], mode);
    }
    return result;
}

KvDisplayMode* KvGlfwGame::GetDesktopMode() {
    const GLFWvidmode* desktop = primary_desktop_mode();
    if (!desktop) return nullptr;
    auto* mode = new KvDisplayMode;
    mode->width = desktop->width;
    mode->height = desktop->height;
    return mode;
}

namespace {

KvGlfwVideoMode* video_mode(const GLFWvidmode& from) {
    auto* mode = new KvGlfwVideoMode;
    mode->width = from.width;
    mode->height = from.height;
    mode->red = from.redBits;
    mode->green = from.greenBits;
    mode->blue = from.blueBits;
    return mode;
}

// Cursor positions come in window coordinates; the device is measured in framebuffer pixels.
void framebuffer_position(GLFWwindow* window, double cx, double cy, float* x, float* y) {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    glfwGetFramebufferSize(window, &fw, &fh);
    *x = static_cast<float>(ww > 0 ? cx * fw / ww : cx);
    *y = static_cast<float>(wh > 0 ? cy * fh / wh : cy);
}

}  // namespace

KvGlfwVideoMode* KvGlfwGame::GetGlfwDesktopMode() {
    const GLFWvidmode* desktop = primary_desktop_mode();
    return desktop ? video_mode(*desktop) : nullptr;
}

Array<KvGlfwVideoMode*> KvGlfwGame::GetGlfwVideoModes() {
    int count = 0;
    const GLFWvidmode* modes = primary_video_modes(&count);
    if (!modes) return Array<KvGlfwVideoMode*>();
    Array<KvGlfwVideoMode*> result(count);
    for (int i = 0; i < count; ++i) gc_assign(result[i], video_mode(modes[i]));
    return result;
}

void KvGlfwGame::SetSwapInterval(int interval) {
    swapInterval = interval;
    if (interval >= 0 && window) glfwSwapInterval(interval);
}

// The player cannot act on a failed save while playing, so one line per run tells why and play
// goes on; the atomic write has left the previous state as it was.
int KvGlfwGame::SaveState(String state) {
    std::string folder = user_data_folder();
    int made = make_user_data_folder();
    int result = made == 0 ? write_state_file(state_file_in(folder), state) : -1;
    int why = made == 0 ? errno : made;
    ReportSaveFailure(result, folder, why);
    return result;
}

std::string KvGlfwGame::UserFolder(bool make) {
    std::string folder = user_data_folder();
    if (make && !folder.empty()) {
        if (int made = make_user_data_folder()) {
            errno = made;
            return std::string();
        }
    }
    return folder;
}

// A state that an older version left in the working directory is read while the data folder
// has none; the next save then writes the data folder, and the old file is never touched.
String KvGlfwGame::LoadState() {
    std::string folder = user_data_folder();
    std::string file = state_file_in(folder);
    if (!folder.empty() && file_exists(file.c_str())) return LoadString(from_utf8(file));
    return KvGame::LoadState();
}

String KvGlfwGame::PathToFilePath(String path) {
    if (appPath.Length() == 0) {
        std::string exe = executable_folder();
        appPath = from_utf8(exe);
        // Without the data anywhere the program never got this far; tests get the build-tree place.
        std::string data = find_data_folder(exe);
        dataPath = from_utf8(data.empty() ? data_folder_candidates(exe)[0] : data);
    }
    if (!path.StartsWith(String("tarvik:"))) return path;
    if (path.StartsWith(String("tarvik://data/"))) return dataPath + String("/") + path.Slice(14);
    if (path.StartsWith(String("tarvik://internal/"))) {
        if (internalPath.Length() == 0) internalPath = appPath + String("/internal");
        return internalPath + String("/") + path.Slice(18);
    }
    if (path.StartsWith(String("tarvik://external/"))) return appPath + String("/external/") + path.Slice(18);
    return String();
}

// Keys held while the window goes away would never see their release: send it now.
void KvGlfwGame::ReleaseHeldKeys() {
    if (!window) return;
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
        int code = TransKey(key);
        if (code != 0 && glfwGetKey(window, key) == GLFW_PRESS) KeyEvent(KeyUp, code);
    }
}

// An open window changes between full screen and windowed in place: its OpenGL context, its
// textures and the keyboard focus stay, so keys pressed during the switch are not lost.
void KvGlfwGame::SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                               int stencil, bool fullscreen) {
    ReleaseHeldKeys();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* desktop = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // A windowed size that is the remembered one goes back to the remembered place.
    const bool toPlace = placeKnown && width == place.window.width && height == place.window.height;
    int x = toPlace ? place.window.x : desktop ? (desktop->width - width) / 2 : 0;
    int y = toPlace ? place.window.y : desktop ? (desktop->height - height) / 2 : 0;
    if (!fullscreen) place.window = {x, y, width, height};
    place.fullscreen = fullscreen;
    placeKnown = true;
    placeChangedAt = system->Time();
    if (window) {
        if (fullscreen && desktop) {
            glfwSetWindowMonitor(window, monitor, 0, 0, desktop->width, desktop->height, desktop->refreshRate);
        } else {
            glfwSetWindowMonitor(window, nullptr, x, y, width, height, GLFW_DONT_CARE);
        }
        return;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_RED_BITS, red);
    glfwWindowHint(GLFW_GREEN_BITS, green);
    glfwWindowHint(GLFW_BLUE_BITS, blue);
    glfwWindowHint(GLFW_ALPHA_BITS, alpha);
    glfwWindowHint(GLFW_DEPTH_BITS, depth);
    glfwWindowHint(GLFW_STENCIL_BITS, stencil);
    // Hidden until centred, so the window does not appear first at the system's default place.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // Full screen covers the desktop at its own mode, whatever windowed size is remembered.
    const bool cover = fullscreen && desktop;
    window = glfwCreateWindow(cover ? desktop->width : width, cover ? desktop->height : height, "Tolvane",
                              fullscreen ? monitor : nullptr, nullptr);
    ++glfwGraphicsSeq;
    if (!window) return;
    if (!fullscreen) glfwSetWindowPos(window, x, y);
    glfwSetWindowSizeLimits(window, kMinWindowWidth, kMinWindowHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwShowWindow(window);
    // Without a window manager nobody hands a new window the keyboard, so it asks for it.
    glfwFocusWindow(window);
    glfwMakeContextCurrent(window);
    if (swapInterval >= 0) glfwSwapInterval(swapInterval);
    InstallCallbacks();
}

void KvGlfwGame::InstallCallbacks() {
    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnMousePos);
    glfwSetWindowCloseCallback(window, OnWindowClose);
    glfwSetWindowPosCallback(window, OnWindowPos);
    glfwSetWindowSizeCallback(window, OnWindowSize);
}

// Only a windowed window's moves and sizes are remembered: full screen returns to them.
void KvGlfwGame::OnWindowPos(GLFWwindow* window, int x, int y) {
    if (glfwGetWindowMonitor(window)) return;
    _glfwGame->place.window.x = x;
    _glfwGame->place.window.y = y;
    _glfwGame->placeChangedAt = _glfwGame->system->Time();
}

void KvGlfwGame::OnWindowSize(GLFWwindow* window, int width, int height) {
    if (glfwGetWindowMonitor(window) || width <= 0 || height <= 0) return;  // 0 x 0: minimised
    _glfwGame->place.window.width = width;
    _glfwGame->place.window.height = height;
    _glfwGame->placeChangedAt = _glfwGame->system->Time();
}

void KvGlfwGame::ChooseFirstPlace() {
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    ScreenRect area{0, 0, kDesignWidth, kDesignHeight};
    if (primary) glfwGetMonitorWorkarea(primary, &area.x, &area.y, &area.width, &area.height);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    constexpr int kMonitorsSeen = 16;
    ScreenRect areas[kMonitorsSeen];
    if (count > kMonitorsSeen) count = kMonitorsSeen;
    for (int i = 0; i < count; ++i) {
        glfwGetMonitorWorkarea(monitors[i], &areas[i].x, &areas[i].y, &areas[i].width, &areas[i].height);
    }
    WindowPlace remembered;
    if (!load_window_place(&remembered)) {
        place.window = first_window(area);
    } else if (reachable(remembered.window, areas, count)) {
        place = remembered;
    } else {
        // Its monitor is gone: the size is kept, centred on the primary monitor.
        place.fullscreen = remembered.fullscreen;
        place.window = remembered.window;
        place.window.x = area.x + (area.width - place.window.width) / 2;
        place.window.y = area.y + (area.height - place.window.height) / 2;
    }
    placeKnown = true;
}

void KvGlfwGame::RememberPlaceWhenSettled() {
    constexpr double kSettle = 0.5;
    if (placeChangedAt == 0.0 || system->Time() - placeChangedAt < kSettle) return;
    placeChangedAt = 0.0;
    if (int why = save_window_place(place); why != 0 && !placeSaveReported) {
        placeSaveReported = true;
        std::fprintf(stderr, "tolvane: the window's place could not be saved in %s: %s\n", user_data_folder().c_str(),
                     std::strerror(why));
    }
}

// GLFW repeats held keys by itself; a repeat is delivered as another press, which counts no
// new hit but types the key's character again.
void KvGlfwGame::OnKey(GLFWwindow*, int key, int, int action, int) {
    int code = TransKey(key);
    if (code == 0) return;
    if (action == GLFW_RELEASE) {
        _glfwGame->KeyEvent(KeyUp, code);
        return;
    }
    _glfwGame->KeyEvent(KeyDown, code);
    if (int character = KeyToChar(code)) _glfwGame->KeyEvent(KeyChar, character);
}

// Text arrives as code points; the runtime's characters are UTF-16 units.
void KvGlfwGame::OnChar(GLFWwindow*, unsigned int character) {
    if (character > 0xFFFF) {
        character -= 0x10000;
        _glfwGame->KeyEvent(KeyChar, static_cast<int>(0xD800 + (character >> 10)));
        _glfwGame->KeyEvent(KeyChar, static_cast<int>(0xDC00 + (character & 0x3FF)));
        return;
    }
    _glfwGame->KeyEvent(KeyChar, static_cast<int>(character));
}

void KvGlfwGame::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button > 2) return;
    double cx = 0, cy = 0;
    glfwGetCursorPos(window, &cx, &cy);
    float x = 0, y = 0;
    framebuffer_position(window, cx, cy, &x, &y);
    _glfwGame->MouseEvent(action == GLFW_PRESS ? MouseDown : MouseUp, button, x, y);
}

void KvGlfwGame::OnMousePos(GLFWwindow* window, double cx, double cy) {
    float x = 0, y = 0;
    framebuffer_position(window, cx, cy, &x, &y);
    _glfwGame->MouseEvent(MouseMove, -1, x, y);
}

// Closing is the app's decision: the close button becomes the close key and the window stays.
void KvGlfwGame::OnWindowClose(GLFWwindow* window) {
    _glfwGame->KeyEvent(KeyDown, kKeyClose);
    _glfwGame->KeyEvent(KeyUp, kKeyClose);
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void KvGlfwGame::Run() {
    load_gamepad_mappings(stderr);
    ChooseFirstPlace();
    SetGlfwWindow(place.window.width, place.window.height, 8, 8, 8, 0, 0, 0, place.fullscreen);
    StartGame();
    RunLoop();
}

void KvGlfwGame::RunLoop() {
    while (system->WindowOpen()) RunFrame();
}

void KvGlfwGame::RunFrame() {
    RenderGame();
    system->SwapBuffers();
    if (nextUpdate != 0.0) {
        double wait = nextUpdate - system->Time();
        if (wait > 0.0) system->Sleep(wait);
    }
    system->PollEvents();
    if (window) RememberPlaceWhenSettled();
    // Only focus that was had can be lost: a window the window manager never hands the
    // keyboard (a headless compositor, focus-stealing prevention) runs as if it had it.
    if (system->WindowActive()) {
        hadFocus = true;
        if (suspended) {
            ResumeGame();
            nextUpdate = 0.0;
        }
    } else if (hadFocus && !suspended) {
        SuspendGame();
        nextUpdate = 0.0;
    }
    if (updateRate == 0) {
        UpdateGame();
        return;
    }
    if (nextUpdate == 0.0) nextUpdate = system->Time();
    CatchUp();
}

void KvGlfwGame::CatchUp() {
    for (int i = 0; i < kMaxCatchUpUpdates; ++i) {
        UpdateGame();
        // The app changed the rate, or focus changed: this run is over and the clock restarts.
        if (nextUpdate == 0.0) return;
        nextUpdate += updatePeriod;
        if (nextUpdate > system->Time()) return;
    }
    nextUpdate = 0.0;
}
