// Replays: the reader refusing damaged, cut, foreign and newer files with its one line; games
// played by the autoplayer on every difficulty recorded, written to a file and played again
// from it in a fresh program, equal at every level's end and at the end; a game with pauses,
// the options, a resize and a lost focus in the middle; a run watched in other window shapes
// with its column where live play keeps it; the run of a game ended with F4; a drifting replay
// stopped; and the kept runs' files, their marks and attract mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/globals.h"
#include "host/keys.h"
#include "replay_support.h"
#include "runtime/errors.h"
#include "support/scratch.h"

namespace {

std::vector<unsigned char> recorded_file(c_MyApp* app) {
    EXPECT_EQ(app->m_replayMode, c_MyApp::kReplayRecorded);
    std::vector<unsigned char> bytes;
    app->m_replay.Write(&bytes);
    return bytes;
}

// The files go to a scratch folder of the test program's, removed when the program ends.
std::string write_file(const std::vector<unsigned char>& bytes, const std::string& name) {
    static const struct Scratch {
        std::string path = make_scratch_folder("tolvane-replays");
        ~Scratch() { std::filesystem::remove_all(path); }
    } folder;
    const std::string path = folder.path + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The file's closing checksum made right after a test has changed a byte on purpose, so only
// the content is wrong.
void reseal(std::vector<unsigned char>& bytes) {
    const uint32_t c = replay_file_checksum(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<unsigned char>(c >> (8 * i));
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        host->Restart();
        host->FinishLoading();
    }
    // Normal's table as stored, an unbeatable first score and 9 down to 1 below it, with a
    // one-byte stand-in run beside each of ranks 2 to 10 that holds its rank.
    void StoreNormalTableWithRuns() {
        c_MyApp* app = host->app;
        app->m_scores[kScoreTableSize] = 1000000000;
        for (int rank = 2; rank <= kScoreTableSize; ++rank) app->m_scores[kScoreTableSize + rank - 1] = 11 - rank;
        app->p_Save();
        for (int rank = 2; rank <= kScoreTableSize; ++rank) host->files[kept_replay_name(2, rank)] = {static_cast<unsigned char>(rank)};
    }
    HeadlessGameHost* host = nullptr;
};

TEST_F(Replays, EveryRecordedGameReplaysExactlyFromItsFileInAFreshProgram) {
    struct Row {
        int seed, difficulty, levels, score;
        double minutes;
        size_t bytes;
        bool equal;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 20; ++i) {
        const int seed = 1000 + 97 * i, difficulty = 1 + i % 3;
        play_to_end(*host, difficulty, seed, -1, [] {});
        const std::vector<unsigned char> bytes = recorded_file(host->app);
        const Replay& replay = host->app->m_replay;
        Row row{seed, difficulty, replay.LevelCount(), replay.Score(), replay.Steps() / 3600.0, bytes.size(), false};
        const Watched watched = watch_in_fresh_program(*host, write_file(bytes, "game" + std::to_string(seed)));
        row.equal = watched.read && !watched.drifted && watched.levelsEqual == row.levels;
        rows.push_back(row);
        EXPECT_TRUE(row.equal) << "seed " << seed << " difficulty " << difficulty;
        host->Restart();
        host->FinishLoading();
    }
    std::vector<double> perMinute;
    std::printf("%6s %10s %6s %7s %7s %7s %s\n", "seed", "difficulty", "levels", "score", "minutes", "bytes", "replay");
    for (const Row& row : rows) {
        std::printf("%6d %10d %6d %7d %7.2f %7zu %s\n", row.seed, row.difficulty, row.levels, row.score, row.minutes,
                    row.bytes, row.equal ? "equal" : "UNEQUAL");
        perMinute.push_back(row.bytes / row.minutes);
    }
    std::sort(perMinute.begin(), perMinute.end());
    std::printf("bytes per minute of play: median %.0f, largest %.0f\n", perMinute[perMinute.size() / 2], perMinute.back());
    // Ten minutes within 32 KB.
    EXPECT_LT(perMinute.back() * 10, 32 * 1024);
}

// Recorded by the Linux build (one with pauses, the options, a resize and a lost focus in it):
// every build plays them to their end with each level's sum equal, so replays travel.
TEST_F(Replays, RunsRecordedOnLinuxReplayExactlyInThisBuild) {
    struct RecordedRun {
        const char* file;
        int levels;
    };
    for (const RecordedRun& run : {RecordedRun{"normal-linux.tolvane", 4}, RecordedRun{"hard-linux.tolvane", 1}}) {
        const Watched watched = watch_in_fresh_program(*host, std::string(TOLVANE_RECORDED_REPLAYS) + "/" + run.file);
        EXPECT_TRUE(watched.read) << run.file;
        EXPECT_FALSE(watched.drifted) << run.file;
        EXPECT_EQ(watched.levelsEqual, run.levels) << run.file;
    }
}

TEST_F(Replays, PausesOptionsAResizeAndALostFocusDoNotChangeTheReplay) {
    c_MyApp* app = host->app;
    play_to_end(*host, 2, 4242, 3000, [&] {
        // Paused as the pause control does it (the autoplayer's held fire keeps the key latch).
        app->m_paused = 1;
        app->m_pauseSel = 1;
        host->Frames(30);
        app->m_optionsOpen = 1;  // the pause menu's cog
        host->Frames(40);
        app->m_optionsOpen = 0;
        host->Frames(40);
        host->width = 1280;  // the window resized: the banks reload and the screen is wider
        host->height = 720;
        host->Render();
        host->FinishLoading();
        host->SuspendGame();
        host->Frames(20);
        host->ResumeGame();
        host->Frames(5);
        app->m_paused = 0;  // resume
        app->m_keyLatch = 1;
        host->Frame();
        EXPECT_EQ(app->m_paused, 0);
    });
    const std::vector<unsigned char> bytes = recorded_file(app);
    const int levels = app->m_replay.LevelCount();
    host->width = 640;
    host->height = 480;
    const Watched watched = watch_in_fresh_program(*host, write_file(bytes, "interrupted"));
    EXPECT_TRUE(watched.read);
    EXPECT_FALSE(watched.drifted);
    EXPECT_EQ(watched.levelsEqual, levels);
}

// Where the column stands against the middle of the view in each frame of play a watched run
// draws, and in how many of them the leader is drawn right there.
struct ColumnInView {
    std::vector<float> x, y;
    int leaderDrawn = 0;
    float lastX = 0, lastY = 0;  // where the column stood when the frame began
};

void look_at_column(const c_MyApp* app, ColumnInView& seen) {
    const float lastX = seen.lastX, lastY = seen.lastY;
    seen.lastX = app->m_vars[kVarPlayerX];
    seen.lastY = app->m_vars[kVarPlayerY];
    const bool played = app->m_gameState == kStatePlay && (app->m_introTimer == 0 || app->m_introTimer > 90);
    if (!played || app->m_vars[kVarSoldiers] < 1) return;
    // The column is drawn before it moves in the frame.
    const float x = app->ScreenX(lastX), y = app->ScreenY(lastY);
    seen.x.push_back(x - kv_Tol_jscrw * 0.5f);
    seen.y.push_back(y - kv_Tol_jscrh * 0.5f);
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        if (r[kDrawKind] == float(kImgPlayer) && r[kDrawX] == x && r[kDrawY] == y) {
            ++seen.leaderDrawn;
            break;
        }
    }
}

// Live play's camera trails the column by the same amount on every screen, so a run watched in
// any window shape must show the column where the recording's own screen showed it, measured
// from the view's middle, while the game underneath replays exactly.
TEST_F(Replays, AReplayWatchedInAnotherWindowShapeCentresTheColumnAsLivePlayDoes) {
    struct Shape {
        int w, h;
    };
    const Shape watchedAt[] = {{640, 480}, {1280, 720}, {1920, 1080}, {480, 640}};
    for (const Shape recordedAt : {Shape{640, 480}, Shape{1280, 720}}) {
        host->width = recordedAt.w;
        host->height = recordedAt.h;
        host->Restart();
        host->Render();
        host->FinishLoading();
        play_to_end(*host, 2, 5150, -1, [] {});
        const int levels = host->app->m_replay.LevelCount();
        const std::string path = write_file(recorded_file(host->app), "shape" + std::to_string(recordedAt.w));
        ColumnInView recorded;
        host->width = recordedAt.w;
        host->height = recordedAt.h;
        const Watched own = watch_in_fresh_program(*host, path, [&](c_MyApp* app) { look_at_column(app, recorded); });
        ASSERT_TRUE(own.read && !own.drifted && own.levelsEqual == levels);
        ASSERT_GT(recorded.x.size(), 1000u);
        for (const Shape shape : watchedAt) {
            const std::string name = std::to_string(recordedAt.w) + "x" + std::to_string(recordedAt.h) + " watched at " +
                                     std::to_string(shape.w) + "x" + std::to_string(shape.h);
            host->width = shape.w;
            host->height = shape.h;
            ColumnInView seen;
            const Watched watched = watch_in_fresh_program(*host, path, [&](c_MyApp* app) { look_at_column(app, seen); });
            EXPECT_TRUE(watched.read) << name;
            EXPECT_FALSE(watched.drifted) << name;
            EXPECT_EQ(watched.levelsEqual, levels) << name;
            ASSERT_EQ(seen.x.size(), recorded.x.size()) << name;
            float worst = 0;
            for (size_t i = 0; i < seen.x.size(); ++i) {
                worst = std::max({worst, std::fabs(seen.x[i] - recorded.x[i]), std::fabs(seen.y[i] - recorded.y[i])});
            }
            EXPECT_LT(worst, 0.05f) << name << ": pixels the column stands away from where live play keeps it";
            EXPECT_GT(seen.leaderDrawn, static_cast<int>(seen.x.size()) * 9 / 10) << name << ": the leader drawn there";
        }
    }
    host->width = 640;
    host->height = 480;
}

TEST_F(Replays, AReplayThatLeavesItsGameStopsAtThatLevel) {
    play_to_end(*host, 1, 777, -1, [] {});
    std::vector<unsigned char> bytes = recorded_file(host->app);
    ASSERT_GE(host->app->m_replay.LevelCount(), 2);
    // The first level's recorded sum: header 40 bytes, then seed, end step, score, sum.
    bytes[40 + 12] ^= 1;
    reseal(bytes);
    const Watched watched = watch_in_fresh_program(*host, write_file(bytes, "drifted"));
    EXPECT_TRUE(watched.read);
    EXPECT_TRUE(watched.drifted);
    EXPECT_EQ(watched.levelsEqual, 0);
    EXPECT_EQ(host->app->m_gameState, kStateMenu) << "back on the menu";
}

TEST_F(Replays, TheReaderRefusesBadFilesWithOneLineAndKeepsTheReplayItHas) {
    play_to_end(*host, 3, 99, -1, [] {});
    const std::vector<unsigned char> good = recorded_file(host->app);
    auto changed = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    struct RefusalCase {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* line;
    };
    const RefusalCase cases[] = {
        {"empty", {}, "it is not a Tolvane replay"},
        {"foreign", changed([](auto& b) { b[0] = 'X'; }), "it is not a Tolvane replay"},
        {"header cut", changed([](auto& b) { b.resize(20); }), "it is cut short"},
        {"data cut", changed([](auto& b) { b.resize(b.size() - 5); }), "it is cut short"},
        {"longer", changed([](auto& b) { b.push_back(0); }), "it is damaged"},
        {"byte flipped", changed([](auto& b) { b[b.size() / 2] ^= 0x10; }), "it is damaged (its checksum does not match)"},
        {"newer format", changed([](auto& b) { b[4] = 2; }), "it was recorded by a newer version of Tolvane"},
        {"no difficulty", changed([](auto& b) { b[22] = 0; reseal(b); }), "it is damaged"},
        {"huge level count", changed([](auto& b) { b[34] = 0xFF; b[35] = 0xFF; reseal(b); }), "it is damaged"},
    };
    Replay replay;
    ASSERT_EQ(replay.Read(good.data(), good.size()), nullptr);
    for (const RefusalCase& c : cases) {
        const char* line = replay.Read(c.bytes.data(), c.bytes.size());
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_STREQ(line, c.line) << c.what;
        std::vector<unsigned char> kept;
        replay.Write(&kept);
        EXPECT_EQ(kept, good) << c.what << ": the replay read before is whole";
    }
}

TEST_F(Replays, ATopTenGameKeepsItsRunAndTheRunsBelowMoveDownOneRank) {
    c_MyApp* app = host->app;
    const int top = kScoreTableSize;
    StoreNormalTableWithRuns();
    play_to_end(*host, 2, 31337, -1, [] {});
    const int score = app->m_replay.Score();
    ASSERT_GT(score, 9);
    EXPECT_EQ(app->m_scores[top + 1], score);
    EXPECT_EQ(host->files.count("replay-2-01.tolvane"), 0u);
    const std::vector<unsigned char>& kept = host->files["replay-2-02.tolvane"];
    Replay replay;
    ASSERT_EQ(replay.Read(kept.data(), kept.size()), nullptr);
    EXPECT_EQ(replay.Score(), score);
    for (int rank = 3; rank <= kScoreTableSize; ++rank) {
        const std::string name = kept_replay_name(2, rank);
        EXPECT_EQ(host->files[name], std::vector<unsigned char>{static_cast<unsigned char>(rank - 1)}) << name;
    }
}

TEST_F(Replays, ATopTenGameWithoutARecordingTakesItsPlaceAndLeavesNoStaleRunThere) {
    c_MyApp* app = host->app;
    StoreNormalTableWithRuns();
    // As when the game outgrows the buffer: the recording stops and the game goes on.
    play_to_end(*host, 2, 31337, 100, [&] { app->m_replayMode = c_MyApp::kReplayOff; });
    EXPECT_EQ(host->files.count("replay-2-02.tolvane"), 0u);
    EXPECT_EQ(host->files["replay-2-03.tolvane"], std::vector<unsigned char>{2});
    EXPECT_EQ(host->files["replay-2-10.tolvane"], std::vector<unsigned char>{9});
}

// Where a child program that quits leaves the best run kept for Normal, for its parent to watch.
std::string quit_run_path() { return ::testing::TempDir() + "tolvane-quit-run.tolvane"; }

void write_kept_run() {
    const auto& files = HeadlessGameHost::Start().files;
    const auto kept = files.find("replay-2-01.tolvane");
    if (kept == files.end()) return;
    std::ofstream(quit_run_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(kept->second.data()), static_cast<std::streamsize>(kept->second.size()));
}

// Quitting the program in the middle of a game enters its score and keeps its run, which plays
// to the step before the quit and is equal there. The key: F4, or the window's close button.
class QuitInAGame : public Replays, public ::testing::WithParamInterface<int> {};

TEST_P(QuitInAGame, KeepsTheGamesRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::remove(quit_run_path().c_str());
    EXPECT_EXIT(
        {
            kvAddOrderlyExitStep(write_kept_run);
            host->StartAutoplayedGame(2, 6060);
            host->Frames(2500);
            if (host->app->m_gameState != kStatePlay || host->app->m_score <= 0) _exit(4);
            host->KeyDown(GetParam());
            host->Frame();
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<unsigned char> bytes = read_file(quit_run_path());
    std::remove(quit_run_path().c_str());
    Replay run;
    ASSERT_EQ(run.Read(bytes.data(), bytes.size()), nullptr) << "the run was kept";
    EXPECT_GT(run.Score(), 0);
    EXPECT_GE(run.Steps(), 2400u) << "to the quit";
    const Watched watched = watch_in_fresh_program(*host, write_file(bytes, "quit"));
    EXPECT_TRUE(watched.read);
    EXPECT_FALSE(watched.drifted);
    EXPECT_EQ(watched.levelsEqual, run.LevelCount()) << "every level equal, the last one at the quit";
}

INSTANTIATE_TEST_SUITE_P(F4AndTheCloseButton, QuitInAGame, ::testing::Values(kKeyF4, kKeyClose));

TEST_F(Replays, AttractModePlaysTheBestKeptRunAndTheMenuMarksIt) {
    c_MyApp* app = host->app;
    play_to_end(*host, 2, 2024, -1, [] {});
    ASSERT_GT(app->m_scores[kScoreTableSize], 0) << "the game is Normal's best";
    ASSERT_EQ(host->files.count("replay-2-01.tolvane"), 1u);
    app->m_menuRow = 1;
    host->Frames(60);  // the menu has slid in
    EXPECT_EQ(app->m_kept[1] & (1 << 1), 1 << 1) << "the panel marks the best score";
    EXPECT_EQ(app->m_kept[1] & ~(1 << 1), 0);
    host->Frames(30 * 60);
    EXPECT_EQ(app->m_demo, 2);
    EXPECT_EQ(app->m_replayMode, c_MyApp::kReplayPlaying);
    EXPECT_EQ(app->m_replayRank, 1);
    host->Frames(200);
    EXPECT_EQ(app->m_gameState, kStatePlay);
    EXPECT_EQ(app->m_autoplay, 0) << "the run's own input plays";
}

TEST(ReplayCoding, StepsComeBackAsTheyWentIn) {
    Replay replay;
    replay.Begin(2, "1.0.0");
    std::vector<PlayInput> steps;
    for (int i = 0; i < 3000; ++i) {
        PlayInput in;
        in.bits = (i / 40) % 3 == 0 ? PlayInput::kFire | PlayInput::kLeft : 0;
        in.stickX = (i / 100) % 2 ? 12.0f / kStickSteps : -1.0f;
        in.stickY = i % 7 == 0 ? 0.5f : -3.0f / kStickSteps;
        in.pointerX = 100 + (i / 3) % 50;
        in.pointerY = -20 + i % 11;
        in.viewW = i < 1500 ? 640.0f : 853.3333f;
        in.viewH = 480;
        in.quit = i == 2500;
        steps.push_back(in);
        ASSERT_TRUE(replay.Step(in));
    }
    replay.LevelStart(5);
    replay.Rewind();
    for (int i = 0; i < 3000; ++i) {
        const PlayInput out = replay.Next();
        ASSERT_EQ(out.bits, steps[i].bits) << i;
        ASSERT_EQ(std::memcmp(&out.stickX, &steps[i].stickX, sizeof(float)), 0) << i;
        ASSERT_EQ(std::memcmp(&out.stickY, &steps[i].stickY, sizeof(float)), 0) << i;
        ASSERT_EQ(out.pointerX, steps[i].pointerX) << i;
        ASSERT_EQ(out.pointerY, steps[i].pointerY) << i;
        ASSERT_EQ(out.viewW, steps[i].viewW) << i;
        ASSERT_EQ(out.quit, steps[i].quit) << i;
    }
}

// Moves between the far ends of the pointer's range wrap around in the coding and come back
// exactly; a damaged file's moves wrap the same way instead of overflowing.
TEST(ReplayCoding, PointerMovesOfAnySizeComeBackExactly) {
    const int positions[] = {0, INT_MAX, INT_MIN, -1, INT_MIN, INT_MAX, 7};
    const int count = static_cast<int>(std::size(positions));
    Replay replay;
    replay.Begin(2, "1.0.0");
    for (int i = 0; i < count; ++i) {
        PlayInput in;
        in.pointerX = positions[i];
        in.pointerY = positions[count - 1 - i];
        ASSERT_TRUE(replay.Step(in));
    }
    replay.Rewind();
    for (int i = 0; i < count; ++i) {
        const PlayInput out = replay.Next();
        EXPECT_EQ(out.pointerX, positions[i]) << i;
        EXPECT_EQ(out.pointerY, positions[count - 1 - i]) << i;
    }
}

TEST(ReplayCoding, AGameLongerThanTheBufferStopsRecording) {
    Replay replay;
    replay.Begin(1, "1.0.0");
    replay.LevelStart(1);
    int recorded = 0;
    for (int i = 0; i < kReplayCapacity; ++i) {
        PlayInput in;
        in.pointerX = i % 2 ? 1000 : -1000;  // three bytes a step and more
        if (!replay.Step(in)) break;
        ++recorded;
    }
    EXPECT_TRUE(replay.Full());
    EXPECT_LT(recorded, kReplayCapacity);
    EXPECT_LE(replay.DataBytes(), static_cast<size_t>(kReplayCapacity));
}

}  // namespace
