// The autoplayer through the real app: games from fixed seeds on each difficulty played to
// their end, with the rates of levels won it must reach, the same seed giving the same game,
// and an autoplayed game ending through the normal game over into the score tables.
#include <cstdlib>
#include <cstdio>

#include "graphics/drawing.h"
#include "graphics/renderer.h"
#include "play_fixture.h"

namespace {

constexpr int kFramesPerLevel = 20000;  // a level not won by then counts as stuck

struct GameResult {
    int levelsWon = 0;
    int flagsPlanted = 0;
    int score = 0;
    bool gameOver = false;  // ended through the game-over panel
    bool stuck = false;
};

class Autoplay : public Play {
protected:
    // Plays a game from `seed` on `difficulty` until it ends or `levels` levels are won.
    GameResult PlayGame(int seed, int difficulty, int levels) {
        GameResult result;
        host->StartAutoplayedGame(difficulty, seed);
        int level = 1, framesInLevel = 0, plantedBefore = 0;
        while (true) {
            host->Frame();
            ++framesInLevel;
            if (app->m_gameState != kStatePlay) {
                result.gameOver = app->m_gameState == kStateReturnToMenu;
                break;
            }
            const int planted = CountKind(app->m_objects, kKindFlagPlanted);
            if (static_cast<int>(app->m_vars[kVarLevel]) != level) {
                result.flagsPlanted += plantedBefore;
                ++result.levelsWon;
                level = static_cast<int>(app->m_vars[kVarLevel]);
                framesInLevel = 0;
                plantedBefore = 0;
                if (result.levelsWon >= levels) break;
            } else {
                plantedBefore = planted;
            }
            if (framesInLevel > kFramesPerLevel) {
                result.stuck = true;
                break;
            }
        }
        result.flagsPlanted += plantedBefore;
        result.score = app->m_score;
        // A game that ended on its own hands over to the menu by itself.
        for (int guard = 0; result.gameOver && app->m_gameState != kStateMenu && guard < 10; ++guard) host->Frame();
        app->m_autoplay = 0;
        app->m_gameState = kStateMenu;
        return result;
    }
};

// The sanitizer build plays fewer seeds (TOLVANE_AUTOPLAY_SEEDS); the rates scale with them.
int seed_count() {
    const char* text = std::getenv("TOLVANE_AUTOPLAY_SEEDS");
    const int n = text ? std::atoi(text) : 10;
    return n < 1 ? 1 : n > 10 ? 10 : n;
}

// Before state changes were compared a frame took one call per record; before the cave's sheets
// shared a surface, one per switch between rocks and sprites along each row.
constexpr int kFrameCallsMost = 25;
constexpr int kLosingHardSeed = 808;  // the autoplayer loses this game on Hard
constexpr int kSeeds[10] = {101, 202, 303, 404, 505, 606, 707, 808, 909, 1010};

// Each game plays up to three levels; the needs are games out of ten, 0 where only reported.
constexpr int kLevelsPlayed = 3;
struct RateCase {
    const char* name;
    int difficulty;
    int needFirst;  // games that must win level 1
    int needAll;    // games that must win all three levels
};
const RateCase kRates[] = {
    {"Easy", 1, 8, 7},
    {"Normal", 2, 6, 0},
    {"Hard", 3, 0, 0},
};

TEST_F(Autoplay, WinsLevelsAtTheStatedRates) {
    const int seeds = seed_count();
    for (const RateCase& rate : kRates) {
        int wonAll = 0, wonFirst = 0, levels = 0, flags = 0, overs = 0, stuck = 0;
        for (int i = 0; i < seeds; ++i) {
            const GameResult game = PlayGame(kSeeds[i], rate.difficulty, kLevelsPlayed);
            wonAll += game.levelsWon >= kLevelsPlayed;
            wonFirst += game.levelsWon >= 1;
            levels += game.levelsWon;
            flags += game.flagsPlanted;
            overs += game.gameOver;
            stuck += game.stuck;
            std::printf("%s seed %d: levels %d, flags %d, score %d, %s\n", rate.name, kSeeds[i], game.levelsWon,
                        game.flagsPlanted, game.score, game.gameOver ? "game over" : game.stuck ? "stuck" : "played out");
        }
        std::printf("%s: level 1 won %d/%d, %d levels won %d/%d, levels %d, flags %d, game overs %d, stuck %d\n",
                    rate.name, wonFirst, seeds, kLevelsPlayed, wonAll, seeds, levels, flags, overs, stuck);
        EXPECT_EQ(stuck, 0) << rate.name << ": every level can be won";
        EXPECT_GE(wonFirst * 10, rate.needFirst * seeds) << rate.name << ": level 1";
        EXPECT_GE(wonAll * 10, rate.needAll * seeds) << rate.name << ": three levels";
    }
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameGame) {
    const GameResult first = PlayGame(4242, 2, 1);
    const GameResult second = PlayGame(4242, 2, 1);
    EXPECT_EQ(first.score, second.score);
    EXPECT_EQ(first.levelsWon, second.levelsWon);
    EXPECT_EQ(first.flagsPlanted, second.flagsPlanted);
}

TEST_F(Autoplay, ALostGameEndsThroughGameOverAndEntersItsScore) {
    for (int i = 0; i < kRecentBase + 3 * kScoreTableSize; ++i) app->m_scores[i] = 0;
    host->savedState = String();  // nor has another copy of the game stored any
    const int savesBefore = host->saves;
    const GameResult game = PlayGame(kLosingHardSeed, 3, 1);
    ASSERT_TRUE(game.gameOver);
    ASSERT_GT(game.score, 0);
    EXPECT_EQ(app->m_scores[kScoreTableSize * 2], game.score) << "Hard's top table";
    EXPECT_EQ(app->m_scores[kRecentBase + kScoreTableSize * 2], game.score) << "Hard's recent list";
    EXPECT_GT(host->saves, savesBefore) << "the tables are stored";
}

// The pause menu is the player's: while it shows, the autoplayer holds nothing, so the keys
// that resume work and the column stands still.
TEST_F(Autoplay, LetsGoOfTheControlsWhilePaused) {
    host->StartAutoplayedGame(2, 101);
    host->Frames(400);
    ASSERT_EQ(app->m_gameState, kStatePlay);
    host->KeyDown(kKeyEscape);
    host->Frame();
    host->KeyUp(kKeyEscape);
    host->Frames(30);
    ASSERT_EQ(app->m_paused, 1);
    EXPECT_EQ(app->p_StickX(0, 0), 0);
    EXPECT_EQ(app->p_StickY(0, 0), 0);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 1, 0), 0);
    host->KeyDown(kKeyEscape);
    host->Frame();
    host->KeyUp(kKeyEscape);
    host->Frames(20);
    EXPECT_EQ(app->m_paused, 0) << "back resumes the game";
    app->m_autoplay = 0;
    app->m_gameState = kStateMenu;
}

// The way to a flag across a cave with no rock is found a bounded number of cells an update:
// the column waits until the field reaches it, then heads for the flag, and a flag moved
// elsewhere begins the field afresh.
TEST_F(Autoplay, GrowsTheWayToAFarFlagABoundedPieceAnUpdate) {
    OpenCave();
    PlaceColumn(kCellWidth * 64.0f, kCellHeight * 60.0f);
    float* flag = Object(0);
    struct Case {
        int column, row;
        float signX, signY;  // where the stick must point once the way is known
    };
    for (const Case& far : {Case{115, 115, 1, 1}, Case{12, 12, -1, -1}}) {
        flag[kObjKind] = kKindFlag;
        flag[kObjX] = static_cast<float>(kCellWidth * far.column);
        flag[kObjY] = static_cast<float>(kCellHeight * far.row);
        app->m_autoplay = 1;
        int updates = 0;
        do {
            const int grownBefore = app->m_autoHead;
            app->AutoplayUpdate();
            ++updates;
            ASSERT_LE(app->m_autoHead - (updates == 1 ? 0 : grownBefore), 512) << "cells grown in one update";
        } while (app->m_autoStickX == 0 && app->m_autoStickY == 0 && updates < 100);
        EXPECT_GT(updates, 1) << "the far flag is not found in one update";
        EXPECT_LE(updates, 108 * 108 / 512 + 1) << "the field covers the open ground in time";
        EXPECT_TRUE(app->m_autoStickX * far.signX >= 0 && app->m_autoStickY * far.signY >= 0)
            << "heads for the flag at " << far.column << "," << far.row;
        EXPECT_NE(app->m_autoStickX * far.signX + app->m_autoStickY * far.signY, 0);
    }
    app->m_autoplay = 0;
}

// The renderer's draw calls for one frame, rendered without a GPU.
int draw_calls(HeadlessGameHost* host) {
    const bool gpu = kv_graphics_device->gpuEnabled;
    kv_graphics_device->gpuEnabled = false;
    host->Render();
    kv_graphics_device->gpuEnabled = gpu;
    return kv_graphics_device->lastFrame.drawCalls;
}

// A state change breaks a batch only when the state really changes, and the cave's rocks and
// sprites come from one surface: a menu frame and a frame of busy autoplayed play each take a
// few draw calls, not one per record or per row.
TEST_F(Autoplay, FramesDrawInFewCalls) {
    app->m_gameState = kStateMenu;
    host->Frames(60);
    const int menuCalls = draw_calls(host);
    const int menuRecords = app->m_drawCount / kDrawRecordSize;
    host->StartAutoplayedGame(2, kSeeds[0]);
    host->Frames(900);
    ASSERT_EQ(app->m_gameState, kStatePlay);
    const int playCalls = draw_calls(host);
    const int playRecords = app->m_drawCount / kDrawRecordSize;
    app->m_autoplay = 0;
    app->m_gameState = kStateMenu;
    std::printf("draw calls: menu %d for %d records, play %d for %d records\n", menuCalls, menuRecords, playCalls,
                playRecords);
    EXPECT_LE(menuCalls, kFrameCallsMost);
    EXPECT_LE(playCalls, kFrameCallsMost);
}

// The attract mode: the menu left alone for half a minute starts a demo game.
class Attract : public Autoplay {
protected:
    void SetUp() override {
        Autoplay::SetUp();
        app->m_gameState = kStateMenu;
        app->m_optionsOpen = app->m_optionsRequest = app->m_sidePanelOpen = 0;
        app->m_menuRow = 2;  // Hard
        host->Frame();
        app->m_idleFrames = 0;
        for (int i = 0; i < kRecentBase + 3 * kScoreTableSize; ++i) app->m_scores[i] = 0;
        host->files.clear();  // no kept run: the autoplayer plays the demo
    }
    void TearDown() override {
        app->m_demo = app->m_autoplay = 0;
        app->m_gameState = kStateMenu;
        host->ReleaseKeys();
        host->Frame();
    }
    // Idle updates until the demo's game is running past its intro.
    void StartDemo() {
        host->Frames(kIdleFrames);
        ASSERT_EQ(app->m_demo, 1);
        host->Frames(150);
        ASSERT_EQ(app->m_gameState, kStatePlay);
    }
    static constexpr int kIdleFrames = 30 * 60;
};

TEST_F(Attract, HalfAMinuteIdleOnTheMenuStartsADemoAtTheSelectedDifficulty) {
    host->Frames(kIdleFrames - 2);
    EXPECT_EQ(app->m_demo, 0);
    host->KeyDown(kKeyDown);  // any input starts the count again
    host->Frame();
    host->KeyUp(kKeyDown);
    app->m_menuRow = 2;
    host->Frames(kIdleFrames - 2);
    EXPECT_EQ(app->m_demo, 0) << "the press restarted the count";
    host->Frames(2);
    EXPECT_EQ(app->m_demo, 1);
    EXPECT_EQ(app->m_autoplay, 1);
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStatePlay);
    EXPECT_EQ(app->m_difficulty, 3);
}

TEST_F(Attract, NoDemoStartsWhileAPanelOrBoxIsOpen) {
    for (int* open : {&app->m_optionsRequest, &app->m_sidePanelOpen}) {
        *open = 1;
        host->Frames(kIdleFrames + 10);
        EXPECT_EQ(app->m_demo, 0);
        *open = 0;
        host->Frames(30);
    }
}

TEST_F(Attract, NoDemoStartsWhileTheWindowIsAwayAndTheCountStartsOnReturn) {
    host->SuspendGame();
    host->Frames(kIdleFrames + 10);
    EXPECT_EQ(app->m_demo, 0);
    host->ResumeGame();
    host->Frames(kIdleFrames - 1);
    EXPECT_EQ(app->m_demo, 0);
    host->Frame();
    EXPECT_EQ(app->m_demo, 1);
}

// A key ends the demo and the menu comes back (the presses below): the line says no more.
TEST_F(Attract, TheDemoBlinksALineSayingAnyKeyEndsIt) {
    StartDemo();
    int shown = 0, hidden = 0;
    for (int i = 0; i < 60; ++i) {
        host->Frame();
        EXPECT_EQ(DrawnText().find("TOPLAY"), std::string::npos) << "a key does not start a game";
        (DrawnText().find("DEMO-PRESSANYKEY") != std::string::npos ? shown : hidden) += 1;
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
}

// Each input that ends the demo, and the menu action that same press must not also take.
struct EndingPress {
    const char* what;
    bool mouse;
    int key;
};
const EndingPress kEndingPresses[] = {
    {"Enter, which would start a game", false, kKeyEnter},
    {"Escape, which would quit", false, kKeyEscape},
    {"a letter", false, 'Q'},
    {"a pad button", false, 256},
    {"a click", true, 0},
};

TEST_F(Attract, AnyPressEndsTheDemoIntoTheMenuAndDoesNothingThere) {
    for (const EndingPress& press : kEndingPresses) {
        StartDemo();
        if (press.mouse) {
            host->MouseDown(320, 240);
        } else {
            host->KeyDown(press.key);
        }
        host->Frame();
        EXPECT_EQ(app->m_demo, 0) << press.what;
        EXPECT_EQ(app->m_autoplay, 0) << press.what;
        EXPECT_EQ(app->m_gameState, kStateMenu) << press.what;
        host->Frames(5);
        host->ReleaseKeys();
        host->Frames(5);
        EXPECT_EQ(app->m_gameState, kStateMenu) << press.what << " did not act in the menu";
        EXPECT_EQ(app->m_scores[kRecentBase + 2 * kScoreTableSize], 0) << press.what << ": no score";
    }
}

TEST_F(Attract, WindowKeysLeaveTheDemoRunning) {
    StartDemo();
    for (int key : {112, 113, 122}) {  // F1, F2, F11
        host->KeyDown(key);
        host->Frame();
        host->KeyUp(key);
        EXPECT_EQ(app->m_demo, 1) << key;
    }
}

TEST_F(Attract, ADemoThatEndsByItselfRecordsNothingAndTheCountRestarts) {
    StartDemo();
    const int savesBefore = host->saves;
    app->m_score = 1234;
    app->m_vars[kVarSoldiers] = 0;
    for (int guard = 0; app->m_demo == 1 && guard < 600; ++guard) host->Frame();
    EXPECT_EQ(app->m_demo, 0);
    EXPECT_EQ(app->m_gameState, kStateMenu);
    for (int i = 0; i < kRecentBase + 3 * kScoreTableSize; ++i) EXPECT_EQ(app->m_scores[i], 0) << "entry " << i;
    EXPECT_EQ(host->saves, savesBefore) << "a demo writes no state";
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageAttract) << "the cycle's how-to-play page follows the demo";
    host->Frames(8 * 60 - 1);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageAttract) << "for eight seconds";
    EXPECT_NE(DrawnText().find("HOWTOPLAY"), std::string::npos);
    host->Frame();
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone);
    host->Frames(kIdleFrames - 10);
    EXPECT_EQ(app->m_demo, 0) << "the idle count started again at the menu";
    host->Frames(20);
    EXPECT_EQ(app->m_demo, 1);
}

TEST_F(Attract, AKeyClosesTheCyclesPageAndChoosesNothingOnTheMenu) {
    StartDemo();
    app->m_vars[kVarSoldiers] = 0;
    for (int guard = 0; app->m_demo == 1 && guard < 600; ++guard) host->Frame();
    ASSERT_EQ(app->m_howToPlay, c_MyApp::kPageAttract);
    host->Frames(30);
    host->KeyDown(kKeyEnter);
    host->Frame();
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone);
    host->Frames(5);
    host->KeyUp(kKeyEnter);
    host->Frames(5);
    EXPECT_EQ(app->m_gameState, kStateMenu) << "the press started no game";
    EXPECT_EQ(app->m_demo, 0);
}

}  // namespace
