// The application as the host sees it: creation, the loader's twenty steps and its resolution
// choice, the level intro over 120 frames, the screen fit, suspend and resume, and the keys
// that leave the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "game/globals.h"
#include "host/input_device.h"
#include "runtime/errors.h"
#include "host/keys.h"
#include "test_host.h"

namespace {

// The fixture takes the host that HeadlessGameHost::Start() returns instead of building one, so
// many tests end by putting back the size, state or flags they changed.
class States : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

// Restart hands back a new app, so the pointer from SetUp is replaced; the checks cover only what
// creation sets before any frame runs.
TEST_F(States, CreationStartsTheMenuAndTheLoader) {
    app = host->Restart();
    EXPECT_NE(app->m_reload, 0) << "the loader starts with the app";
    EXPECT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(kv_app__updateRate, 60);
    EXPECT_EQ(app->m_difficulty, 2);
    EXPECT_EQ(app->m_settings[kSetSoundMode], 1);
    EXPECT_EQ(app->m_settings[kSetOverscan], 1) << "desktops always store overscan 1";
    EXPECT_EQ(app->m_channels[32], 32);
    EXPECT_NE(app->m_images[kImgLogo], nullptr) << "the loading screen's logo loads at once";
    EXPECT_NE(app->m_images[kImgFont], nullptr);
}

// The wheel's row chosen for a game is saved with it, and the next run's menu starts there.
TEST_F(States, TheChosenDifficultyIsRememberedByTheNextRun) {
    struct Case {
        int row;
        const char* name;
    };
    // Restart() with no state is a first run on row 1 (Normal), so Hard takes one press down, Easy
    // one press up and Normal none, and both loops get exercised.
    for (Case c : {Case{2, "Hard"}, Case{0, "Easy"}, Case{1, "Normal"}}) {
        app = host->Restart();
        host->FinishLoading();
        host->Frames(40);
        while (app->m_menuRow < c.row) {
            host->KeyDown(kKeyDown);
            host->Frame();
            host->KeyUp(kKeyDown);
            host->Frames(30);
        }
        while (app->m_menuRow > c.row) {
            host->KeyDown(kKeyUp);
            host->Frame();
            host->KeyUp(kKeyUp);
            host->Frames(30);
        }
        host->KeyDown(kKeyEnter);
        host->Frame();
        host->KeyUp(kKeyEnter);
        host->Frames(2);
        // Two frames after Enter take the menu into play; the stored setting is the row plus one,
        // so row 0 saves difficulty 1.
        ASSERT_EQ(app->m_gameState, kStatePlay) << c.name;
        EXPECT_EQ(app->m_settings[kSetDifficulty], c.row + 1) << c.name;
        app->m_gameOverTimer = 1;  // left at once: the way back to the menu saves
        app->m_quitGame = -1;
        host->Frames(95);
        host->KeyDown(kKeyEscape);
        host->Frame();
        host->KeyUp(kKeyEscape);
        host->Frames(2);
        ASSERT_EQ(app->m_gameState, kStateMenu) << c.name;

        // The saved string is passed to a new run, which must pick both the difficulty and the
        // wheel's position from it; row 2, for example, starts scrolled to -64.
        app = host->Restart(host->savedState);
        EXPECT_EQ(app->m_difficulty, c.row + 1) << c.name;
        EXPECT_EQ(app->m_menuRow, c.row) << c.name;
        EXPECT_FLOAT_EQ(app->m_menuScroll, -32.0f * c.row) << c.name << ": the wheel stands on it from the start";
    }
    app = host->Restart();
    EXPECT_EQ(app->m_difficulty, 2) << "a first run starts on Normal";
}

// The count stops at 50, so a loader that never clears m_reload fails the count instead of hanging
// the test.
TEST_F(States, LoaderRunsTwentyStepsThenStops) {
    app->p_Reload();
    int steps = 0;
    while (app->m_reload != 0 && steps < 50) {
        host->Frame();
        ++steps;
    }
    EXPECT_EQ(steps, 20);
    for (int slot : {kImgIcons, kImgButtons, kImgDpad, kImgMenu, kImgTitle, kImgBadges, kImgParts, kImgCircle,
                     kImgLight, kImgRocks, kImgPlayer, kImgSprites, kImgBlank}) {
        EXPECT_NE(app->m_images[slot], nullptr) << "image slot " << slot;
    }
    for (int sound : {1, 2, 3, 4, 5, 6, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 95, 96, 98, 99}) {
        EXPECT_NE(app->m_sounds[sound], nullptr) << "sound " << sound;
    }
    // Entries come three to an image slot; the first of the player's slot scales with m_hdLevel
    // (72 at level 2), while the third does not.
    EXPECT_EQ(app->m_imageInfo[3 * kImgPlayer], 36 * app->m_hdLevel);
    EXPECT_EQ(app->m_imageInfo[3 * kImgPlayer + 2], 49);
    EXPECT_EQ(app->m_imageInfo[3 * kImgFont], 7);
    EXPECT_EQ(app->m_logoSoundPlayed, 1);
}

TEST_F(States, LoadingScreenShowsTheLogoAndText) {
    for (int k = 0; k < app->m_badgeTimers.Length(); ++k) app->m_badgeTimers[k] = 0;  // a banner another test earned
    app->p_Reload();
    host->Frame();
    bool logo = false;
    int glyphs = 0;
    // The draw list is flat, kDrawRecordSize floats per record, with each record's kind at
    // kDrawKind.
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        logo |= int(app->m_drawList[k + kDrawKind]) == kImgLogo;
        glyphs += int(app->m_drawList[k + kDrawKind]) == kImgFont;
    }
    EXPECT_TRUE(logo);
    EXPECT_EQ(glyphs, 10) << "Loading...";
    // Loading is finished so the next test does not begin mid-reload.
    host->FinishLoading();
}

struct ResolutionCase {
    int width, height, useHd, level;
};
// In the first pair 630x630 gives level 1 while 631x100 gives 2, and 100x1231 gives 4, so the
// larger side decides, whichever axis it lies on; with HD images off even 1920x1080 stays at level
// 1.
const ResolutionCase kResolutions[] = {
    {640, 480, 1, 2}, {1280, 720, 1, 4}, {630, 630, 1, 1}, {631, 100, 1, 2},
    {100, 1231, 1, 4}, {1920, 1080, 0, 1}, {320, 240, 1, 1},
};

TEST_F(States, ResolutionFollowsTheDeviceSize) {
    for (const ResolutionCase& c : kResolutions) {
        kv_app__devWidth = c.width;
        kv_app__devHeight = c.height;
        kv_Tol_UseHDImages = c.useHd;
        app->ChooseResolution();
        EXPECT_EQ(app->m_hdLevel, c.level) << c.width << "x" << c.height;
        // The scale is the inverse of the level, 0.25 at level 4.
        EXPECT_FLOAT_EQ(app->m_hdScale, 1.0f / c.level);
    }
    // The host's own size and HD images come back, and at 640x480 the chosen level adds the -hd
    // suffix to an image name.
    kv_Tol_UseHDImages = 1;
    kv_app__devWidth = host->width;
    kv_app__devHeight = host->height;
    app->ChooseResolution();
    EXPECT_EQ(text_of(app->ImageFileName(String("plr"))), "plr-hd.png");
}

struct FitCase {
    int width, height;
    int mode;
    float fit, virtualW, virtualH;
};
// 800x480 is wider than 4:3, so the width stays 640, the fit is 800/640 = 1.25 and the virtual
// height is 480/1.25 = 384; 600x480 is narrower, so mode 2 keeps the height at 480 and the width
// drops to 600.
const FitCase kFits[] = {
    {640, 480, 1, 1.0f, 640, 480},       {1280, 720, 1, 2.0f, 640, 360},     {1280, 960, 1, 2.0f, 640, 480},
    {800, 480, 1, 1.25f, 640, 384},      {600, 480, 2, 1.0f, 600, 480},      {480, 640, 2, 0.888889f, 540, 720},
    {1000, 2000, 1, 1.0416666f, 960, 1920},
};

TEST_F(States, ScreenFitKeepsTheDesignSizeAlongOneAxis) {
    for (const FitCase& c : kFits) {
        app->FitScreen(c.width, c.height);
        EXPECT_EQ(app->m_fitMode, c.mode) << c.width << "x" << c.height;
        EXPECT_NEAR(app->m_fitX, c.fit, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(kv_Tol_jscrw, c.virtualW, 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(kv_Tol_jscrh, c.virtualH, 0.01) << c.width << "x" << c.height;
        EXPECT_EQ(app->m_landscape, c.virtualH <= c.virtualW ? 1 : 0);
    }
    // The fit is put back to the host's size, since FitScreen changed the virtual screen globals.
    app->FitScreen(host->width, host->height);
}

struct MinimisedCase {
    int width, height;
};
// Each case has at least one side of zero, as a minimised window reports.
const MinimisedCase kMinimised[] = {{0, 0}, {0, 480}, {640, 0}};

TEST_F(States, MinimisedWindowKeepsTheLastFitSoThePointerStaysInPlace) {
    host->FinishLoading();
    // A render at 640x480 sets a fit of 1 first, and every zero-sized render after it must leave
    // that fit alone.
    host->Render();
    ASSERT_FLOAT_EQ(app->m_fitX, 1.0f);
    for (const MinimisedCase& c : kMinimised) {
        host->width = c.width;
        host->height = c.height;
        host->Render();
        // With the fit kept, a pointer at 320,240 in window pixels still lands on 320,240 in the
        // game.
        host->MouseEvent(MouseMove, 0, 320, 240);
        host->Frame();
        EXPECT_FLOAT_EQ(app->m_fitX, 1.0f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(app->m_fitY, 1.0f) << c.width << "x" << c.height;
        EXPECT_EQ(app->m_pointerX, 320) << c.width << "x" << c.height;
        EXPECT_EQ(app->m_pointerY, 240) << c.width << "x" << c.height;
        EXPECT_NEAR(kv_Tol_jscrw, 640, 0.01) << c.width << "x" << c.height;
    }
    // Rendering at the normal size again and loading leaves the next test at 640x480.
    host->width = 640;
    host->height = 480;
    host->Render();
    host->FinishLoading();
}

TEST_F(States, ResizeReloadsTheBanksAtTheNextRender) {
    host->FinishLoading();
    host->width = 1280;
    host->height = 720;
    // A render at a new size does not load at once; it sets the loader going (m_reload 1) and
    // already halves the virtual height to 360.
    host->Render();
    EXPECT_EQ(app->m_reload, 1);
    EXPECT_NEAR(kv_Tol_jscrh, 360, 0.01);
    host->FinishLoading();
    EXPECT_EQ(app->m_hdLevel, 4);
    host->width = 640;
    host->height = 480;
    host->Render();
    host->FinishLoading();
    EXPECT_EQ(app->m_hdLevel, 2);
}

TEST_F(States, LevelIntroCoversTheScreenThenFades) {
    host->FinishLoading();
    app->m_gameState = kStatePlay;
    app->m_vars[kVarLevel] = 3;
    app->m_introTimer = 1;
    // The first frame of the intro draws only the cover record first and then text, with no clear
    // colour (m_clearA -1).
    host->Frame();
    // Frames 1..90: a black cover and five texts, nothing else.
    EXPECT_EQ(app->m_drawList[kDrawKind], kDrawRect);
    EXPECT_EQ(app->m_drawList[kDrawAlpha], 1.0f);
    EXPECT_EQ(app->m_clearA, -1);
    int glyphs = 0;
    for (int k = kDrawRecordSize; k < app->m_drawCount; k += kDrawRecordSize) {
        EXPECT_EQ(int(app->m_drawList[k + kDrawKind]), kImgFont);
        ++glyphs;
    }
    // One glyph for each non-space letter of "Prepare for Battle Tolvane Level 3", 29 in all.
    EXPECT_EQ(glyphs, std::string("PrepareforBattleTolvaneLevel3").size());
    // The timer gains one each frame: the first frame took it from 1 to 2, so 89 more reach 91.
    host->Frames(89);
    EXPECT_EQ(app->m_introTimer, 91);
    host->Frames(15);  // the frame of timer 105: play runs again under a half-faded cover
    EXPECT_EQ(app->m_bgTargetG, 120) << "play's ground colour";
    int cover = -1;
    for (int k = 0; k < app->m_drawCount && cover < 0; k += kDrawRecordSize) {
        if (app->m_drawList[k + kDrawKind] == kDrawRect && app->m_drawList[k + kDrawX] == -128) cover = k;
    }
    ASSERT_GT(cover, 0) << "the cover comes after play's own drawing";
    // At timer 105 the fade is 15 frames into its 30, so the cover is drawn at alpha 0.5.
    EXPECT_NEAR(app->m_drawList[cover + kDrawAlpha], 1.0f - (105 - 90) / 30.0f, 1e-5);
    host->Frames(14);
    EXPECT_EQ(app->m_introTimer, 120);
    host->Frame();
    EXPECT_EQ(app->m_introTimer, 0) << "the intro ends once its timer passes 120";
    // The app goes back to the menu so later tests do not start in play.
    app->m_gameState = kStateMenu;
    host->Frame();
}

TEST_F(States, SuspendPausesPlaySlowsDownAndSaves) {
    host->FinishLoading();
    app->m_gameState = kStatePlay;
    // The save count is read first, because earlier tests may already have saved.
    int saves = host->saves;
    host->SuspendGame();
    EXPECT_EQ(app->m_paused, 1);
    EXPECT_EQ(app->m_pauseSel, 1);
    // Suspending drops updates to 5 a second and selects row 1 of the pause menu; resuming
    // restores 60 but keeps play paused.
    EXPECT_EQ(kv_app__updateRate, 5);
    EXPECT_EQ(host->saves, saves + 1);
    host->ResumeGame();
    EXPECT_EQ(app->m_paused, 1) << "play stays paused after resuming";
    EXPECT_EQ(kv_app__updateRate, 60);
    app->m_gameState = kStateMenu;
    // In the menu, suspending pauses nothing.
    host->SuspendGame();
    EXPECT_EQ(app->m_paused, 0);
    host->ResumeGame();
}

// The window lost the focus while the game was loading: it loads on, and the menu follows.
TEST_F(States, LoadingAndTheMenuGoOnWhileSuspended) {
    app = host->Restart();
    // Three loader steps run before the suspend, so 20 - 3 = 17 are left, and each update still
    // runs one step at the reduced rate.
    host->Frames(3);
    host->SuspendGame();
    int frames = 0;
    for (; app->m_reload != 0 && frames < 50; ++frames) host->Frame();
    EXPECT_EQ(frames, 17) << "the steps left, one an update";
    host->Frames(30);
    EXPECT_EQ(app->m_gameState, kStateMenu);
    bool title = false;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) title |= int(app->m_drawList[k + kDrawKind]) == kImgTitle;
    EXPECT_TRUE(title) << "the menu draws";
    EXPECT_EQ(app->m_paused, 0);
    host->ResumeGame();
}

TEST_F(States, FunctionKeysToggleDebugAndHud) {
    host->FinishLoading();
    int debug = kv_Tol_DebugMode, hud = app->m_hudHidden;
    // 112 and 113 are the key codes of F1 and F2; both pressed in one frame toggle debug mode and
    // the HUD together.
    host->KeyDown(112);
    host->KeyDown(113);
    host->Frame();
    EXPECT_EQ(kv_Tol_DebugMode, 1 - debug);
    EXPECT_EQ(app->m_hudHidden, 1 - hud);
    host->KeyUp(112);
    host->KeyUp(113);
    host->Frame();
    EXPECT_EQ(kv_Tol_DebugMode, 1 - debug) << "a held key toggles once";
    // One more press of F1 sets debug mode back to what it was before the test.
    host->KeyDown(112);
    host->Frame();
    host->KeyUp(112);
}

TEST_F(States, FullScreenSwitchUsesTheDesktopSize) {
    app->p_FullscreenFlip();
    EXPECT_EQ(app->m_fullscreen, 1);
    // Full screen takes the desktop's 1920 wide, and switching back restores the 640x480 window.
    EXPECT_EQ(host->width, 1920);
    app->p_FullscreenFlip();
    EXPECT_EQ(app->m_fullscreen, 0);
    EXPECT_EQ(host->width, 640);
    EXPECT_EQ(host->height, 480);
    // Rendering at the restored size starts a reload, which is finished before the next test.
    host->Render();
    host->FinishLoading();
}

// F11 resizes the window, and the images reload for the new size over the frames after; a press
// in that time waits for the reload to end instead of being lost or cutting it short.
TEST_F(States, F11DuringAReloadSwitchesOnceTheReloadEnds) {
    struct Case {
        int presses;
        int fullscreenAfter;
    };
    host->FinishLoading();
    // Presses held back during the reload each count once it ends, so an odd number returns to the
    // window and an even number stays full screen.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 0}}) {
        ASSERT_EQ(app->m_fullscreen, 0);
        host->KeyDown(kKeyF11);
        host->KeyUp(kKeyF11);
        host->Frame();
        ASSERT_EQ(app->m_fullscreen, 1) << "at rest a press switches at once";
        host->Render();  // the new size starts a reload
        ASSERT_GT(app->m_reload, 0);
        for (int i = 0; i < c.presses; ++i) {
            host->KeyDown(kKeyF11);
            host->KeyUp(kKeyF11);
            host->Frame();
        }
        EXPECT_EQ(app->m_fullscreen, 1) << "nothing switches while the images load";
        host->FinishLoading();
        host->Frame();
        EXPECT_EQ(app->m_fullscreen, c.fullscreenAfter) << c.presses << " presses during the reload";
        host->Render();
        host->FinishLoading();
        // Whatever the outcome, the window is restored and reloaded so each case starts windowed
        // and at rest.
        if (app->m_fullscreen == 1) app->p_FullscreenFlip();
        host->Render();
        host->FinishLoading();
    }
}

TEST_F(States, F11PressesBetweenTwoUpdatesEachCount) {
    host->FinishLoading();
    for (int presses = 1; presses <= 3; ++presses) {
        for (int i = 0; i < presses; ++i) {
            host->KeyDown(kKeyF11);
            host->KeyUp(kKeyF11);
        }
        host->Frame();
        // Several presses before one update each toggle, so the parity of their count decides.
        EXPECT_EQ(app->m_fullscreen, presses % 2) << presses << " presses";
        if (app->m_fullscreen == 1) app->p_FullscreenFlip();
        host->Render();
        host->FinishLoading();
    }
}

// Ending the program is watched from outside, in a process of its own. The child is started
// afresh rather than forked from this one: a fork would copy the locks of OpenAL's mixing thread
// as they were, and the child's exit could wait on one for ever.
TEST_F(States, F4AndTheCloseKeyEndTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 115 is F4.
    for (int key : {115, 432}) {
        EXPECT_EXIT(
            {
                host->KeyDown(key);
                host->Frame();
            },
            ::testing::ExitedWithCode(0), "")
            << key;
    }
}

// Where a child program leaves the state it saved last, for its parent to load.
std::string saved_state_path() { return ::testing::TempDir() + "tolvane-quit-state.txt"; }

// Run as an orderly exit step inside the child; if the file cannot be opened nothing is written,
// and the parent's check for an empty file fails.
void write_saved_state() {
    FILE* file = std::fopen(saved_state_path().c_str(), "w");
    if (!file) return;
    std::fputs(text_of(HeadlessGameHost::Start().savedState).c_str(), file);
    std::fclose(file);
}

TEST_F(States, F4OrTheCloseButtonDuringAGameRecordsItAndSavesBeforeEnding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host->FinishLoading();
    for (int key : {115, 432}) {
        // The file is removed first, so a file left by the previous key cannot pass for this one.
        std::remove(saved_state_path().c_str());
        // Row 1 is Normal, and a game that has not reached play within 200 frames exits with code
        // 4, failing the expected exit code instead of quitting from the menu.
        EXPECT_EXIT(
            {
                kvAddOrderlyExitStep(write_saved_state);
                app->m_menuRow = 1;
                app->m_gameState = kStateStartGame;
                host->Frames(200);
                if (app->m_gameState != kStatePlay) _exit(4);
                app->m_score = 3000;
                host->KeyDown(key);
                host->Frame();
            },
            ::testing::ExitedWithCode(0), "")
            << key;

        // The next start loads what the quit saved. (The child started for the second key
        // passes here too, before its own quit, so this asserts nothing that would stop it.)
        std::ifstream in(saved_state_path());
        const std::string state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(state.empty()) << key << ": saved before the process ended";
        if (state.empty()) continue;
        const String kept = host->savedState;
        host->savedState = String(state.c_str());
        app->p_Load();
        // Normal's list of recent games begins at index 40 of the scores, so a recorded game of
        // 3000 stands first there.
        EXPECT_EQ(app->m_scores[40], 3000) << key << ": first in Normal's recent list";
        // The parent's own saved state is put back and reloaded, so later tests keep their tables.
        host->savedState = kept;
        app->p_Load();
    }
}

}  // namespace
