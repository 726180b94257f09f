// The app module's host side. The device size is cached and refreshed only at the start of an
// update or a render, so the game sees one consistent size for the whole callback.
#include "app/app.h"

#include <cstdint>

#include "graphics/image.h"
#include "host/files.h"

// Set from KvGame::_game by kv_app_InitGlobals; every function below that talks to the host goes
// through it.
KvGame* kv_app__game = nullptr;
int kv_app__updateRate = 0;
// The cached device size, written only by kv_app_ValidateDeviceWindow; kv_app_DeviceWidth and
// kv_app_DeviceHeight return it without asking the host.
int kv_app__devWidth = 0;
int kv_app__devHeight = 0;
Array<c_DisplayMode*> kv_app__displayModes;
c_DisplayMode* kv_app__desktopMode = nullptr;

// Marks the two display-mode globals, so the modes they hold stay alive between collections.
static gc_roots roots([] {
    gc_mark_q(kv_app__displayModes);
    gc_mark_q(kv_app__desktopMode);
});

// Fills the fields and returns this, so a mode is made in one expression as (new
// c_DisplayMode)->m_new(w, h).
c_DisplayMode* c_DisplayMode::m_new(int w, int h) {
    width = w;
    height = h;
    return this;
}

c_DisplayMode* c_DisplayMode::m_new2() { return this; }

void kv_app_InitGlobals() {
    kv_app__game = KvGame::_game;
    kv_app__app = nullptr;
    kv_app__delegate = nullptr;
    kv_app__devWidth = 0;
    kv_app__devHeight = 0;
    gc_assign(kv_app__displayModes, Array<c_DisplayMode*>());
    gc_assign(kv_app__desktopMode, static_cast<c_DisplayMode*>(nullptr));
    kv_app__updateRate = 0;
}

int kv_app_SetUpdateRate(int hertz) {
    kv_app__updateRate = hertz;
    kv_app__game->SetUpdateRate(hertz);
    return 0;
}

int kv_app_Millisecs() { return kv_app__game->Millisecs(); }
int kv_app_DeviceWidth() { return kv_app__devWidth; }
int kv_app_DeviceHeight() { return kv_app__devHeight; }
String kv_app_LoadState() { return kv_app__game->LoadState(); }

// The host's result reaches the app, so a failed save can be told apart from a written one.
int kv_app_SaveState(String state) { return kv_app__game->SaveState(state); }
String kv_app_SaveFailure() { return from_utf8(kv_app__game->SaveFailure()); }
int kv_app_SaveFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    return kv_app__game->SaveUserFile(name, bytes);
}
bool kv_app_LoadFile(const std::string& name, std::vector<unsigned char>* bytes) {
    return kv_app__game->LoadUserFile(name, bytes);
}
bool kv_app_DeleteFile(const std::string& name) { return kv_app__game->DeleteUserFile(name); }

// Ends the app through kvError with an empty message.
void kv_app_EndApp() { kvError(String()); }

// The app's resize hook does nothing in this game, so notifyApp has no effect.
int kv_app_ValidateDeviceWindow(bool) {
    // The host is asked afresh on each call, and the cache changes only when its answer differs.
    int width = kv_app__game->GetDeviceWidth();
    int height = kv_app__game->GetDeviceHeight();
    if (width != kv_app__devWidth || height != kv_app__devHeight) {
        kv_app__devWidth = width;
        kv_app__devHeight = height;
    }
    return 0;
}

int kv_app_EnumDisplayModes() {
    Array<KvDisplayMode*> modes = kv_app__game->GetDisplayModes();
    c_IntMap* seen = (new c_IntMap)->m_new();
    c_Stack* distinct = (new c_Stack)->m_new();
    for (KvDisplayMode* mode : modes) {
        // Width goes in the high 16 bits and height in the low, so 1920x1080 gives (1920 << 16) |
        // 1080 = 125830200. Modes the host lists with the same size become one entry.
        int key = static_cast<int>((static_cast<uint32_t>(mode->width) << 16) | static_cast<uint32_t>(mode->height));
        if (seen->p_Contains(key)) continue;
        c_DisplayMode* size = (new c_DisplayMode)->m_new(mode->width, mode->height);
        seen->p_Insert(key, size);
        // The stack keeps the distinct sizes in the order the host first listed them.
        distinct->p_Push(size);
    }
    gc_assign(kv_app__displayModes, distinct->p_ToArray());
    KvDisplayMode* desktop = kv_app__game->GetDesktopMode();
    c_DisplayMode* desktopSize = desktop ? (new c_DisplayMode)->m_new(desktop->width, desktop->height)
                                         : (new c_DisplayMode)->m_new(kv_app__devWidth, kv_app__devHeight);
    gc_assign(kv_app__desktopMode, desktopSize);
    return 0;
}

c_DisplayMode* kv_app_DesktopMode() {
    KvDisplayMode* desktop = kv_app__game->GetDesktopMode();
    // Asks the host each call and gives null when it reports none, unlike kv_app__desktopMode,
    // which is fixed at enumeration.
    return desktop ? (new c_DisplayMode)->m_new(desktop->width, desktop->height) : nullptr;
}

bool kv_app_DeviceFullscreen() { return kv_app__game->DeviceFullscreen(); }

int kv_app_SetDeviceWindow(int width, int height, int flags) {
    kv_app__game->SetDeviceWindow(width, height, flags);
    return 0;
}

int kv_app_ReleaseMemory() {
    // The texture copies are dropped first, so the host's release can free them along with every
    // other unreached object.
    kv_graphics_DropFileCopies();
    kv_app__game->ReleaseMemory();
    return 0;
}
