// The desktop host on GLFW: the window, the fixed-rate main loop with its catch-up bound,
// suspension on focus loss, joysticks, display modes and the desktop services. The program's
// own host (app/tarvik_game.h) adds the media loaders and the process start-up.
#pragma once

#include <memory>

#include "host/game.h"
#include "host/host_system.h"
#include "host/window_place.h"

struct GLFWwindow;

class KvGlfwVideoMode : public Object {
public:
    int width = 0;
    int height = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
};

class KvGlfwGame : public KvGame {
public:
    // Without a system the host talks to GLFW itself; tests pass their own.
    explicit KvGlfwGame(HostSystem* system = nullptr);
    ~KvGlfwGame() override;

    void SetUpdateRate(int hertz) override;
    int Millisecs() override;
    void GetDate(Array<int> date) override;
    bool PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttons) override;
    void OpenUrl(String url) override;
    void SetMouseVisible(bool visible) override;
    int GetDeviceWidth() override;
    int GetDeviceHeight() override;
    void SetDeviceWindow(int width, int height, int flags) override;
    bool DeviceFullscreen() override;
    Array<KvDisplayMode*> GetDisplayModes() override;
    KvDisplayMode* GetDesktopMode() override;
    void SetSwapInterval(int interval) override;
    // The state lives in the user's data folder (see user_data_folder).
    int SaveState(String state) override;
    String LoadState() override;
    std::string UserFolder(bool make) override;
    String PathToFilePath(String path) override;

    virtual void SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth, int stencil,
                               bool fullscreen);
    virtual KvGlfwVideoMode* GetGlfwDesktopMode();
    virtual Array<KvGlfwVideoMode*> GetGlfwVideoModes();
    // Adds the player's gamepad mappings, opens the window as it was left (or, the first time,
    // at a multiple of 640 by 480 that fits the monitor), starts the game and runs the loop
    // while the window is open.
    virtual void Run();

    // The loop alone, from the first frame until the window stops being open.
    void RunLoop();
    GLFWwindow* Window() const { return window; }

    static KvGlfwGame* _glfwGame;

    double updatePeriod = 0.0;
    double nextUpdate = 0.0;
    String appPath;
    String dataPath;
    String internalPath;
    int swapInterval = 1;

private:
    void RunFrame();
    void CatchUp();
    void ReleaseHeldKeys();
    void InstallCallbacks();
    void ChooseFirstPlace();
    // Writes the remembered placement once it has stood still for a moment, so a drag or a
    // resize writes the file once rather than at every step.
    void RememberPlaceWhenSettled();

    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int character);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnMousePos(GLFWwindow* window, double x, double y);
    static void OnWindowClose(GLFWwindow* window);
    static void OnWindowPos(GLFWwindow* window, int x, int y);
    static void OnWindowSize(GLFWwindow* window, int width, int height);

    std::unique_ptr<HostSystem> ownSystem;
    HostSystem* system;
    GLFWwindow* window = nullptr;
    // Set once the window has been seen with the keyboard focus; before that it is never
    // suspended.
    bool hadFocus = false;
    // The GLFW joystick behind each unit, -1 for none; rescanned whenever unit 0 is polled.
    int pjoys[4] = {-1, -1, -1, -1};
    // The window's last windowed size and place and whether it is full screen; `placeKnown` once
    // a window has been placed. `placeChangedAt` is the time of a change not yet written, or 0.
    WindowPlace place;
    bool placeKnown = false;
    double placeChangedAt = 0.0;
    bool placeSaveReported = false;
};
