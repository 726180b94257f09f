// The options box, the pause menu and the console's quit prompt driven through the running
// game: the box's slide and latches, closing and saving, every row's setting, taps, the music
// rules, the console's overscan row; pausing, resuming and leaving a game; and the quit prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/globals.h"
#include "host/input_device.h"
#include "host/keys.h"
#include "test_host.h"

namespace {

// Row n of the box sits at y = kRowY0 + kRowStep * n, so the left stick row (4) is tapped at 48 +
// 40 * 4 = 208 and the back row at 48.
constexpr float kRowY0 = 48, kRowStep = 40;  // the options box's first row and the spacing

// Desktop rows of the options box.
constexpr int kBack = 0, kSound = 1, kICade = 2, kWindow = 3, kLeftStick = 4, kRightStick = 5, kBadges = 6,
              kHowToPlay = 7;

// The characters drawn in the font with one ink, in drawing order (spaces draw nothing).
std::string drawn_text(const c_MyApp* app, float r, float g, float b) {
    std::string out;
    // Walks the flat draw list one record of kDrawRecordSize floats at a time. The ink is compared
    // exactly, so a colour must match to the unit.
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* record = &app->m_drawList[k];
        if (int(record[kDrawKind]) == kImgFont && record[kDrawInkR] == r && record[kDrawInkG] == g &&
            record[kDrawInkB] == b) {
            // The frame index is the character code less 32, so frame 33 gives 'A'. Spaces draw no
            // record, which is why labels read "Sound:SFX+Music" without their spaces.
            out += char(record[kDrawFrame] + 32);
        }
    }
    return out;
}

// The selected row is the one drawn in the ink (0, 180, 255). With several rows in that ink, their
// letters would run together.
std::string highlighted_row(const c_MyApp* app) { return drawn_text(app, 0, 180, 255); }

// The saved state's fields.
std::vector<std::string> saved_fields(const HeadlessGameHost* host) {
    std::vector<std::string> fields;
    std::string state = text_of(host->savedState), field;
    for (char c : state) {
        if (c == '|') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

class Options : public ::testing::Test {
protected:
    // The host and app come from one Start call and keep their state between tests. Everything a
    // test may have changed is put back here before the first frame.
    void SetUp() override {
        // A quit is watched from a freshly started child: a forked one would copy the locks of
        // OpenAL's mixing thread as they were, and its exit could wait on one for ever.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        host = &HeadlessGameHost::Start();
        app = host->app;
        // Puts the menu into the state the tests start from.
        host->ShowMenuAtRest();
        kv_Tol_HasMusicStream = 1;
        kv_Tol_overscan = 0;
        // Focus 0 is the menu's cog, which OpenFromMenu's Enter relies on.
        app->m_menuFocus = 0;
        app->m_optionsAnim = 0;
        app->m_optionSel = 0;
        // No pause menu and no tune left over from the test before: each starts as created.
        app->m_paused = 0;
        app->m_pauseSel = -1;
        app->m_pauseY = -64;
        app->m_pauseCursor = 0;
        app->p_StopTune();
        // Sound mode 1 is "SFX+Music", the start the sound row cases assume.
        app->m_settings[kSetSoundMode] = 1;
        // One frame so the reset fields are in effect, and drawn, before the test body runs.
        host->Frame();
    }
    // Undoes the flags and screens a test may leave behind. The last frame lets the next SetUp
    // find the menu running.
    void TearDown() override {
        ReleaseAll();
        kv_Tol_isOuya = 0;
        kv_Tol_HasMusicStream = 1;
        kv_Tol_overscan = 0;
        app->m_optionsOpen = app->m_optionsAnim = 0;
        app->m_paused = 0;
        app->m_gameState = kStateMenu;
        host->Frame();
    }
    void ReleaseAll() {
        host->ReleaseKeys();
        host->Frame();
    }
    // One press and release, a frame each.
    void Tap(int key) {
        host->KeyDown(key);
        host->Frame();
        host->KeyUp(key);
        host->Frame();
    }
    void Click(float x, float y) {
        host->MouseDown(x, y);
        host->Frame();
        host->MouseUp(x, y);
        host->Frame();
    }
    // Opens the box from the menu's cog and waits until it has slid in.
    void OpenFromMenu() {
        Tap(kKeyEnter);
        ASSERT_EQ(app->m_optionsOpen, 1);
        host->Frames(30);
        ASSERT_EQ(app->m_optionsAnim, 30);
    }
    // Highlights a row and activates it with fire.
    void Activate(int row) {
        app->m_optionSel = row;
        Tap(kKeyEnter);
    }
    // Starts a real game and lets its intro run, so play draws a full frame.
    void StartGame() {
        app->m_gameState = kStateStartGame;
        host->Frame();
        ASSERT_EQ(app->m_gameState, kStatePlay);
        host->Frames(125);
        ASSERT_EQ(app->m_introTimer, 0);
    }
    // Pauses the running game the way losing the focus does.
    void SuspendAndResume() {
        host->SuspendGame();
        host->ResumeGame();
        ASSERT_EQ(app->m_paused, 1);
        ASSERT_EQ(app->m_pauseSel, 1);
    }
    // True when any record has this slot and frame at exactly (x, y). Positions are floats, so
    // they must match exactly.
    bool Drawn(int slot, int frame, float x, float y) const {
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            if (int(r[kDrawKind]) == slot && r[kDrawFrame] == float(frame) && r[kDrawX] == x && r[kDrawY] == y) {
                return true;
            }
        }
        return false;
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

TEST_F(Options, BoxSlidesInOverThirtyFramesAndTakesNoKeysMeanwhile) {
    Tap(kKeyEnter);
    ASSERT_EQ(app->m_optionsOpen, 1);
    // The slide steps on the frame the box opens and again on the release frame.
    EXPECT_EQ(app->m_optionsAnim, 2) << "a step on the frame it opened and one on the release";
    Tap(kKeyDown);
    // While the box slides, the down press is swallowed. Both latches are set, so nothing is acted
    // on.
    EXPECT_EQ(app->m_optionSel, 0) << "down while sliding";
    EXPECT_EQ(app->m_optionLatchA, 1);
    EXPECT_EQ(app->m_optionLatchB, 1);
    while (app->m_optionsAnim < 30) host->Frame();
    host->Frame();
    EXPECT_EQ(app->m_optionLatchA, 0);
    EXPECT_EQ(app->m_optionLatchB, 0);
    Tap(kKeyDown);
    EXPECT_EQ(app->m_optionSel, 1);
    EXPECT_EQ(highlighted_row(app), "Sound:SFX+Music");
}

TEST_F(Options, MenuUnderneathIgnoresKeysWhileTheBoxIsOpen) {
    OpenFromMenu();
    for (int key : {kKeyDown, kKeyLeft}) {
        host->KeyDown(key);
        host->Frame();
        // While a key is held over the box, the key latch and the pointer flag are both set.
        EXPECT_EQ(app->m_keyLatch, 1);
        EXPECT_EQ(app->m_pointerTaken, 1);
        host->KeyUp(key);
        host->Frame();
    }
    // The menu's row and focus keep their values, and the left press changes neither.
    EXPECT_EQ(app->m_menuRow, 1);
    EXPECT_EQ(app->m_menuFocus, 0);
    EXPECT_EQ(app->m_optionSel, 1) << "the box took the down press";
}

TEST_F(Options, BackClosesTheBoxSavesAndDoesNotQuitTheMenu) {
    OpenFromMenu();
    const int saves = host->saves;
    // Clears the stored state so the field count below comes only from this close.
    host->savedState = String();
    host->KeyDown(kKeyEscape);
    host->Frame();
    EXPECT_EQ(app->m_optionsOpen, 0);
    EXPECT_EQ(host->saves, saves + 1) << "closing saves even when nothing changed";
    // 416 fields end in '|' in one save.
    EXPECT_EQ(saved_fields(host).size(), 416u);
    // The held Escape stays latched after the box closes.
    EXPECT_EQ(app->m_keyLatch, 1);
    host->Frames(5);  // the held key must not reach the menu, whose back ends the program
    host->KeyUp(kKeyEscape);
    host->Frames(30);
    EXPECT_EQ(app->m_optionsAnim, 0) << "the box slides out in thirty frames";
    EXPECT_EQ(app->m_gameState, kStateMenu);
}

TEST_F(Options, TapOnTheBackRowClosesTheBox) {
    OpenFromMenu();
    const int saves = host->saves;
    // x = 200 lies on the back row at y = kRowY0.
    Click(200, kRowY0);
    EXPECT_EQ(app->m_optionsOpen, 0);
    EXPECT_EQ(host->saves, saves + 1);
}

struct RowCase {
    const char* what;
    int row;
    int setting;
    int start;
    // The fifth activation in the test loop must give after[0] again, so each row's cycle has to
    // repeat within four steps.
    int after[4];  // the setting after each of four activations
};
// With music streams the sound mode goes 1 → 2 → 3 → 0 → 1. The sticks flip between 0 and 1. A
// stored 7 steps to 0, as 1 does.
const RowCase kRows[] = {
    {"sound with music streams", kSound, kSetSoundMode, 1, {2, 3, 0, 1}},
    {"left stick", kLeftStick, kSetLeftStickY, 0, {1, 0, 1, 0}},
    {"right stick", kRightStick, kSetRightStickY, 1, {0, 1, 0, 1}},
    {"a stored stick value beyond 1 reads as normal", kLeftStick, kSetLeftStickY, 7, {0, 1, 0, 1}},
};

TEST_F(Options, EachRowChangesItsSettingAndClosingSavesIt) {
    OpenFromMenu();
    // All cases share one open box. Each case ends by closing, which saves, and then reopening.
    for (const RowCase& c : kRows) {
        app->m_settings[c.setting] = c.start;
        for (int value : c.after) {
            Activate(c.row);
            EXPECT_EQ(app->m_settings[c.setting], value) << c.what;
        }
        // One more activation sets the value to after[0]. For sound that is 1 → 2, so the saved
        // field is checked against a change rather than the start.
        Activate(c.row);
        Tap(kKeyEscape);
        ASSERT_EQ(app->m_optionsOpen, 0);
        EXPECT_EQ(saved_fields(host)[c.setting], std::to_string(c.after[0])) << c.what;
        // Reopens from the cog and waits out the 30-frame slide before the next case.
        Tap(kKeyEnter);
        host->Frames(30);
    }
}

TEST_F(Options, SoundRowShowsEachModeInTurn) {
    OpenFromMenu();
    app->m_optionSel = kSound;
    host->Frame();
    EXPECT_EQ(highlighted_row(app), "Sound:SFX+Music");
    // The modes in order after 1: 2 shows "SFX", 3 "Music", 0 "Off", then 1 again.
    for (const char* label : {"Sound:SFX", "Sound:Music", "Sound:Off", "Sound:SFX+Music"}) {
        Activate(kSound);
        EXPECT_EQ(highlighted_row(app), label);
    }
}

TEST_F(Options, WithoutMusicStreamsSoundTogglesAndAStrayModeShowsAsOff) {
    // Without music streams, the mode 3 set here has no label of its own.
    kv_Tol_HasMusicStream = 0;
    app->m_settings[kSetSoundMode] = 3;
    OpenFromMenu();
    app->m_optionSel = kSound;
    host->Frame();
    EXPECT_EQ(highlighted_row(app), "Sound:Off");
    // The drawing frame both shows 3 as "Off" and resets the setting to 0. From there it only
    // toggles 0 ↔ 1, and 1 shows "Sound:On".
    EXPECT_EQ(app->m_settings[kSetSoundMode], 0);
    for (int want : {1, 0, 1}) {
        Activate(kSound);
        EXPECT_EQ(app->m_settings[kSetSoundMode], want);
    }
    EXPECT_EQ(highlighted_row(app), "Sound:On");
}

TEST_F(Options, MusicComesBackOnlyInAGame) {
    app->m_settings[kSetSoundMode] = 0;
    app->m_tune = String("testmusic");
    OpenFromMenu();
    Activate(kSound);
    EXPECT_EQ(app->m_settings[kSetSoundMode], 1);
    // In the menu, going 0 → 1 sets no music playing, even with a tune name held.
    EXPECT_EQ(app->m_musicOn, 0) << "the menu has no tune to restart";
    Tap(kKeyEscape);

    StartGame();
    SuspendAndResume();
    // Mode 3 (music only) is set, so the next activation lands on 0.
    app->m_settings[kSetSoundMode] = 3;
    app->m_tune = String("testmusic");
    host->Frame();
    // Opens the box over the pause menu directly. 31 frames cover the slide and the latch frame.
    app->m_optionsOpen = 1;
    host->Frames(31);
    Activate(kSound);
    EXPECT_EQ(app->m_settings[kSetSoundMode], 0);
    EXPECT_EQ(app->m_musicOn, 0) << "off stops the music";
    Activate(kSound);
    EXPECT_EQ(app->m_settings[kSetSoundMode], 1);
    // Going 0 → 1 in a paused game starts the held tune again, with the same name.
    EXPECT_EQ(app->m_musicOn, 1) << "the paused game's tune restarts";
    EXPECT_EQ(text_of(app->m_tune), "testmusic");
    Activate(kSound);
    // 1 → 2 is effects only, so the music stops.
    EXPECT_EQ(app->m_musicOn, 0) << "effects only";
}

TEST_F(Options, ICadeRowSwitchesTheCabinetModeBothWays) {
    OpenFromMenu();
    Activate(kICade);
    // Turning the cabinet mode on enables the host keyboard, and turning it off disables it.
    EXPECT_EQ(kv_Tol_iCadeControls, 1);
    EXPECT_TRUE(host->KeyboardEnabled());
    EXPECT_EQ(highlighted_row(app), "iCade:On");
    Activate(kICade);  // Enter is still fire in the cabinet's narrowed keyboard
    EXPECT_EQ(kv_Tol_iCadeControls, 0);
    EXPECT_FALSE(host->KeyboardEnabled());
    EXPECT_EQ(highlighted_row(app), "iCade:Off");
}

TEST_F(Options, WindowRowGoesFullScreenAndBackToA640By480Window) {
    // A starting size that is neither of the two sizes the row sets.
    host->width = 800;
    host->height = 600;
    OpenFromMenu();
    Activate(kWindow);
    EXPECT_EQ(app->m_fullscreen, 1);
    // Full screen in the headless host is 1920 by 1080. Leaving it sets a 640 by 480 window.
    EXPECT_EQ(host->width, 1920);
    EXPECT_EQ(host->height, 1080);
    EXPECT_EQ(highlighted_row(app), "Windowed");
    Activate(kWindow);
    EXPECT_EQ(app->m_fullscreen, 0);
    EXPECT_EQ(host->width, 640);
    EXPECT_EQ(host->height, 480);
    EXPECT_EQ(highlighted_row(app), "Fullscreen");
    // The size changes start a reload. Rendering and finishing it here keeps later tests from
    // starting mid-reload.
    host->Render();
    host->FinishLoading();
}

TEST_F(Options, ATapActivatesARowOnceHoweverLongItIsHeld) {
    OpenFromMenu();
    app->m_settings[kSetLeftStickY] = 0;
    const float y = kRowY0 + kRowStep * kLeftStick;
    host->MouseDown(300, y);
    // Ten frames held still toggle the stick once, on the press, and select the tapped row.
    host->Frames(10);
    EXPECT_EQ(app->m_settings[kSetLeftStickY], 1);
    EXPECT_EQ(app->m_optionSel, kLeftStick) << "the tapped row is highlighted";
    host->MouseUp(300, y);
    host->Frame();
    // A second full tap toggles it back to 0.
    Click(300, y);
    EXPECT_EQ(app->m_settings[kSetLeftStickY], 0);
    // Row 8 is at y = 368, past how to play (row 7) on the desktop. The tap there does nothing:
    // the box stays open and no page shows.
    Click(300, kRowY0 + kRowStep * 8);  // below the last row
    EXPECT_EQ(app->m_optionsOpen, 1);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone);
}

// The row shows the page at once and has the next game teach again; any key closes the page
// and leaves the box as it was, without acting on the row again.
TEST_F(Options, HowToPlayShowsThePageAndTeachesTheNextGame) {
    OpenFromMenu();
    // kTaughtDone is set first, so the switch to kTaughtAgain can only come from the tap.
    app->m_settings[kSetTaught] = kTaughtDone;
    Click(300, kRowY0 + kRowStep * kHowToPlay);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageOptions);
    EXPECT_EQ(app->m_settings[kSetTaught], kTaughtAgain);
    host->Frames(30);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageOptions) << "it stays until a key";
    // The Enter that closes the page is not passed on to the box under it.
    Tap(kKeyEnter);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone);
    host->Frames(5);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone) << "the closing press chose nothing in the box";
    EXPECT_EQ(app->m_optionsOpen, 1);
    // The setting is put back because the app persists into the next test.
    app->m_settings[kSetTaught] = kTaughtDone;
}

struct OverscanCase {
    const char* what;
    int start;
    int key;  // 0: a tap on the bar
    int want;
};
// Keys step by 16 and clamp to 1..96. A tap jumps to an end, so 32 or more goes to 1 and 31 or
// less goes to 96.
const OverscanCase kOverscan[] = {
    {"U lowers by 16", 64, 'U', 48},
    {"O raises by 16", 64, 'O', 80},
    {"U stops at 1", 8, 'U', 1},
    {"O stops at 96", 90, 'O', 96},
    {"a tap from a wide margin goes to 1", 32, 0, 1},
    {"a tap from a narrow margin goes to 96", 31, 0, 96},
};

TEST_F(Options, ConsoleOverscanRowStepsAndJumpsWithinItsRange) {
    // On the console, row 1 of the box is the overscan bar rather than sound.
    kv_Tol_isOuya = 1;
    OpenFromMenu();
    for (const OverscanCase& c : kOverscan) {
        app->m_settings[kSetOverscan] = c.start;
        kv_Tol_overscan = 0;  // keeps pointer positions one to one
        // Row 1 is selected, so U and O act on the bar.
        app->m_optionSel = 1;
        if (c.key) {
            Tap(c.key);
        } else {
            // The tap lands at 0.6 of kv_Tol_jscrw plus 40, with y 12 below row 1's top (48 + 40 +
            // 12 = 100).
            Click(0.6f * kv_Tol_jscrw + 40, kRowY0 + kRowStep + 12);
        }
        EXPECT_EQ(app->m_settings[kSetOverscan], c.want) << c.what;
        // The setting and kv_Tol_overscan are checked for the same value.
        EXPECT_EQ(kv_Tol_overscan, float(c.want)) << c.what;
    }
    kv_Tol_overscan = 0;
    host->Frame();
    // After the reset of kv_Tol_overscan to 0, one frame draws the guide's corner record at the
    // origin.
    EXPECT_TRUE(Drawn(-3717, 0, 0, 0)) << "the overscan guide's corner";
}

TEST_F(Options, ConsoleQuitRowEndsTheProgram) {
    kv_Tol_isOuya = 1;
    OpenFromMenu();
    host->Frame();
    // On the console the box has a quit row, drawn in white.
    EXPECT_NE(drawn_text(app, 255, 255, 255).find("Quit"), std::string::npos);
    // Fire on row 8 runs in a fresh child and must exit with code 0.
    EXPECT_EXIT(Activate(8), ::testing::ExitedWithCode(0), "");
}

TEST_F(Options, BadgeScreenShowsEveryBadgeAndPagesByKeysAndPointer) {
    OpenFromMenu();
    // Every badge is locked except badge 1, so the first page has one earned and five locked.
    for (int n = 0; n < kBadgeCount; ++n) app->m_badgeFlags[n] = false;
    app->m_badgeFlags[1] = true;
    Activate(kBadges);
    ASSERT_EQ(app->m_badgeScreen, 1);
    EXPECT_EQ(app->m_badgePage, 0);
    // Earned in gold with its detail in white; not earned with a dimmed, padlocked icon and its
    // texts fully opaque in greys, still saying how to earn it.
    EXPECT_NE(drawn_text(app, 255, 220, 80).find("Homecoming"), std::string::npos);
    std::string white = drawn_text(app, 255, 255, 255);
    // Spaces draw nothing, so the detail text reads run together.
    EXPECT_NE(white.find("Carryaflaghometothebase"), std::string::npos) << white;
    EXPECT_NE(white.find("Page1of5"), std::string::npos);
    EXPECT_NE(drawn_text(app, 205, 210, 225).find("FullHouse"), std::string::npos);
    EXPECT_NE(drawn_text(app, 165, 175, 200).find("Plantallfiveflagsatonce"), std::string::npos);
    int icons = 0, locks = 0;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        // Checks the alpha only on font records in the badge list group.
        if (int(r[kDrawKind]) == kImgFont && int(r[kDrawGroup]) == kGroupBadgeList) {
            EXPECT_EQ(r[kDrawAlpha], 1.0f) << "every text of the screen is opaque";
        }
        // Icons frame 12 is counted as the padlock, one per locked badge.
        if (int(r[kDrawKind]) == kImgIcons && r[kDrawFrame] == 12) ++locks;
        if (int(r[kDrawKind]) != kImgBadges) continue;
        ++icons;
        // Badge frame 1 is earned and drawn at full alpha. The other five on the page are drawn at
        // 0.35.
        EXPECT_EQ(r[kDrawAlpha], r[kDrawFrame] == 1 ? 1.0f : 0.35f) << "icon " << r[kDrawFrame];
    }
    EXPECT_EQ(icons, 6);
    EXPECT_EQ(locks, 5) << "a padlock on each locked badge";

    const struct {
        const char* what;
        std::function<void()> act;
        int page;
        const char* shows;
    } steps[] = {
        {"right key", [&] { Tap(kKeyRight); }, 1, "QuickMarch"},
        {"left key", [&] { Tap(kKeyLeft); }, 0, "FullHouse"},
        {"left wraps", [&] { Tap(kKeyLeft); }, 4, "Exterminator"},
        {"tap on the right arrow", [&] { Click(600, 452); }, 0, "Homecoming"},
        {"tap on the left arrow", [&] { Click(40, 452); }, 4, "Campaigner"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(app->m_badgePage, step.page) << step.what;
        // One more frame redraws the new page before its texts are read.
        host->Frame();
        const std::string page = drawn_text(app, 255, 255, 255) + drawn_text(app, 255, 220, 80) +
                                 drawn_text(app, 205, 210, 225);
        EXPECT_NE(page.find(step.shows), std::string::npos) << step.what;
    }
    // (320, 452) is the page line, between the arrows at x = 40 and x = 600.
    Click(320, 452);
    EXPECT_EQ(app->m_badgeScreen, 0) << "a tap on the page line goes back to the box";
    EXPECT_EQ(app->m_optionsOpen, 1);
    Activate(kBadges);
    ASSERT_EQ(app->m_badgeScreen, 1);
    // Escape from the badges goes back to the box, which stays open.
    Tap(kKeyEscape);
    EXPECT_EQ(app->m_badgeScreen, 0) << "back leaves the badges";
    EXPECT_EQ(app->m_optionsOpen, 1) << "and only the badges";
}

TEST_F(Options, SuspendPausesPlayAndThePauseMenuSlidesIn) {
    StartGame();
    host->SuspendGame();
    EXPECT_EQ(app->m_paused, 1);
    EXPECT_EQ(app->m_pauseSel, 1);
    // A suspend puts the pause menu at its resting y of 240 at once, with no slide.
    EXPECT_EQ(app->m_pauseY, 240);
    // Away from the window the game still updates, slowly: the pause menu is up at once, over
    // play that stands still.
    host->Frame();
    EXPECT_NE(drawn_text(app, 255, 255, 255).find("PAUSED"), std::string::npos);
    // While away the draw count stays the same over twenty frames, so play stands still.
    const int away = app->m_drawCount;
    host->Frames(20);
    EXPECT_EQ(app->m_drawCount, away);
    EXPECT_EQ(app->m_paused, 1);
    host->ResumeGame();
    host->Frame();
    // After a resume the cursor is 0, on resume. Leave is drawn at y 96, resume at y 196, and the
    // marker (icons frame 6) on resume.
    EXPECT_EQ(app->m_pauseCursor, 0) << "the cursor starts on resume";
    EXPECT_TRUE(Drawn(kImgIcons, 1, 64, 96)) << "leave";
    EXPECT_TRUE(Drawn(kImgIcons, 3, 64, 196)) << "resume";
    EXPECT_TRUE(Drawn(kImgIcons, 6, 64, 196)) << "the marker on resume";
    EXPECT_EQ(drawn_text(app, 255, 255, 255).find("PAUSED") != std::string::npos, true);
    // Play stays frozen behind the menu and the overlay redraws itself over it each update.
    const int count = app->m_drawCount;
    // Element 2 of m_pauseMenu keeps changing while everything else stays frozen.
    const float angle = app->m_pauseMenu[2];
    host->Frames(200);
    EXPECT_EQ(app->m_drawCount, count);
    EXPECT_NE(app->m_pauseMenu[2], angle) << "the ornament turns";
    EXPECT_EQ(app->m_paused, 1);
}

// Draw records of one image slot in the list.
int count_drawn(const c_MyApp* app, int slot) {
    int n = 0;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) n += int(app->m_drawList[k + kDrawKind]) == slot;
    return n;
}

TEST_F(Options, ResizeWhilePausedReloadsUnderThePausedSceneNotTheLoadingScreen) {
    StartGame();
    SuspendAndResume();
    // Twelve frames let the pause menu settle before the rocks of the paused scene are counted.
    host->Frames(12);
    const int rocks = count_drawn(app, kImgRocks);
    ASSERT_GT(rocks, 0) << "the cave is in the paused scene";
    struct Size {
        const char* why;
        int width, height;
        bool box;  // with the options box open over the pause menu
    };
    // Sizes alternate on both sides of 1231 wide. The last two open the options box through the
    // pause menu's cog at (64, 296).
    const Size sizes[] = {{"full screen", 1920, 1080, false}, {"a window again", 640, 480, false},
                          {"resized under the options box", 1280, 960, true}, {"and back", 640, 480, true}};
    for (const Size& size : sizes) {
        if (size.box && app->m_optionsOpen == 0) {
            Click(64, 296);
            ASSERT_EQ(app->m_optionsOpen, 1);
        }
        host->width = size.width;
        host->height = size.height;
        // Rendering at a new size sets m_reload to 1 for the next frame loop.
        host->Render();
        ASSERT_EQ(app->m_reload, 1) << size.why;
        for (int frame = 0; frame < 30; ++frame) {
            host->Frame();
            host->Render();
            // No logo and no "Loading" may appear on any of the thirty frames, with the reload
            // running under the paused scene.
            EXPECT_EQ(count_drawn(app, kImgLogo), 0) << size.why << ": no loading screen, frame " << frame;
            EXPECT_EQ(drawn_text(app, 255, 255, 255).find("Loading"), std::string::npos) << size.why;
        }
        EXPECT_EQ(app->m_reload, 0) << size.why << ": the reload finishes while paused";
        EXPECT_EQ(app->m_paused, 1) << size.why;
        EXPECT_EQ(count_drawn(app, kImgRocks), rocks) << size.why << ": the paused scene is drawn";
        EXPECT_NE(drawn_text(app, 255, 255, 255).find("PAUSED"), std::string::npos) << size.why;
        // 1920 and 1280 are at least 1231 wide and give level 4. 640 gives 2.
        EXPECT_EQ(app->m_hdLevel, size.width >= 1231 ? 4 : 2) << size.why << ": at the new size's resolution";
    }
    EXPECT_EQ(app->m_optionsOpen, 1);

    // Play goes on, a resize starts a reload, and the focus leaves and pauses before it ends.
    host->Frames(10);  // the box slides only while nothing loads
    // Escape closes the box, and 31 frames let it slide out. A second Escape resumes, and the
    // panel needs 12 of the 20 frames that follow to leave.
    Tap(kKeyEscape);
    ASSERT_EQ(app->m_optionsOpen, 0);
    host->Frames(31);
    Tap(kKeyEscape);
    host->Frames(20);
    ASSERT_EQ(app->m_paused, 0);
    // A resize during play starts a reload. Five frames into it, the suspend pauses before it
    // finishes.
    host->width = 1280;
    host->height = 720;
    host->Render();
    host->Frames(5);
    SuspendAndResume();
    host->FinishLoading();
    host->Frames(3);
    EXPECT_EQ(count_drawn(app, kImgLogo), 0) << "a pause that began during the reload";
    EXPECT_GT(count_drawn(app, kImgRocks), 0);
    EXPECT_NE(drawn_text(app, 255, 255, 255).find("PAUSED"), std::string::npos);
    // Puts the window back at 640 by 480 and finishes that reload for later tests.
    host->width = 640;
    host->height = 480;
    host->Render();
    host->FinishLoading();
}

TEST_F(Options, ResizeUnderTheBoxOverTheMenuRedrawsBothAtTheNewSize) {
    OpenFromMenu();
    host->width = 1280;
    host->height = 720;
    host->Render();
    host->FinishLoading();
    host->Frame();
    // After the reload, one frame draws the title under the box. The box shows its back row
    // highlighted, since m_optionSel is 0.
    EXPECT_EQ(count_drawn(app, kImgLogo), 0) << "no loading screen once the reload is done";
    EXPECT_GT(count_drawn(app, kImgTitle), 0) << "the menu";
    EXPECT_EQ(highlighted_row(app), "<[BACK]") << "and the box over it";
    EXPECT_EQ(app->m_optionsOpen, 1);
    host->width = 640;
    host->height = 480;
    host->Render();
    host->FinishLoading();
}

TEST_F(Options, PauseMenuSlidesInFromTheTop) {
    StartGame();
    // Escape in play pauses. m_pauseY then moves 24 a frame toward 240 and stays there.
    host->KeyDown(kKeyEscape);
    host->Frame();
    ASSERT_EQ(app->m_paused, 1);
    const int from = app->m_pauseY;
    host->KeyUp(kKeyEscape);
    host->Frame();
    EXPECT_EQ(app->m_pauseY, std::min(from + 24, 240));
    host->Frames(30);
    EXPECT_EQ(app->m_pauseY, 240) << "it stops at half the screen height";
}

struct ResumeCase {
    const char* how;
    int key;  // 0: a tap on the resume button
};
// Back, fire with the cursor on resume, and a tap on the resume button at (64, 196).
const ResumeCase kResumes[] = {{"back", kKeyEscape}, {"fire on resume", kKeyEnter}, {"a tap", 0}};

TEST_F(Options, ResumeSlidesThePanelOutThenPlayGoesOn) {
    StartGame();
    for (const ResumeCase& c : kResumes) {
        SuspendAndResume();
        host->Frame();
        if (c.key) {
            host->KeyDown(c.key);
            host->Frame();
            host->KeyUp(c.key);
        } else {
            host->MouseDown(64, 196);
            host->Frame();
            host->MouseUp(64, 196);
        }
        // The press clears the selection at once, but the panel stays paused while it slides out.
        EXPECT_EQ(app->m_pauseSel, -1) << c.how;
        EXPECT_EQ(app->m_paused, 1) << c.how << ": still up while it slides out";
        int frames = 0;
        // The cap of 50 frames keeps a stuck panel from hanging the test.
        while (app->m_paused == 1 && frames < 50) {
            host->Frame();
            ++frames;
        }
        // The panel starts at 240 and moves 24 a frame. After 11 frames it is at -24, after 12 at
        // -48, which is the first position below -32.
        EXPECT_EQ(frames, 12) << c.how << ": from 240 down 24 a frame to below -32";
        EXPECT_EQ(app->m_gameOverTimer, 0) << c.how;
        host->Frames(5);
        // The release of the resuming key must not pause the game again.
        EXPECT_EQ(app->m_paused, 0) << c.how << ": the release does not pause again";
    }
}

TEST_F(Options, LeavingEndsTheGameThroughTheGameOverPanel) {
    StartGame();
    SuspendAndResume();
    host->Frame();
    // Up moves the cursor from resume (0) to leave (-1). A second up leaves it at -1.
    Tap(kKeyUp);
    EXPECT_EQ(app->m_pauseCursor, -1);
    EXPECT_TRUE(Drawn(kImgIcons, 6, 64, 96)) << "the marker on leave";
    Tap(kKeyUp);
    EXPECT_EQ(app->m_pauseCursor, -1) << "leave is the top entry";
    host->KeyDown(kKeyEnter);
    host->Frame();
    // Fire on leave closes the pause at once and puts m_pauseY back at -64. It also sets
    // m_quitGame to -1 and starts the game over timer.
    EXPECT_EQ(app->m_paused, 0);
    EXPECT_EQ(app->m_pauseSel, -1);
    EXPECT_EQ(app->m_pauseY, -64);
    EXPECT_EQ(app->m_quitGame, -1);
    EXPECT_GE(app->m_gameOverTimer, 1);
    host->KeyUp(kKeyEnter);
    // After 150 frames the game is still in play: the panel waits for a fresh press before going
    // to the menu.
    host->Frames(150);
    EXPECT_EQ(app->m_gameState, kStatePlay) << "the panel waits for a press";
    Tap(kKeyEnter);
    EXPECT_EQ(app->m_gameState, kStateMenu);
}

TEST_F(Options, PauseMenuCogOpensTheOptionsWithoutTheQuitRow) {
    kv_Tol_isOuya = 1;
    StartGame();
    SuspendAndResume();
    host->Frame();
    // (64, 296) is the pause menu's cog.
    Click(64, 296);
    ASSERT_EQ(app->m_optionsOpen, 1);
    host->Frames(31);
    Tap(kKeyDown);
    // Eleven downs from row 0 end on 7, so the selection stops at the last row and does not wrap.
    // With no quit row here, 7 is how to play.
    for (int i = 0; i < 10; ++i) Tap(kKeyDown);
    EXPECT_EQ(app->m_optionSel, 7) << "the last row is how to play";
    Tap(kKeyEscape);
    EXPECT_EQ(app->m_optionsOpen, 0);
    EXPECT_EQ(app->m_paused, 1) << "closing the box leaves the game paused";
}

TEST_F(Options, QuitPromptEndsTheProgramOnFire2Fire3OrBack) {
    kv_Tol_isOuya = 1;
    app->m_gameState = kStateQuitPrompt;
    host->Frame();
    // The prompt is drawn in (255, 180, 180).
    EXPECT_EQ(drawn_text(app, 255, 180, 180), "UnexpectedQuit");
    // Each key runs in its own child, which must exit with code 0 on the first frame the key is
    // down.
    for (int key : {int('K'), int('L'), kKeyEscape}) {
        EXPECT_EXIT(
            {
                host->KeyDown(key);
                host->Frame();
            },
            ::testing::ExitedWithCode(0), "")
            << key;
    }
}

TEST_F(Options, QuitPromptReturnsToTheMenuWithoutActingOnIt) {
    kv_Tol_isOuya = 1;
    // On the console, Escape in the menu opens the quit prompt instead of ending the program.
    host->KeyDown(kKeyEscape);
    host->Frame();
    ASSERT_EQ(app->m_gameState, kStateQuitPrompt) << "the console's menu asks first";
    host->Frames(3);
    EXPECT_EQ(app->m_gameState, kStateQuitPrompt) << "the held key that asked does not answer";
    host->KeyUp(kKeyEscape);
    host->Frame();
    // With menu focus on 1, pressing 'J' closes the prompt, and m_menuRow stays 1.
    app->m_menuFocus = 1;
    host->KeyDown('J');
    host->Frames(3);
    EXPECT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(app->m_menuRow, 1) << "the same press does not start a game";
    host->KeyUp('J');
    host->Frame();
}

}  // namespace
