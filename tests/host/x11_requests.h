// The tests' own X client: a connection to the test server, what a window manager or a user
// would send to the game's window, sent straight through Xlib (the close request
// WM_DELETE_WINDOW, key presses and releases), a window manager of the test's own, and a
// window that keeps the focus from the game.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// A connection to the test's X server. An X server resets itself when its last client leaves and
// refuses connections meanwhile, so a test that follows another tries again for a while.
// Windows come and go while a test looks at them, and asking about one that has gone is an
// error that would end the test, so such errors are ignored.
inline Display* open_test_display() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        usleep(20000);
    }
    return nullptr;
}

inline void send_close_request(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

inline void send_key(Display* display, Window window, KeySym key, bool press) {
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(display);
}

inline std::string window_title(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The first window with this title, or 0. A window manager puts the game's window inside a
// frame of its own, so the search goes down the whole tree.
inline Window find_window(Display* display, const std::string& title, Window under = 0) {
    Window root = under ? under : DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (window_title(display, children[i]) == title) found = children[i];
    }
    for (unsigned int i = 0; i < count && !found; ++i) found = find_window(display, title, children[i]);
    if (children) XFree(children);
    return found;
}

// True once a window manager has announced itself on the display's root window.
inline bool window_manager_running(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                       &count, &left, &data);
    if (data) XFree(data);
    return count > 0;
}

// openbox on the test's display unless a window manager already runs there, stopped again
// when this goes out of scope.
class WindowManager {
public:
    explicit WindowManager(Display* display) {
        if (!window_manager_running(display)) {
            pid_ = fork();
            if (pid_ == 0) {
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                _exit(127);
            }
        }
        for (int i = 0; i < 200 && !window_manager_running(display); ++i) usleep(25000);
        running_ = window_manager_running(display);
    }
    ~WindowManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// A window of the test's own that takes the keyboard focus. Asked to, it also stands in for a
// window manager that will not hand the focus to a new window: it announces one on the root
// window that takes activation requests (_NET_ACTIVE_WINDOW) and then acts on none, as
// focus-stealing prevention does. Must be made before the game starts to keep it from focus;
// the announcement goes with it.
class FocusKeeper {
public:
    FocusKeeper(Display* display, bool refuseActivation) : display_(display), announced_(refuseActivation) {
        const Window root = DefaultRootWindow(display);
        window_ = XCreateSimpleWindow(display, root, 0, 0, 64, 64, 0, 0, 0);
        XStoreName(display, window_, "Focus keeper");
        XMapWindow(display, window_);
        XWindowAttributes attributes{};
        for (int i = 0; i < 200 && (XGetWindowAttributes(display, window_, &attributes), attributes.map_state != IsViewable);
             ++i) {
            usleep(10000);
        }
        if (announced_) {
            const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            XChangeProperty(display, window_, check(), XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&window_), 1);
            XChangeProperty(display, root, check(), XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&window_), 1);
            XChangeProperty(display, root, supported(), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&active), 1);
        }
        take_focus();
    }
    ~FocusKeeper() {
        if (announced_) {
            XDeleteProperty(display_, DefaultRootWindow(display_), check());
            XDeleteProperty(display_, DefaultRootWindow(display_), supported());
        }
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

    void take_focus() {
        XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
    }
    bool holds_focus() const {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        return focused == window_;
    }

private:
    Atom check() const { return XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False); }
    Atom supported() const { return XInternAtom(display_, "_NET_SUPPORTED", False); }

    Display* display_;
    bool announced_;
    Window window_ = 0;
};
