// The host object's platform-neutral half: the delegate it feeds, the event wrappers that guard
// every call into the game and run a collector step after it, and the defaults of a host with
// no desktop layer (the desktop host and the headless test host both derive from it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/file_loader.h"
#include "runtime/array.h"
#include "runtime/errors.h"
#include "runtime/gc.h"
#include "runtime/string.h"

// Counts the windows the host has opened (0 before the first): each new window brings a new
// OpenGL context, so anything holding GL objects compares this to know they are gone.
extern int glfwGraphicsSeq;

// Event codes passed from the host to the delegate.
enum KvGameEvent {
    KeyDown = 1,
    KeyUp = 2,
    KeyChar = 3,
    MouseDown = 4,
    MouseUp = 5,
    MouseMove = 6,
    TouchDown = 7,
    TouchUp = 8,
    TouchMove = 9,
    MotionAccel = 10,
};

class KvGameDelegate : public Object {
public:
    virtual void StartGame() {}
    virtual void SuspendGame() {}
    virtual void ResumeGame() {}
    virtual void UpdateGame() {}
    virtual void RenderGame() {}
    virtual void KeyEvent(int, int) {}
    virtual void MouseEvent(int, int, float, float) {}
    virtual void TouchEvent(int, int, float, float) {}
    virtual void MotionEvent(int, int, float, float, float) {}
    virtual void DiscardGraphics() {}
};

class KvDisplayMode : public Object {
public:
    int width = 0;
    int height = 0;
    int depth = 0;
    int hertz = 0;
    int flags = 0;
};

// A clock reading in milliseconds as the game sees it: an int that wraps to 0 after 24.8 days
// instead of leaving int's range, so a program left running that long keeps a clock that counts.
inline int wrap_millisecs(int64_t milliseconds) { return static_cast<int>(milliseconds & 0x7fffffff); }

class KvGame : public FileLoader {
public:
    KvGame();
    virtual ~KvGame();

    virtual void SetDelegate(KvGameDelegate* delegate);
    virtual KvGameDelegate* Delegate();
    virtual void SetKeyboardEnabled(bool enabled);
    virtual bool KeyboardEnabled();
    virtual void SetUpdateRate(int hertz);
    virtual int UpdateRate();
    virtual bool Started();
    virtual bool Suspended();
    virtual int Millisecs();
    virtual void GetDate(Array<int> date);
    virtual int SaveState(String state);
    virtual String LoadState();
    // Why a save of this run failed (the first that did), for the player; empty while none has.
    const std::string& SaveFailure() const { return saveFailure; }
    // Files of the game's own beside the saved state (the kept replays), whole and by name. A save
    // replaces its file atomically, and the first one of a run that fails says why in one line.
    virtual int SaveUserFile(const std::string& name, const std::vector<unsigned char>& bytes);
    virtual bool LoadUserFile(const std::string& name, std::vector<unsigned char>* bytes);
    virtual bool DeleteUserFile(const std::string& name);
    virtual String LoadString(String path);
    virtual bool PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttons);
    virtual void OpenUrl(String url);
    virtual void SetMouseVisible(bool visible);
    virtual int GetDeviceWidth();
    virtual int GetDeviceHeight();
    virtual void SetDeviceWindow(int width, int height, int flags);
    // Whether the window covers the monitor; a host that remembers its window may open so.
    virtual bool DeviceFullscreen();
    virtual Array<KvDisplayMode*> GetDisplayModes();
    virtual KvDisplayMode* GetDesktopMode();
    virtual void SetSwapInterval(int interval);
    virtual String PathToFilePath(String path);
    virtual FILE* OpenFile(String path, String mode);
    // Whole files, decoded images and decoded sounds: heap buffers (malloc) owned by the caller.
    unsigned char* LoadData(String path, int* length) override;
    virtual unsigned char* LoadImageData(String path, int* width, int* height, int* depth);
    virtual unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz);
    [[noreturn]] virtual void Die(ThrowableObject* exception);
    virtual void gc_collect();
    // Asks the next collector step to free all garbage at once and give the heap's free memory
    // back to the system: for when the game has just replaced much of what it holds.
    void ReleaseMemory() { releaseMemory = true; }

    // Event wrappers: called by the host's loop only, on the main thread. A suspended game
    // still gets its updates, at the slow rate it chose on suspending: its loader and menu keep
    // going, and play stays paused behind the pause menu until the player takes it up again.
    virtual void StartGame();
    virtual void SuspendGame();
    virtual void ResumeGame();
    virtual void UpdateGame();
    virtual void RenderGame();
    virtual void KeyEvent(int event, int data);
    virtual void MouseEvent(int event, int data, float x, float y);
    virtual void TouchEvent(int event, int data, float x, float y);
    virtual void MotionEvent(int event, int data, float x, float y, float z);
    virtual void DiscardGraphics();

    static KvGame* _game;

protected:
    KvGameDelegate* delegate = nullptr;
    bool keyboardEnabled = false;
    int updateRate = 0;
    bool started = false;
    bool suspended = false;
    bool saveFailureReported = false;
    bool releaseMemory = false;

    // The app never sees a save's result, and a full disk or a read-only folder fails every save
    // alike: one line a run says so, naming the folder and why. The old file stays whole.
    void ReportSaveFailure(int result, const std::string& folder, int why);
    // Why the first failed save of the run failed, in a few words; empty while none has.
    std::string saveFailure;
    bool userFileFailureReported = false;
    // The folder of the state and the game's own files, made first when `make` is set; with
    // `make` an empty result means it could not be made, and errno says why.
    virtual std::string UserFolder(bool make);

private:
    template <class Call>
    void deliver(Call call);
};
