// The application object as a whole: construction of its tables, creation, the per-frame order
// of work and the state dispatch, the level intro, the render-side screen fit and replay,
// suspend and resume, and the full-screen switch.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"
#include "graphics/drawing.h"
#include "host/input.h"
#include "host/keys.h"
#include "net/async.h"
#include "runtime/errors.h"

namespace {

constexpr int kKeyOuyaMenu = kKeyJoystickBase + 14;  // the console pad's menu button

// The frame rate from the time since the last call, smoothed over about ten frames.
void measure_rate(int& lastMs, int& fps, int& average) {
    int t = kv_app_Millisecs();
    if (t > lastMs) fps = static_cast<int>(1000.0 / (t - lastMs));
    average = static_cast<int>((fps + 9 * average) / 10.0);
    lastMs = kv_app_Millisecs();
}

}  // namespace

c_MyApp::c_MyApp()
    : m_drawList(kDrawListLength),
      m_grid(kGridLength),
      m_objects(kRecordTableLength),
      m_bullets(kRecordTableLength),
      m_particles(kParticleTableLength),
      m_vars(kVarsLength),
      m_images(kImageSlots),
      m_imageInfo(3 * kImageSlots),
      m_sounds(kSoundSlots),
      m_pad(kPadEntries),
      m_settings(kSettingsCount),
      m_scores(kScoresCount),
      m_initials(kTableEntries),
      m_levels(kTableEntries),
      m_channels(kChannelCount),
      m_badgeIds(kBadgeQueue),
      m_badgeTimers(kBadgeQueue),
      m_badgeFlags(kBadgeCount),
      m_pauseMenu(kPauseMenuLength),
      m_touchDown(kTouches),
      m_touchX(kTouches),
      m_touchY(kTouches),
      m_failedImages(kImageSlots),
      m_failedSounds(kSoundSlots),
      m_failedTunes(kFailedTunesKept),
      m_floodQueue(kGridSide * kGridSide),
      m_netStatus("N/A") {}

c_MyApp* c_MyApp::m_new() {
    c_App::m_new();
    return this;
}

void c_MyApp::mark() {
    for (const auto* table : {&m_drawList, &m_grid, &m_objects, &m_bullets, &m_particles, &m_vars, &m_pauseMenu}) {
        gc_mark_q(*table);
    }
    for (const auto* table : {&m_imageInfo, &m_pad, &m_settings, &m_scores, &m_initials, &m_levels, &m_channels, &m_badgeIds,
                              &m_badgeTimers, &m_touchDown, &m_touchX, &m_touchY}) {
        gc_mark_q(*table);
    }
    gc_mark_q(m_images);
    gc_mark_q(m_sounds);
    gc_mark_q(m_failedImages);
    gc_mark_q(m_failedSounds);
    gc_mark_q(m_failedTunes);
    gc_mark_q(m_badgeFlags);
    gc_mark_q(m_request);
}

int c_MyApp::p_OnCreate() {
    if (kv_Tol_isOuya == 1) {
        m_inputMode = 1;
        kv_Tol_overscan = 64.0f;
    }
    m_fullscreen = kv_app_DeviceFullscreen() ? 1 : 0;  // the host may reopen a full-screen window
    m_menuIntro = 0;
    m_menuRow = 1;
    m_menuTarget = -32.0f;
    if (kv_Tol_J_On_Allow == 1) p_GetURL(kv_Tol_CallHomeUrl, String("hello=1&gameID=") + String(kv_Tol_GameNum));
    m_gameState = kStateMenu;
    kv_app_SetUpdateRate(60);
    m_lastDevW = kv_app_DeviceWidth();
    m_lastDevH = kv_app_DeviceHeight();
    m_tiltCalX = m_tiltCalY = 0;
    p_Reload();
    m_difficulty = 2;
    m_menuScroll = -32.0f;
    m_panelW = 50.0f;
    m_paused = 0;
    m_pauseSel = -1;
    m_pauseY = -64;
    for (int i = 0; i < kBadgeQueue; ++i) m_badgeIds[i] = m_badgeTimers[i] = 0;
    for (int i = 0; i < kBadgesInUse; ++i) m_badgeFlags[i] = false;
    for (int i = 0; i < kPadActions; ++i) m_pad[i] = 0;
    for (int i = 0; i < kSettingsCount; ++i) m_settings[i] = 0;
    m_settings[kSetSoundMode] = 1;
    // The top tables and the first recent entry; the stored state fills the rest.
    for (int i = 0; i <= kRecentBase; ++i) m_scores[i] = 0;
    p_Load();
    // The wheel starts on the difficulty last played.
    const int remembered = m_settings[kSetDifficulty];
    if (remembered >= 1 && remembered <= 3) {
        m_difficulty = remembered;
        m_menuRow = remembered - 1;
        m_menuTarget = m_menuScroll = -32.0f * m_menuRow;
    }
    for (int i = 0; i < kChannelCount; ++i) m_channels[i] = i;
    // The command line's replay (already checked) plays once the banks have loaded.
    if (!kv_Tol_StartReplay.empty() && m_replay.Read(kv_Tol_StartReplay.data(), kv_Tol_StartReplay.size()) == nullptr) {
        StartReplay(0);
    }
    kv_Tol_StartReplay.clear();
    return 0;
}

int c_MyApp::p_OnUpdate() {
    if (kv_Tol_isOuya == 0) {
        m_pad[kPadBackHit] = kv_input_KeyHit(kKeyBack);
    } else {
        m_pad[19] = kv_input_KeyHit(kKeyOuyaMenu) ? 1 : 0;
    }
    if (kv_input_KeyHit(kKeyF1)) kv_Tol_DebugMode = 1 - kv_Tol_DebugMode;
    if (kv_input_KeyHit(kKeyF2)) m_hudHidden = 1 - m_hudHidden;
    // A switch resizes the screen and reloads the images for it; a press during that reload is
    // kept and applied once it ends. Every press counts, also several between two updates (as
    // after a pause in updates): two presses, in one update or one reload, cancel.
    if (kv_input_KeyHit(kKeyF11) % 2 == 1) {
        if (m_reload > 0) {
            m_flipPending = 1 - m_flipPending;
        } else {
            p_FullscreenFlip();
        }
    }
    if (kv_input_KeyHit(kKeyF4) || kv_input_KeyHit(kKeyClose)) p_OnClose();

    kv_asyncevent_UpdateAsyncEvents();

    if (kv_Tol_HasMusicStream == 1 && m_musicOn == 1) {
        if (m_paused != 0) {
            kv_audio_PauseMusic();
        } else {
            kv_audio_ResumeMusic();
        }
    }
    measure_rate(m_updateMs, m_updateFps, m_updateFpsAvg);

    ReadPointer();
    if (kv_Tol_isOuya == 1) m_inputMode = 1;
    // The held-pointer flags stay as read: the buttons and the pointer stick ask for them.
    m_pointerTaken = m_pointerCooldown = 0;
    KeyLatchAndBack();

    if (m_reload == 0 && m_howToPlay != kPageNone) {
        HowToPlayUpdate();
    } else if (m_reload == 0) {
        AttractUpdate();
        int dispatched = m_gameState;
        switch (dispatched) {
        case kStateMenu:
            p_Menu();
            break;
        case kStateReturnToMenu:
            if (m_demo != 0) {
                // An autoplayed demo that has run its course hands over to the page of the
                // attract cycle that tells how to play.
                const bool attract = m_demo == 1;
                EndDemo();
                if (attract) ShowHowToPlay(kPageAttract);
                break;
            }
            if (ScoreEntersTable()) {
                BeginInitials();
                break;
            }
            m_gameInitials = 0;
            p_LoadMenu();
            p_PlaySFX(96, 1.0f, 1.0f, 0);
            m_gameState = kStateMenu;
            break;
        case kStateInitials:
            InitialsEntry();
            break;
        case kStateQuitPrompt:
            p_OuyaQuit();
            break;
        case kStatePlay:
            if (GameOverWaits()) {
                // No step passes while the panel waits, so a replay's steps end where the game
                // did; the world stays as last drawn, under the panel.
                m_drawCount = m_worldDrawCount;
            } else if (m_paused == 0) {
                BeginPlayStep();
                if (m_introTimer == 0 || m_introTimer > 90) p_Game();
                if (m_paused == 0 && m_introTimer > 0) RunLevelIntro();
                EndPlayStep();
                m_worldDrawCount = m_drawCount;
            }
            p_InGame();
            if (m_gameOverTimer > 0) {
                p_GameOver();
                if (m_gameState == kStateMenu || m_gameState == kStateReturnToMenu) p_GameOver();
            }
            AfterPlayUpdate();
            break;
        case kStateStartGame:
            p_LoadGame();
            break;
        }
        // Outside play the game-over panel still gets its frame; it draws only while active.
        if (dispatched != kStatePlay && (m_gameState == kStateMenu || m_gameState == kStateReturnToMenu)) {
            p_GameOver();
        }

        if (m_optionsOpen == 1 || m_optionsAnim > 0) p_OptionBox();
        if (m_optionsOpen == 0 && m_optionsAnim > 0) --m_optionsAnim;
        if (m_optionsOpen == 1 && m_optionsAnim < 30) ++m_optionsAnim;

        if (m_sidePanelOpen == 0) {
            if (m_sidePanelX > 0) {
                m_sidePanelX -= m_sidePanelX * 0.125f;
                if (m_sidePanelX < 8) m_sidePanelX = 0;
            }
        } else {
            float target = kv_Tol_jscrw - 140;
            if (m_sidePanelX < target) {
                m_sidePanelX += (target - m_sidePanelX) * 0.125f;
                if (target - m_sidePanelX < 8) m_sidePanelX = target;
            }
        }
    }
    if (m_reload > 0) p_Loader();
    if (m_reload == 0 && m_flipPending == 1) {
        m_flipPending = 0;
        p_FullscreenFlip();
    }

    m_drawGroup = kGroupBackdrop;
    ApplyICadeOrRelease();
    OnScreenPad();
    TiltIndicator();
    DebugReadout();
    p_ShowBadges();
    return 0;
}

// F4 and the window's close button end the program at once. A game still running (or just
// over and not yet entered) is recorded first, as leaving it from the pause menu would, so
// its score is kept, with its run when it enters the table and the initials as far as they were
// given. A demo or a replay being watched is no game of the player's: nothing is kept.
int c_MyApp::p_OnClose() {
    if (m_demo == 0 && m_gameState == kStateInitials) {
        m_gameInitials = initials_code(m_entryLetters);
        p_LoadMenu();
    } else if (m_demo == 0 && (m_gameState == kStatePlay || m_gameState == kStateReturnToMenu)) {
        FinishRecording();
        m_gameInitials = 0;
        p_LoadMenu();
    }
    kvError(String());
}

void c_MyApp::RunLevelIntro() {
    if (m_introTimer <= 90) {
        m_viewX = m_viewY = 0;
        m_viewW = kv_Tol_jscrw;
        m_viewH = kv_Tol_jscrh;
        m_drawCount = 0;
        m_clearR = m_clearG = m_clearB = 0;
        m_clearA = -1;
        p_ResetDraw();
    }
    float cover = 1.0f - (m_introTimer - 90) / 30.0f;
    cover = std::fmin(1.0f, std::fmax(0.0f, cover));

    p_SetCol(0, 0, 0, cover);
    p_Rect(-128, -128, kv_Tol_jscrw + 256, kv_Tol_jscrh + 256);
    float x = kv_Tol_jscrw * 0.5f;
    p_SetSize(4);
    p_SetCol(255, 255, 255, cover);
    static const String kPrepare("Prepare"), kFor("for"), kBattle("Battle"), kTitle("Tolvane");
    p_Text(x, kv_Tol_jscrh * 0.5f - 64, kPrepare, 1, 1, 0);
    p_Text(x, kv_Tol_jscrh * 0.5f - 32, kFor, 1, 1, 0);
    p_Text(x, kv_Tol_jscrh * 0.5f, kBattle, 1, 1, 0);
    p_SetSize(3);
    p_Text(x, kv_Tol_jscrh * 0.2f, kTitle, 1, 1, 0);
    FixedText levelName;
    levelName.Append("Level ").AppendNumber(static_cast<int>(m_vars[kVarLevel]));
    p_Text(x, kv_Tol_jscrh * 0.8f, levelName, 1, 1, 0);

    ++m_introTimer;
    if (m_introTimer == 5) p_GetLevB();
    if (m_introTimer == 10) p_GetLevC();
    if (m_introTimer == 15) p_GetLevD();
    static const String kLevelTune("Correctional");
    if (m_introTimer == 90) p_PlayTune(kLevelTune, 0);
    if (m_introTimer > 120) m_introTimer = 0;
}

int c_MyApp::p_OnRender() {
    measure_rate(m_renderMs, m_renderFps, m_renderFpsAvg);
    int width = kv_app_DeviceWidth();
    int height = kv_app_DeviceHeight();

    kv_graphics_SetColor(m_clearR, m_clearG, m_clearB);
    kv_graphics_SetAlpha(m_clearA);
    kv_graphics_DrawRect(-1, -1, width + 2, height + 2);
    kv_graphics_SetColor(255, 255, 255);
    kv_graphics_SetAlpha(1);

    if (width != m_lastDevW || height != m_lastDevH) {
        m_reload = 1;
        m_lastDevW = width;
        m_lastDevH = height;
    }
    FitScreen(width, height);
    if (m_drawCount >= kDrawRecordSize) ReplayDrawList();
    kv_graphics_SetAlpha(0.5f);
    kv_graphics_SetColor(255, 255, 255);
    return 0;
}

void c_MyApp::FitScreen(int width, int height) {
    float k = height > width ? 1.5f : 1.0f;
    float sx = (width - 2 * kv_Tol_overscan) / (kv_Tol_rawscrw * k);
    float sy = (height - 2 * kv_Tol_overscan) / (kv_Tol_rawscrh * k);
    // A minimised window (0 x 0, or none left inside the overscan margins) has no scale: the
    // last fit stays, so the pointer is never divided by zero nor mirrored by a negative scale.
    if (sx <= 0 || sy <= 0) return;
    if (sx > sy) {
        m_fitMode = 1;
    } else {
        m_fitMode = std::fabs(sy - 1) < std::fabs(sx - 1) ? 2 : 1;
    }
    // The virtual screen keeps the design size along the fitted axis and the window's aspect
    // along the other; the overscan margin shrinks the scale but not the virtual size.
    float t;
    if (m_fitMode == 1) {
        m_fitX = m_fitY = sx;
        t = width / (kv_Tol_rawscrw * k);
    } else {
        m_fitX = m_fitY = sy;
        t = height / (kv_Tol_rawscrh * k);
    }
    if (t > 0) {
        kv_Tol_jscrw = width / t;
        kv_Tol_jscrh = height / t;
    }
    m_landscape = kv_Tol_jscrh <= kv_Tol_jscrw ? 1 : 0;
}

void c_MyApp::ApplyPauseRule() {
    if (m_gameState < kStatePlay) {
        m_paused = m_pauseSel = m_pauseY = 0;
    } else {
        m_paused = 1;
        m_pauseSel = 1;
        m_pauseY = static_cast<int>(kv_Tol_jscrh * 0.5f);
    }
}

int c_MyApp::p_OnSuspend() {
    m_away = 1;
    kv_input_DisableKeyboard();
    kv_Tol_iCadeControls = 0;
    for (int i = 0; i < kPadActions; ++i) m_pad[i] = 0;
    ApplyPauseRule();
    kv_app_SetUpdateRate(5);
    p_Save();
    return 0;
}

int c_MyApp::p_OnResume() {
    m_away = 0;
    ApplyPauseRule();
    kv_app_SetUpdateRate(60);
    kv_input_DisableKeyboard();
    kv_Tol_iCadeControls = 0;
    for (int i = 0; i < kPadActions; ++i) m_pad[i] = 0;
    return 0;
}

int c_MyApp::p_FullscreenFlip() {
    c_DisplayMode* desktop = kv_app_DesktopMode();
    m_fullscreen = 1 - m_fullscreen;
    if (m_fullscreen == 1 && desktop) {
        kv_app_SetDeviceWindow(desktop->width, desktop->height, kWindowFullscreen);
    } else {
        m_fullscreen = 0;
        kv_app_SetDeviceWindow(static_cast<int>(kv_Tol_rawscrw), static_cast<int>(kv_Tol_rawscrh), kWindowLastPlace);
    }
    return 0;
}
