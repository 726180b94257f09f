// The app module: the c_App base class that the game extends, and the module functions through
// which the game reaches the host (update rate, clock, cached device size, display modes and the
// window, saved state, ending the app). The delegate that feeds the app lives in app/delegate.h.
#pragma once

#include "host/game.h"
#include "runtime/containers.h"

class c_DisplayMode : public Object {
public:
    int width = 0;
    int height = 0;

    c_DisplayMode* m_new(int width, int height);
    c_DisplayMode* m_new2();
};

// The containers of display modes: an int-keyed map to find sizes already seen, and a stack
// that keeps them in order of first appearance.
using c_Node = MapNode<c_DisplayMode*>;
using c_Map = MapOf<c_DisplayMode*>;

class c_IntMap : public IntMapOf<c_DisplayMode*> {
public:
    c_IntMap* m_new() { return this; }
};

class c_Stack : public StackOf<c_DisplayMode*> {
public:
    c_Stack* m_new() { return this; }
    c_Stack* m_new2(const Array<c_DisplayMode*>& values) {
        PushTail(values, 0);
        return this;
    }
    int p_Push(c_DisplayMode* value) { return Push(value), 0; }
    int p_Push2(const Array<c_DisplayMode*>& values, int offset, int count) { return PushRange(values, offset, count), 0; }
    int p_Push3(const Array<c_DisplayMode*>& values, int offset) { return PushTail(values, offset), 0; }
    Array<c_DisplayMode*> p_ToArray() { return ToArray(); }
};

class c_App : public Object {
public:
    // The tail of every app constructor: there is one app per process, and making it creates
    // the delegate and hands it to the host.
    c_App* m_new();

    virtual int p_OnCreate() { return 0; }
    virtual int p_OnSuspend() { return 0; }
    virtual int p_OnResume() { return 0; }
    virtual int p_OnUpdate() { return 0; }
    virtual int p_OnRender() { return 0; }
    int p_OnResize() { return 0; }
    int p_OnLoading() { return 0; }
    virtual int p_OnClose();
    int p_OnBack();
};

class c_GameDelegate;

extern KvGame* kv_app__game;
extern c_App* kv_app__app;
extern c_GameDelegate* kv_app__delegate;
extern int kv_app__updateRate;
extern int kv_app__devWidth;
extern int kv_app__devHeight;
extern Array<c_DisplayMode*> kv_app__displayModes;
extern c_DisplayMode* kv_app__desktopMode;

// Start values of the globals above; kvInit calls it.
void kv_app_InitGlobals();

int kv_app_SetUpdateRate(int hertz);
int kv_app_Millisecs();
int kv_app_DeviceWidth();
int kv_app_DeviceHeight();
String kv_app_LoadState();
int kv_app_SaveState(String state);
// Why a save of this run failed, in a few words for the player; empty while every save worked.
String kv_app_SaveFailure();
// The game's own files beside the saved state, by name (see KvGame::SaveUserFile).
int kv_app_SaveFile(const std::string& name, const std::vector<unsigned char>& bytes);
bool kv_app_LoadFile(const std::string& name, std::vector<unsigned char>* bytes);
bool kv_app_DeleteFile(const std::string& name);
[[noreturn]] void kv_app_EndApp();
int kv_app_ValidateDeviceWindow(bool notifyApp);
int kv_app_EnumDisplayModes();

// The window: the desktop's size as the host reports it now (none when it cannot tell), and
// re-creating the window at a size, full screen when flags has kWindowFullscreen; with
// kWindowLastPlace a window goes back to the size and place it had before full screen (the
// size given when it had none). Whether the window is full screen now.
constexpr int kWindowFullscreen = 1;
constexpr int kWindowLastPlace = 2;
bool kv_app_DeviceFullscreen();
c_DisplayMode* kv_app_DesktopMode();
int kv_app_SetDeviceWindow(int width, int height, int flags);
// Lets go of the copies of file pixels that textures hold, and after the event being handled
// frees every object the game no longer reaches and gives the heap's free memory back to the
// system, at once instead of over the coming allocations.
int kv_app_ReleaseMemory();
