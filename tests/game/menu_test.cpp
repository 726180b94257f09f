// The main menu driven through the running game: the highscore panel's rows for the screen
// height, focus and row moves by key, starting a game by key and by pointer, drags that do not
// click, the credits, the console's extra quit row; and the hit tests behind every button.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/globals.h"
#include "host/input_device.h"
#include "host/keys.h"
#include "test_host.h"

namespace {

// Passed to KeyDown as the pad's button A; the start table expects it to set input mode 1, where
// the keyboard keys leave mode 0 and the pointer sets 2.
constexpr int kJoyButtonA = 256;

class Menu : public ::testing::Test {
protected:
    // Every test starts from the menu at rest on a 640 x 480 screen: scroll and target at -32 (row
    // 1), no wheel speed, the side panel at x 0 and keyboard input; one frame then draws that
    // state.
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        host->ShowMenuAtRest();
        kv_Tol_jscrw = 640;
        kv_Tol_jscrh = 480;
        // Focus 1 is the wheel; the focus tests use 0 for the side with the options cog and 2 for
        // the side panel.
        app->m_menuFocus = 1;
        app->m_menuTarget = app->m_menuScroll = -32;
        app->m_menuVel = 0;
        app->m_sidePanelX = 0;
        app->m_inputMode = 0;
        host->Frame();
    }
    void TearDown() override {
        // Undoes what tests change on the shared host, held keys, the console flag and the screen
        // height, then runs a frame in the menu state so the next test starts there.
        host->ReleaseKeys();
        kv_Tol_isOuya = 0;
        kv_Tol_jscrh = 480;
        app->m_gameState = kStateMenu;
        host->Frame();
    }
    // One press and release, a frame each.
    void Tap(int key) {
        // Two frames, so the menu sees the key go down in one update and come up in the next, and
        // each tap is a single fresh press.
        host->KeyDown(key);
        host->Frame();
        host->KeyUp(key);
        host->Frame();
    }
    // Where the wheel shows row r: the angle and the bulge of the menu's layout.
    void RowCentre(int r, float& x, float& y) const {
        // The row's angle is 32 degrees per row plus 48 and the scroll, so with the scroll at -32
        // row 1 sits at 48. Rows within 45 degrees of 45 bulge out by up to 67.5: at 48, off = 3
        // and the radius is 116 + 1.5 * 42 = 179, putting row 1 near (171, 296) from the hub at
        // (38, screen height - 64).
        float a = 32.0f * r + 48 + app->m_menuScroll;
        float off = std::fabs(a - 45);
        float radius = 116 + (off <= 45 ? 1.5f * (45 - off) : 0);
        x = 38 + std::sin(a * kDegrees) * radius;
        y = kv_Tol_jscrh - 64 - std::cos(a * kDegrees) * radius;
    }
    // Runs frames until one leaves the menu (a started game lasts a frame before it returns while
    // play is not built); gives the number of frames that stayed.
    int FramesInMenu(int count) {
        // Returns the index of the frame in which the state changed, so 0 means the first frame
        // already left the menu, and count when none did.
        for (int frame = 0; frame < count; ++frame) {
            host->Frame();
            if (app->m_gameState != kStateMenu) return frame;
        }
        return count;
    }
    bool Drawn(int slot, int frame) const {
        // Walks the draw list record by record; a record matches when its kind is the image slot
        // and its frame the one asked for.
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            if (app->m_drawList[k + kDrawKind] == float(slot) && app->m_drawList[k + kDrawFrame] == float(frame)) {
                return true;
            }
        }
        return false;
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

// The characters drawn in the font with one ink, in drawing order (spaces draw nothing).
std::string drawn_text(const c_MyApp* app, float r, float g, float b) {
    std::string out;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* record = &app->m_drawList[k];
        if (record[kDrawKind] == float(kImgFont) && record[kDrawInkR] == r && record[kDrawInkG] == g &&
            record[kDrawInkB] == b) {
            // Font frames start at character 32, so frame + 32 gives the character back; since
            // spaces draw nothing, "Top 10" reads as "Top10".
            out += char(record[kDrawFrame] + 32);
        }
    }
    return out;
}

struct ScoreRowsCase {
    float screenH;
    float textSize;  // the titles' 1.5, shrunk with a screen under 480 high; the rows' 1.1 likewise
};
const ScoreRowsCase kScoreRows[] = {{480, 1.5f}, {1000, 1.5f}, {360, 1.125f}, {270, 0.84375f}};

TEST_F(Menu, HighscorePanelShowsAllTenRowsAtEveryScreenHeight) {
    // m_imageInfo holds three values per image, the second its height; the cases rely on the font
    // being 10 high.
    ASSERT_EQ(app->m_imageInfo[3 * app->m_font + 1], 10) << "the font's line height";
    for (int i = 0; i < 10; ++i) {
        // Scores are kept ten per table; the panel's Top 10 here shows entries 10 to 19 and its
        // Last 10 entries 40 to 49, so a 111 would show up if the first table were read instead.
        app->m_scores[i] = 111;  // Easy must not show
        app->m_scores[10 + i] = 900 - 10 * i;
        app->m_scores[40 + i] = 50 + i;
    }
    for (const ScoreRowsCase& c : kScoreRows) {
        kv_Tol_jscrh = c.screenH;
        host->Frame();
        EXPECT_EQ(app->m_scoreRows, 10) << c.screenH;
        std::string top = "Top10", last = "Last10";
        for (int i = 0; i < 10; ++i) {
            top += std::to_string(900 - 10 * i);
            last += std::to_string(50 + i);
        }
        // Each table's title and rows share one ink, so drawn_text reads a table top to bottom,
        // title first.
        EXPECT_EQ(drawn_text(app, 255, 200, 100), top) << c.screenH;
        EXPECT_EQ(drawn_text(app, 200, 255, 100), last) << c.screenH;
        int titleGlyphs = 0, rowGlyphs = 0;
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            if (int(app->m_drawList[k + kDrawGroup]) != kGroupTables || int(app->m_drawList[k + kDrawKind]) != kImgFont) continue;
            const float size = app->m_drawList[k + kDrawSizeX];
            // A glyph counts as a title glyph at the case's size and as a row glyph at that size
            // times 1.1 / 1.5, which at height 360 is 0.825.
            titleGlyphs += std::fabs(size - c.textSize) < 1e-5f;
            rowGlyphs += std::fabs(size - c.textSize * 1.1f / 1.5f) < 1e-5f;
        }
        // Five glyphs for "Top10" and six for "Last10"; the rows hold ten three-digit scores (900
        // down to 810) and ten two-digit ones (50 to 59).
        EXPECT_EQ(titleGlyphs, 5 + 6) << c.screenH << ": Top 10 and Last 10";
        EXPECT_EQ(rowGlyphs, 10 * 3 + 10 * 2) << c.screenH << ": the scores";
    }
    // The scores are cleared so later tests see empty tables.
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 0;
}

struct FocusCase {
    int focus, key, wantFocus;
    bool sound;
};
// Left and right step the focus between 0 and 2; at either end the key changes nothing and plays
// no sound.
const FocusCase kFocusMoves[] = {
    {1, kKeyLeft, 0, true}, {1, kKeyRight, 2, true}, {0, kKeyRight, 1, true},
    {0, kKeyLeft, 0, false}, {2, kKeyRight, 2, false},
};

TEST_F(Menu, LeftAndRightMoveTheFocusAndStopSilentlyAtTheEnds) {
    // Sound 99 must be loaded; a played sound shows as a change of m_sfxChannel.
    ASSERT_NE(app->m_sounds[99], nullptr);
    for (const FocusCase& c : kFocusMoves) {
        app->m_menuFocus = c.focus;
        int channel = app->m_sfxChannel;
        Tap(c.key);
        EXPECT_EQ(app->m_menuFocus, c.wantFocus) << c.focus << " key " << c.key;
        EXPECT_EQ(app->m_sfxChannel != channel, c.sound) << c.focus << " key " << c.key;
    }
}

TEST_F(Menu, UpAndDownMoveTheWheelRowWithinEasyToHard) {
    // Down and up move the row by one within 0 and 2, repeated presses at an end keep it there,
    // and each move sets the target to -32 per row and the difficulty to row + 1.
    const struct {
        int key, row;
    } steps[] = {{kKeyDown, 2}, {kKeyDown, 2}, {kKeyUp, 1}, {kKeyUp, 0}, {kKeyUp, 0}, {kKeyDown, 1}};
    for (const auto& step : steps) {
        Tap(step.key);
        EXPECT_EQ(app->m_menuRow, step.row);
        EXPECT_EQ(app->m_menuTarget, -32.0f * step.row);
        EXPECT_EQ(app->m_difficulty, step.row + 1);
    }
}

TEST_F(Menu, HeldDirectionRepeatsFasterAndFaster) {
    // Row 0 at rest, then Down is held and the frames until each of two row changes are counted.
    app->m_menuRow = 0;
    app->m_menuTarget = app->m_menuScroll = 0;
    host->KeyDown(kKeyDown);
    int frames[2] = {0, 0};
    for (int move = 0; move < 2; ++move) {
        int row = app->m_menuRow;
        while (app->m_menuRow == row && frames[move] < 100) {
            host->Frame();
            ++frames[move];
        }
    }
    host->KeyUp(kKeyDown);
    EXPECT_EQ(app->m_menuRow, 2);
    // The press moves on its first frame; the first repeat comes 27 frames after that, on the 28th
    // frame of the second count.
    EXPECT_EQ(frames[0], 1) << "the press moves at once";
    EXPECT_EQ(frames[1], 28) << "the first repeat waits 27 frames";
}

TEST_F(Menu, RowAboveEasyIsUnreachableAndHiddenOnDesktops) {
    app->m_menuRow = 0;
    // On a desktop the row stays at 0 and the quit icon (frame 1 of kImgIcons) is not drawn, while
    // the Easy emblem (frame 0 of kImgButtons) is.
    Tap(kKeyUp);
    EXPECT_EQ(app->m_menuRow, 0);
    EXPECT_FALSE(Drawn(kImgIcons, 1)) << "the quit row";
    EXPECT_TRUE(Drawn(kImgButtons, 0)) << "the Easy emblem";
}

TEST_F(Menu, ConsoleReachesTheQuitRowWithoutADescription) {
    // With kv_Tol_isOuya set, Up from row 0 reaches row -1 while the difficulty stays 1 and the
    // quit icon is drawn; m_menuDesc stays within 1..5 there, and Down returns to row 0.
    kv_Tol_isOuya = 1;
    app->m_menuRow = 0;
    Tap(kKeyUp);
    EXPECT_EQ(app->m_menuRow, -1);
    EXPECT_EQ(app->m_difficulty, 1);
    EXPECT_TRUE(Drawn(kImgIcons, 1)) << "the quit row";
    EXPECT_GE(app->m_menuDesc, 1);
    EXPECT_LE(app->m_menuDesc, 5);
    Tap(kKeyDown);
    EXPECT_EQ(app->m_menuRow, 0);
}

struct StartCase {
    const char* how;
    int key;
    int row;
    int inputMode;
};
// Enter and 'Z' are keyboard fire keys and kJoyButtonA the pad's; each case starts on a different
// row so the chosen difficulty can be told apart.
const StartCase kStarts[] = {
    {"keyboard fire on Hard", kKeyEnter, 2, 0},
    {"pad button A on Easy", kJoyButtonA, 0, 1},
    {"keyboard fire on Normal", 'Z', 1, 0},
};

TEST_F(Menu, FireOnTheWheelStartsAGameAtTheRowsDifficulty) {
    for (const StartCase& c : kStarts) {
        // Back to the menu state first, since the previous case left the start-game state; the
        // wheel is put at rest on the row before the press.
        app->m_gameState = kStateMenu;
        app->m_menuRow = c.row;
        app->m_menuTarget = app->m_menuScroll = -32.0f * c.row;
        host->Frame();
        host->KeyDown(c.key);
        host->Frame();
        // One frame after the press the game is starting, at difficulty row + 1, with the input
        // mode of the device that fired and m_keyLatch at 1 while the key is still down.
        EXPECT_EQ(app->m_gameState, kStateStartGame) << c.how;
        EXPECT_EQ(app->m_difficulty, c.row + 1) << c.how;
        EXPECT_EQ(app->m_inputMode, c.inputMode) << c.how;
        EXPECT_EQ(app->m_keyLatch, 1) << c.how;
        host->KeyUp(c.key);
        host->Frame();
    }
}

TEST_F(Menu, ClickOnTheSelectedRowStartsAGameWithThePointer) {
    float x, y;
    RowCentre(1, x, y);
    // A press 20 pixels right of and below the selected row's centre still lands on it and starts
    // the game in that frame, with the pointer's input mode 2.
    host->MouseDown(x + 20, y + 20);
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStateStartGame);
    EXPECT_EQ(app->m_difficulty, 2);
    EXPECT_EQ(app->m_inputMode, 2);
    host->MouseUp(x + 20, y + 20);
    host->Frame();
}

TEST_F(Menu, ClickOnAnotherRowSelectsIt) {
    float x, y;
    RowCentre(2, x, y);
    // Pressing a row other than the selected one only selects it; sixty frames later the wheel
    // rests at -32 * 2 = -64.
    host->MouseDown(x, y);
    host->Frame();
    host->MouseUp(x, y);
    EXPECT_EQ(app->m_menuRow, 2);
    EXPECT_EQ(app->m_gameState, kStateMenu);
    host->Frames(60);
    EXPECT_EQ(app->m_menuScroll, -64.0f) << "the wheel turns the row to the front";
}

TEST_F(Menu, DragOverTheWheelThenReleaseDoesNotStartAGame) {
    float x, y;
    RowCentre(1, x, y);
    const float startX = 250, startY = 420;  // on the ring, clear of the rows and the cog
    host->MouseDown(startX, startY);
    host->Frame();
    float velocity = 0;
    for (int step = 1; step <= 8; ++step) {
        // Eight moves of one eighth of the way each, one frame apiece, ending on row 1's centre;
        // the game must stay in the menu after every one.
        host->MouseEvent(::MouseMove, 0, startX + (x - startX) * step / 8, startY + (y - startY) * step / 8);
        ASSERT_EQ(FramesInMenu(1), 1) << "step " << step;
        // The largest wheel speed seen during the drag; above 1 shows the drag turned the wheel.
        velocity = std::fmax(velocity, std::fabs(app->m_menuVel));
    }
    EXPECT_GT(velocity, 1) << "the drag turned the wheel";
    EXPECT_EQ(FramesInMenu(30), 30) << "held still";
    host->MouseUp(x, y);
    // Releasing on a row after a drag is no click: ninety frames later the game is still in the
    // menu.
    EXPECT_EQ(FramesInMenu(90), 90) << "released";
    // m_dragX0 back at -1 marks that no drag is in progress, and the wheel rests exactly on a row,
    // scroll equal to target equal to -32 times the row.
    EXPECT_EQ(app->m_dragX0, -1);
    EXPECT_EQ(app->m_menuScroll, app->m_menuTarget);
    EXPECT_EQ(app->m_menuTarget, -32.0f * app->m_menuRow) << "the wheel rests on its row";
}

TEST_F(Menu, PressThatSlidesOntoTheSelectedRowDoesNotClick) {
    float x, y;
    RowCentre(1, x, y);
    // Sliding up and right by equal steps leaves the wheel still, so it stays settled.
    host->MouseDown(x - 60, y + 60);
    host->Frame();
    for (int step = 1; step <= 6; ++step) {
        // Steps of +10 and -10 cover the 60 pixels in six moves, ending on the row's centre.
        host->MouseEvent(::MouseMove, 0, x - 60 + 10 * step, y + 60 - 10 * step);
        ASSERT_EQ(FramesInMenu(1), 1) << "step " << step;
    }
    EXPECT_EQ(FramesInMenu(30), 30);
    // The wheel has not left row 1's rest at -32.
    EXPECT_EQ(app->m_menuScroll, -32.0f);
    host->MouseUp(x, y);
    // Released on the selected row after sliding onto it, the press still does not start a game.
    EXPECT_EQ(FramesInMenu(1), 1);
}

TEST_F(Menu, CreditsOpenScrollAndClose) {
    app->m_menuFocus = 2;
    app->m_creditOffset = 0;
    // With the focus on the side panel, Enter opens the credits.
    Tap(kKeyEnter);
    ASSERT_EQ(app->m_sidePanelOpen, 1);
    float offset = app->m_creditOffset;
    int first = app->m_creditFirst;
    host->Frame();
    // Each frame moves the credits up by 0.3 pixels.
    EXPECT_NEAR(app->m_creditOffset, offset - 0.3f, 1e-4);
    host->Frames(60);
    // After 61 frames the credits have moved 61 * 0.3 = 18.3 pixels, past one 16-pixel line and
    // short of two, so the first shown line has advanced by one, wrapping over every entry but the
    // last.
    EXPECT_EQ(app->m_creditFirst, (first + 1) % (kv_Tol_CreditText.Length() - 1)) << "a line every 16 pixels";
    // The open panel rests 140 pixels from the right edge, at 640 - 140 = 500.
    EXPECT_EQ(app->m_sidePanelX, kv_Tol_jscrw - 140) << "the panel has slid open";
    // The engine figures use ink (180, 200, 255) and appear only with kv_Tol_DebugMode set; they
    // then read "Engine640x480", spaces being undrawn.
    EXPECT_EQ(drawn_text(app, 180, 200, 255), "") << "no engine figures without the debug read-out";
    kv_Tol_DebugMode = 1;
    host->Frame();
    EXPECT_NE(drawn_text(app, 180, 200, 255).find("Engine640x480"), std::string::npos) << "F1 shows them";
    kv_Tol_DebugMode = 0;
    // Enter again closes the panel without leaving the menu.
    Tap(kKeyEnter);
    EXPECT_EQ(app->m_sidePanelOpen, 0);
    EXPECT_EQ(app->m_gameState, kStateMenu);

    Tap(kKeyEnter);
    ASSERT_EQ(app->m_sidePanelOpen, 1) << "the panel keeps the focus";
    // A click in the middle of the screen also closes the credits.
    host->MouseDown(320, 240);
    host->Frame();
    host->MouseUp(320, 240);
    host->Frame();
    EXPECT_EQ(app->m_sidePanelOpen, 0) << "a click closes the credits";
    EXPECT_EQ(app->m_gameState, kStateMenu);
}

// One row of credit glyphs as drawn: its top edge, its left and right ends and its alpha.
struct GlyphRow {
    float y, left, right, alpha;
};

// The rows of the credit lines in one frame of the scroller; the two toolchain lines below
// them are left out.
std::vector<GlyphRow> credit_rows(c_MyApp* app) {
    // The draw list is emptied so the records scanned come only from this one MenuCredits call.
    app->m_drawCount = 0;
    app->MenuCredits();
    std::vector<GlyphRow> rows;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        // Keeps only the credit lines: font glyphs with green ink 255 drawn above the bottom 100
        // pixels of the screen.
        if (int(r[kDrawKind]) != kImgFont || r[kDrawInkG] != 255 || r[kDrawY] > kv_Tol_jscrh - 100) continue;
        // A glyph fills its 16-pixel cell, drawn about its middle.
        const float half = 8 * r[kDrawSizeX], top = r[kDrawY] - 8 * r[kDrawSizeY], x = r[kDrawX];
        // Glyphs with the same top edge join one row, and a new row starts whenever the top
        // changes, so a line's glyphs must be drawn together; the first glyph sets the left end
        // and each later one moves the right end.
        if (rows.empty() || rows.back().y != top) rows.push_back({top, x - half, x + half, r[kDrawAlpha]});
        rows.back().right = x + half;
    }
    return rows;
}

TEST_F(Menu, CreditLinesEachFitThePanelAndNeverOverlap) {
    // Every credit entry but the last must be one line, holding no backslash followed by n.
    for (int i = 0; i + 1 < kv_Tol_CreditText.Length(); ++i) {
        EXPECT_EQ(text_of(kv_Tol_CreditText[i]).find("\\n"), std::string::npos) << "entry " << i << " is one line";
    }
    app->m_sidePanelOpen = 1;
    app->m_sidePanelX = kv_Tol_jscrw - 140;
    app->m_panelW = kv_Tol_jscrw;
    app->m_keyLatch = app->m_pointerTaken = 1;
    int overlaps = 0, rowsSeen = 0;
    // Two hundred frames move every line through every place of the column.
    for (int frame = 0; frame < 200; ++frame) {
        const std::vector<GlyphRow> rows = credit_rows(app);
        for (size_t a = 0; a < rows.size(); ++a) {
            // Only visible rows are checked, and each must lie within the screen's width.
            if (rows[a].alpha <= 0) continue;
            ++rowsSeen;
            EXPECT_GE(rows[a].left, 0) << "frame " << frame;
            EXPECT_LE(rows[a].right, kv_Tol_jscrw) << "frame " << frame;
            for (size_t b = a + 1; b < rows.size(); ++b) {
                // Rows a whole step apart touch without overlapping; the float sums may fall a
                // hair short of the 16 pixels.
                const bool apart = std::fabs(rows[a].y - rows[b].y) > 15.99f || rows[b].alpha <= 0 ||
                                   rows[a].right <= rows[b].left || rows[b].right <= rows[a].left;
                if (!apart) ++overlaps;
            }
        }
    }
    // More than four visible rows per frame on average over the 200 frames.
    EXPECT_GT(rowsSeen, 200 * 4) << "several lines are visible in each frame";
    EXPECT_EQ(overlaps, 0) << "two visible rows of glyphs share pixels";
    app->m_sidePanelOpen = 0;
}

TEST_F(Menu, PanelClickTakesTheFocusThenOpensTheCredits) {
    // A click at (560, 200) first only moves the focus to the side panel; a second click there
    // opens the credits.
    host->MouseDown(560, 200);
    host->Frame();
    host->MouseUp(560, 200);
    host->Frame();
    EXPECT_EQ(app->m_menuFocus, 2);
    EXPECT_EQ(app->m_sidePanelOpen, 0);
    host->MouseDown(560, 200);
    host->Frame();
    host->MouseUp(560, 200);
    host->Frame();
    EXPECT_EQ(app->m_sidePanelOpen, 1);
    // Enter closes the credits again so the next test starts with the panel shut.
    Tap(kKeyEnter);
}

// Presses and releases that both fall between two updates: a touchpad tap, a synthetic click,
// a key tapped quickly. Each acts once, in the update that follows.
TEST_F(Menu, ATapShorterThanAnUpdateActs) {
    // The key goes down and up before any frame, yet the next update still moves the row from 1 to
    // 2.
    host->KeyDown(kKeyDown);
    host->KeyUp(kKeyDown);
    host->Frame();
    EXPECT_EQ(app->m_menuRow, 2) << "a key tapped between updates moves the wheel";
    // Thirty more frames bring no second move, so the quick tap is not taken as a held key.
    host->Frames(30);
    EXPECT_EQ(app->m_menuRow, 2) << "once";

    host->MouseDown(570, 448);  // the Play arrow
    host->MouseUp(570, 448);
    // The Play arrow pressed and released before an update starts the game in the very first
    // frame, so FramesInMenu reports 0.
    EXPECT_EQ(FramesInMenu(1), 0) << "a click released before the update starts a game";
}

TEST_F(Menu, WhileTheCreditsShowTheWheelStaysPut) {
    app->m_menuFocus = 2;
    Tap(kKeyEnter);
    ASSERT_EQ(app->m_sidePanelOpen, 1);
    const int row = app->m_menuRow;
    const float scroll = app->m_menuScroll;
    // Each direction is held for 40 frames, past the first repeat at 27, so any wheel move would
    // show.
    for (int key : {kKeyDown, kKeyUp, kKeyDown}) {
        host->KeyDown(key);
        host->Frames(40);
        host->KeyUp(key);
        host->Frame();
    }
    EXPECT_EQ(app->m_menuRow, row);
    EXPECT_EQ(app->m_menuScroll, scroll);
    EXPECT_EQ(app->m_sidePanelOpen, 1) << "up and down only hurry the credits along";
    Tap(kKeyEnter);
}

// A run kept for Normal's rank `rank` with that row's score: only its header has to hold for
// the panel to mark it.
std::vector<unsigned char> kept_run(int score) {
    // A one-level run at difficulty 2 with one default input step, whose level start and finish
    // both carry score, written out as bytes for a host file.
    Replay run;
    run.Begin(2, "test");
    run.LevelStart(score);
    run.Step(PlayInput());
    run.Finish(score);
    std::vector<unsigned char> bytes;
    run.Write(&bytes);
    return bytes;
}

// The menu's moves as a player makes them with the keyboard or with a pad's d-pad and buttons.
enum MenuMove { kMoveRight, kMoveDown, kMoveUp, kMoveBack, kMoveFire };
// The moves index the keys and buttons arrays: the keyboard way leaves its buttons zeroed and the
// pad way its keys, with the pad's Back in Escape's place and A in Enter's.
struct MenuWay {
    const char* name;
    bool pad;
    int keys[5];     // key codes per move
    int buttons[5];  // gamepad buttons per move
};
const MenuWay kMenuWays[] = {
    {"keyboard", false, {kKeyRight, kKeyDown, kKeyUp, kKeyEscape, kKeyEnter}, {}},
    {"pad", true, {}, {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_UP,
                 GLFW_GAMEPAD_BUTTON_BACK, GLFW_GAMEPAD_BUTTON_A}},
};

TEST_F(Menu, KeysAndAPadChooseAMarkedScoreAndPlayItsRun) {
    const int scores[10] = {900, 800, 700, 600, 500, 400, 0, 0, 0, 0};
    // Normal's table holds six scores; ranks 7 to 10 are empty.
    for (int i = 0; i < 10; ++i) app->m_scores[10 + i] = scores[i];
    // Kept runs exist for ranks 2, 4 and 5 only, named by difficulty and two-digit rank, so
    // "replay-2-02.tolvane" holds a run scored 800; these are the marked rows.
    for (int rank : {2, 4, 5}) host->files["replay-2-0" + std::to_string(rank) + ".tolvane"] = kept_run(scores[rank - 1]);
    app->m_keptKnown = 0;
    // Each step: the move, then the chosen row and whether the cursor's sound played.
    struct Step {
        MenuMove move;
        int choice;
        bool sound;
    };
    // Right moves the focus to the panel with no row chosen; Down steps only through marked rows
    // 2, 4 and 5 and stops silently at 5; Back lets the row go without a sound, and Up from no row
    // starts at the bottom marked row.
    const Step steps[] = {
        {kMoveRight, 0, true}, {kMoveDown, 2, true}, {kMoveDown, 4, true}, {kMoveDown, 5, true},
        {kMoveDown, 5, false},  // no marked row below the fifth
        {kMoveUp, 4, true},    {kMoveBack, 0, false}, {kMoveUp, 5, true},  // from none, up starts at the bottom
        {kMoveBack, 0, false}, {kMoveDown, 2, true},
    };
    for (const MenuWay& way : kMenuWays) {
        GLFWgamepadstate pad{};
        // GLFW reports a released trigger as -1, so both triggers read as released rather than at
        // the zeroed midpoint.
        pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1;
        if (way.pad) host->gamepad = &pad;
        auto make = [&](MenuMove move) {
            if (host->gamepad) {
                // A pad move is a button held for one frame and released on the next, the pad's
                // form of Tap.
                pad.buttons[way.buttons[move]] = GLFW_PRESS;
                host->Frame();
                pad.buttons[way.buttons[move]] = GLFW_RELEASE;
                host->Frame();
            } else {
                Tap(way.keys[move]);
            }
        };
        app->m_menuFocus = 1;
        host->Frame();
        for (const Step& step : steps) {
            const int channel = app->m_sfxChannel;
            make(step.move);
            ASSERT_EQ(app->m_gameState, kStateMenu) << way.name << ": back leaves the rows, not the game";
            EXPECT_EQ(app->m_menuFocus, 2) << way.name;
            EXPECT_EQ(app->m_keptChoice, step.choice) << way.name << " move " << step.move;
            EXPECT_EQ(app->m_sfxChannel != channel, step.sound) << way.name << " move " << step.move;
            // The chosen row is lit under its text, across the panel.
            int lit = 0;
            for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
                const float* r = &app->m_drawList[k];
                if (r[kDrawKind] == kDrawRect && r[kDrawInkR] == 255 && r[kDrawInkG] == 210 && r[kDrawInkB] == 60 &&
                    int(r[kDrawGroup]) == kGroupTables) {
                    ++lit;
                    // The highlight bar's y is 60 + 15 per row, so row 2 at 90 and row 5 at 135,
                    // and its right end stays on the screen.
                    EXPECT_FLOAT_EQ(r[kDrawY], 60 + 15 * step.choice) << way.name;
                    EXPECT_LE(r[kDrawX] + r[kDrawSizeX], kv_Tol_jscrw) << way.name;
                }
            }
            // No bar is drawn while no row is chosen.
            EXPECT_EQ(lit, step.choice > 0 ? 1 : 0) << way.name << " move " << step.move;
        }
        // Fire on row 2 plays that row's kept run, the one scored 800, and opens no credits.
        make(kMoveFire);
        EXPECT_EQ(app->m_replayMode, c_MyApp::kReplayPlaying) << way.name;
        EXPECT_EQ(app->m_replayRank, 2) << way.name;
        EXPECT_EQ(app->m_replay.Score(), 800) << way.name << ": the chosen row's run";
        EXPECT_EQ(app->m_sidePanelOpen, 0) << way.name << ": fire on a chosen row opens no credits";
        // Stopping the replay and two frames bring the game back to the menu with row 2 still
        // chosen.
        app->StopReplay(false);
        host->Frames(2);
        ASSERT_EQ(app->m_gameState, kStateMenu);
        EXPECT_EQ(app->m_keptChoice, 2) << way.name << ": the row stays chosen for the next run";
        // The pad is unhooked so the next way and later tests use the keyboard.
        host->gamepad = nullptr;
    }
    // Left takes the focus back to the wheel and lets the row go.
    Tap(kKeyLeft);
    EXPECT_EQ(app->m_menuFocus, 1);
    EXPECT_EQ(app->m_keptChoice, 0);
    host->files.clear();
    for (int i = 0; i < 10; ++i) app->m_scores[10 + i] = 0;
    app->m_keptKnown = 0;
}

TEST_F(Menu, CogClickOpensTheOptions) {
    // (40, 414) is on the cog: the press opens the options and moves the focus to 0 in the same
    // frame.
    host->MouseDown(40, 414);
    host->Frame();
    EXPECT_EQ(app->m_optionsOpen, 1);
    EXPECT_EQ(app->m_menuFocus, 0);
    host->MouseUp(40, 414);
    // The options are shut by hand so the next test starts without them.
    app->m_optionsOpen = 0;
}

// Hit tests on a bare app object with a 64 x 32 image; each case writes the touch tables anew.
c_MyApp* hit_app() {
    HeadlessGameHost::Start();
    // A new app object, separate from the host's, with only the button image's size set.
    c_MyApp* app = new c_MyApp;
    // m_imageInfo holds width then height for each image: 64 wide and 32 high.
    app->m_imageInfo[3 * kImgButtons] = 64;
    app->m_imageInfo[3 * kImgButtons + 1] = 32;
    return app;
}

void place_touch(c_MyApp* app, int touch, bool held, int x, int y) {
    // Every touch is released and moved to kNoValue before the one under test is placed; p_CLS2D
    // then starts a fresh draw list, which the button test counts on.
    for (int i = 0; i < kTouches; ++i) {
        app->m_touchDown[i] = 0;
        app->m_touchX[i] = app->m_touchY[i] = int(kNoValue);
    }
    app->m_touchDown[touch] = held ? 1 : 0;
    app->m_touchX[touch] = x;
    app->m_touchY[touch] = y;
    app->p_CLS2D(0, 0, 0, 1);
}

struct ButtonCase {
    const char* what;
    float size, hdScale;
    int touch;
    bool held;
    int tx, ty, pointerDown;
    int button, button0;
};
// The box is the 64 x 32 image centred on (100, 100), so x runs from 68 to 132 and y from 84 to
// 116 with both edges excluded: 131 and 85 hit, while 132, 68 and 116 miss. Size 2 doubles the
// half width to 64, so 163 hits; hd scale 0.5 halves it to 16, so 115 hits and 117 misses. Touch 3
// counts for p_Button but not p_Button0, held or not.
const ButtonCase kButtons[] = {
    {"centre", 1, 1, 0, true, 100, 100, 1, 1, 1},
    {"just inside the right edge", 1, 1, 0, true, 131, 100, 1, 1, 1},
    {"on the right edge", 1, 1, 0, true, 132, 100, 1, 0, 0},
    {"on the left edge", 1, 1, 0, true, 68, 100, 1, 0, 0},
    {"on the bottom edge", 1, 1, 0, true, 100, 116, 1, 0, 0},
    {"just inside the top edge", 1, 1, 0, true, 100, 85, 1, 1, 1},
    {"outside", 1, 1, 0, true, 140, 100, 1, 0, 0},
    {"size 2 doubles the box", 2, 1, 0, true, 163, 100, 1, 1, 1},
    {"hd images count at their design size", 1, 0.5f, 0, true, 115, 100, 1, 1, 1},
    {"hd scale halves the box", 1, 0.5f, 0, true, 117, 100, 1, 0, 0},
    {"pointer up", 1, 1, 0, true, 100, 100, 0, 0, 0},
    {"a second finger", 1, 1, 3, true, 100, 100, 1, 1, 0},
    {"a finger no longer held still counts", 1, 1, 3, false, 100, 100, 1, 1, 0},
};

TEST(HitTests, ButtonsTestTheImageBoxStrictly) {
    c_MyApp* app = hit_app();
    for (const ButtonCase& c : kButtons) {
        place_touch(app, c.touch, c.held, c.tx, c.ty);
        app->m_hdScale = c.hdScale;
        app->p_SetSize(c.size);
        app->m_pointerDown = c.pointerDown;
        EXPECT_EQ(app->p_Button(kImgButtons, 100, 100, 4), c.button) << c.what;
        EXPECT_EQ(app->p_Button0(kImgButtons, 100, 100, 4), c.button0) << c.what;
        // Each case draws one record per call, two in all after place_touch's fresh list.
        ASSERT_EQ(app->m_drawCount, 2 * kDrawRecordSize) << "each call draws its frame";
        // The first record's frame is the 4 passed as the last argument.
        EXPECT_EQ(app->m_drawList[kDrawFrame], 4);
    }
}

enum Region { kIn, kCentered, kRadius, kTouchBox };
// p_MouseIn and p_MouseIn_Centered exclude their edges: x 10..30, and with half sizes 10 and 5, x
// 40..60 and y 45..55. The radius test includes its circle, at (55, 50) and (53, 54), both 5 from
// the centre. p_Touch widens its box to accept x from 5 to 41 and y up to 41. Every region needs
// the touch held.
struct RegionCase {
    Region region;
    const char* what;
    int tx, ty;
    bool held;
    int want;
};
// Regions: p_MouseIn(10, 10, 20, 20), p_MouseIn_Centered(50, 50, 20, 10),
// p_MouseIn_Radius(50, 50, 6, 8) (radius 5), p_Touch(10, 10, 20, 20).
const RegionCase kRegions[] = {
    {kIn, "inside", 15, 15, true, 1},         {kIn, "left edge", 10, 15, true, 0},
    {kIn, "right edge", 30, 15, true, 0},     {kIn, "just inside", 29, 29, true, 1},
    {kIn, "not held", 15, 15, false, 0},      {kCentered, "inside", 59, 50, true, 1},
    {kCentered, "side edge", 60, 50, true, 0}, {kCentered, "top edge", 50, 45, true, 0},
    {kCentered, "just inside", 50, 54, true, 1}, {kCentered, "not held", 50, 50, false, 0},
    {kRadius, "on the circle", 55, 50, true, 1}, {kRadius, "on the circle aslant", 53, 54, true, 1},
    {kRadius, "outside", 56, 50, true, 0},    {kRadius, "not held", 50, 50, false, 0},
    {kTouchBox, "left margin", 5, 15, true, 1}, {kTouchBox, "past the left margin", 4, 15, true, 0},
    {kTouchBox, "right margin", 41, 15, true, 1}, {kTouchBox, "past the right margin", 42, 15, true, 0},
    {kTouchBox, "bottom margin", 15, 41, true, 1}, {kTouchBox, "not held", 15, 15, false, 0},
};

TEST(HitTests, RegionsTestHeldTouches) {
    c_MyApp* app = hit_app();
    for (const RegionCase& c : kRegions) {
        place_touch(app, 5, c.held, c.tx, c.ty);  // any finger counts
        int got = 0;
        switch (c.region) {
        case kIn:
            got = app->p_MouseIn(10, 10, 20, 20);
            break;
        case kCentered:
            got = app->p_MouseIn_Centered(50, 50, 20, 10);
            break;
        case kRadius:
            got = app->p_MouseIn_Radius(50, 50, 6, 8);
            break;
        case kTouchBox:
            got = app->p_Touch(10, 10, 20, 20);
            // The first draw record must be p_Touch's rectangle.
            EXPECT_EQ(app->m_drawList[kDrawKind], kDrawRect) << "p_Touch draws its box";
            break;
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
}

}  // namespace
