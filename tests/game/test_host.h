// The game's headless test host: a host with a controlled clock, a fixed device size, the
// saved state kept in memory and no window. Tests drive the real game through the delegate
// frame by frame with scripted input and look at the draw list, the fields and the tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/app.h"
#include "host/game.h"

struct GLFWgamepadstate;

class HeadlessGameHost : public KvGame {
public:
    // Starts the runtime, the game module and the app once per test program, at this size.
    static HeadlessGameHost& Start(int width = 640, int height = 480);
    // The program started afresh on this host with `stored` as its state (nothing by default):
    // every module global back at its start value, a new app and new devices. For tests that
    // must see creation itself. Its player counts as taught how to play (see kSetTaught).
    c_MyApp* Restart(const String& stored = String());
    // The loaded game on its main menu at rest: no panel, box, game-over panel or key latch, on
    // the desktop, with the screen fitted so pointer positions map one to one. The caller's next
    // frame shows it.
    void ShowMenuAtRest();
    // The app with the level that the clock `clockMs` seeds generated at Normal, as the level
    // intro leaves it.
    c_MyApp* GenerateLevel(int clockMs);
    // A game at `difficulty` played by the autoplayer, started with the clock at frame `seed`
    // so that its levels repeat, after its first update.
    void StartAutoplayedGame(int difficulty, int seed);

    c_MyApp* app = nullptr;
    int clockMs = 0;
    int width = 640;
    int height = 480;
    String savedState;
    int saves = 0;
    bool failSaves = false;  // every save fails, as on a read-only disk, and keeps the state
    bool keyboardFlag = false;

    int Millisecs() override { return clockMs; }
    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }
    int SaveState(String state) override;
    String LoadState() override { return savedState; }
    // The game's own files, kept in memory like the state.
    std::map<std::string, std::vector<unsigned char>> files;
    int SaveUserFile(const std::string& name, const std::vector<unsigned char>& bytes) override {
        files[name] = bytes;
        return 0;
    }
    bool LoadUserFile(const std::string& name, std::vector<unsigned char>* bytes) override {
        auto found = files.find(name);
        if (found == files.end()) return false;
        *bytes = found->second;
        return true;
    }
    bool DeleteUserFile(const std::string& name) override {
        files.erase(name);
        return true;
    }
    String PathToFilePath(String path) override;
    unsigned char* LoadImageData(String path, int* w, int* h, int* depth) override;
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override;
    KvDisplayMode* GetDesktopMode() override;
    // Unit 0 is this gamepad, read through the desktop host's gamepad table, while it is set;
    // there are no joysticks otherwise.
    bool PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttons) override;
    const GLFWgamepadstate* gamepad = nullptr;
    void SetDeviceWindow(int w, int h, int flags) override;

    // One update at 60 per second: the clock advances by about 16.7 ms first.
    void Frame();
    void Frames(int count);
    // Sets the clock to frame `frame`'s time, so what the game seeds from the clock repeats.
    void SetFrame(int frame) {
        frames_ = frame;
        clockMs = wrap_millisecs(int64_t{frames_} * 1000 / 60);
    }
    // Frames until the loader has run its last step.
    void FinishLoading();
    void Render() { RenderGame(); }

    void KeyDown(int key) { KeyEvent(::KeyDown, key); }
    void KeyUp(int key) { KeyEvent(::KeyUp, key); }
    void Type(int character) { KeyEvent(KeyChar, character); }
    // Sends a release for every key, button or touch still held.
    void ReleaseKeys();
    void MouseDown(float x, float y);
    void MouseUp(float x, float y);

private:
    int frames_ = 0;
};

// A second app object (not the running one) for methods that only touch its own tables; one
// per test program, kept from the collector, which runs whenever the host delivers frames.
c_MyApp* bare_app();

// Narrows a game string for comparisons in assertions.
std::string text_of(const String& s);
