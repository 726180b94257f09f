// The headless host: paths into the build's data folder, the host's own image and sound
// loaders and gamepad table, and a clock that moves only when a test says so.
#include "test_host.h"

#include <cstdlib>

#include "app/media_loading.h"
#include "app/tarvik_game.h"
#include "audio/device.h"
#include "game/globals.h"
#include "host/input_device.h"
#include "host/pad_layouts.h"
#include "support/system.h"

// A failing save returns -1, records the failure text and leaves savedState and the saves count as
// they were, so a test can check that nothing was kept.
int HeadlessGameHost::SaveState(String state) {
    if (failSaves) {
        saveFailure = "Read-only file system";
        return -1;
    }
    savedState = state;
    ++saves;
    return 0;
}

String HeadlessGameHost::PathToFilePath(String path) {
    static const String kData("tarvik://data/");
    if (!path.StartsWith(kData)) return path;
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return String(build ? build : TOLVANE_DEFAULT_BUILD_DIR) + String("/data/") + path.Slice(kData.Length());
}

unsigned char* HeadlessGameHost::LoadImageData(String path, int* w, int* h, int* depth) {
    return load_image_data(*this, path, w, h, depth);
}

unsigned char* HeadlessGameHost::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    return load_audio_data(*this, path, length, channels, format, hertz);
}

KvDisplayMode* HeadlessGameHost::GetDesktopMode() {
    // Each call allocates a fresh mode that is always 1920 by 1080.
    KvDisplayMode* mode = new KvDisplayMode;
    mode->width = 1920;
    mode->height = 1080;
    return mode;
}

bool HeadlessGameHost::PollJoystick(int unit, Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttons) {
    // Only unit 0 reports input, and only while a gamepad state is set.
    if (unit != 0 || !gamepad) return false;
    read_gamepad(*gamepad, joyx, joyy, joyz, buttons);
    return true;
}

void HeadlessGameHost::SetDeviceWindow(int w, int h, int) {
    width = w;
    height = h;
}

void HeadlessGameHost::Frame() {
    ++frames_;
    // The clock is derived from the frame count rather than accumulated, so there is no rounding
    // drift. Frame 60 gives 1000 ms and frame 1 gives 16 ms. The 64-bit product keeps long runs
    // from overflowing before wrap_millisecs.
    clockMs = wrap_millisecs(int64_t{frames_} * 1000 / 60);
    UpdateGame();
}

void HeadlessGameHost::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void HeadlessGameHost::ShowMenuAtRest() {
    // Loading finishes and one render runs before the menu fields are forced, so the loader cannot
    // overwrite them afterwards.
    FinishLoading();
    Render();
    kv_Tol_isOuya = 0;
    app->m_gameState = kStateMenu;
    app->m_menuRow = 1;
    app->m_menuIntro = 0;
    app->m_sidePanelOpen = app->m_optionsOpen = app->m_optionsRequest = 0;
    app->m_keyLatch = 0;
    app->m_gameOverTimer = app->m_gameOverAnim = app->m_quitGame = 0;
}

c_MyApp* HeadlessGameHost::GenerateLevel(int ms) {
    // The clock is set before the four level steps run in order, since the level is seeded from
    // it.
    clockMs = ms;
    app->m_difficulty = 2;
    app->m_vars[kVarLevel] = 0;
    app->p_GetLevelA();
    app->p_GetLevB();
    app->p_GetLevC();
    app->p_GetLevD();
    return app;
}

void HeadlessGameHost::StartAutoplayedGame(int difficulty, int seed) {
    app->m_autoplay = 1;
    app->m_difficulty = difficulty;
    app->m_gameState = kStateStartGame;
    // The first update runs at frame seed + 1, because Frame advances the count before it sets the
    // clock.
    SetFrame(seed);
    Frame();
}

void HeadlessGameHost::FinishLoading() {
    // The guard stops after 100 frames even if loading never ends.
    for (int guard = 0; app->m_reload != 0 && guard < 100; ++guard) Frame();
}

void HeadlessGameHost::ReleaseKeys() {
    for (int key = 1; key < 512; ++key) {
        // A release is sent only for keys still held, so keys already up get no extra events.
        if (kv_input_device->keyDown[key]) KeyUp(key);
    }
}

void HeadlessGameHost::MouseDown(float x, float y) { MouseEvent(::MouseDown, 0, x, y); }
void HeadlessGameHost::MouseUp(float x, float y) { MouseEvent(::MouseUp, 0, x, y); }

HeadlessGameHost& HeadlessGameHost::Start(int width, int height) {
    // The host is created once per program. Later calls return it and ignore the size arguments.
    static HeadlessGameHost* host = nullptr;
    if (host) return *host;
    // When unset, OpenAL Soft is pointed at its null driver, so no sound hardware is needed.
    if (!std::getenv("ALSOFT_DRIVERS")) set_environment("ALSOFT_DRIVERS", "null");
    host = new HeadlessGameHost;
    host->width = width;
    host->height = height;
    gc_init_lists();
    host->Restart();
    return *host;
}

c_MyApp* HeadlessGameHost::Restart(const String& stored) {
    // The program before ends here: its sound device closes as it would at exit.
    if (gxtkAudio::audio) gxtkAudio::audio->Close();
    savedState = stored;
    files.clear();
    kvInit();
    gc_mark();
    kvMain();
    app = static_cast<c_MyApp*>(kv_app__app);
    started = false;
    StartGame();
    // The tests' player has been taught, so a game a test starts goes straight to play; the
    // teaching tests ask for the page themselves.
    app->m_settings[kSetTaught] = kTaughtDone;
    return app;
}

namespace {
c_MyApp* bare_app_object = nullptr;
// This root keeps the second app reachable across collections.
gc_roots bare_app_roots([] { gc_mark_q(bare_app_object); });
}  // namespace

c_MyApp* bare_app() {
    HeadlessGameHost::Start();
    if (!bare_app_object) gc_assign(bare_app_object, new c_MyApp);
    return bare_app_object;
}

std::string text_of(const String& s) { return std::string(s.ToCString()); }
