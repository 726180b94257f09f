// Replays: the reader refusing damaged, cut, foreign and newer files with its one line; games
// played by the autoplayer on every difficulty recorded, written to a file and played again
// from it in a fresh program, equal at every level's end and at the end; a game with pauses,
// the options, a resize and a lost focus in the middle; and a drifting replay stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/globals.h"
#include "host/keys.h"
#include "support/scratch.h"
#include "test_host.h"

namespace {

constexpr int kMostFrames = 24000;  // a game still running then is left from the pause menu
constexpr int kLevelsPlayed = 3;    // or once its third level has begun

// Plays one autoplayed game to its end on the running program; `middle` runs once, after
// `at` frames, for what a player does between the steps.
template <typename Middle>
void play_to_end(HeadlessGameHost& host, int difficulty, int seed, int at, Middle middle) {
    c_MyApp* app = host.app;
    host.StartAutoplayedGame(difficulty, seed);
    for (int frames = 1; app->m_gameState == kStatePlay; ++frames) {
        if (frames == at) middle();
        const bool long_enough = frames > kMostFrames || static_cast<int>(app->m_vars[kVarLevel]) > kLevelsPlayed;
        if (long_enough && app->m_gameOverTimer == 0) {
            app->m_gameOverTimer = 1;  // as the pause menu's leave does
            app->m_quitGame = -1;
        }
        host.Frame();
    }
    while (app->m_gameState != kStateMenu) host.Frame();
    app->m_autoplay = 0;
}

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

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Watched {
    bool read = false;
    bool drifted = false;
    int levelsEqual = 0;  // level records matched: every level's end and the game's end
};

// A fresh program watches the file to its end.
Watched watch_in_fresh_program(HeadlessGameHost& host, const std::string& path) {
    Watched watched;
    c_MyApp* app = host.Restart();
    host.FinishLoading();
    const std::vector<unsigned char> bytes = read_file(path);
    watched.read = app->m_replay.Read(bytes.data(), bytes.size()) == nullptr;
    if (!watched.read) return watched;
    app->StartReplay(0);
    for (int guard = 0; app->m_replayMode == c_MyApp::kReplayPlaying && guard < 4 * kMostFrames; ++guard) host.Frame();
    watched.drifted = app->m_replayDrift != 0;
    watched.levelsEqual = app->m_replayLevel;
    return watched;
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
    const int top = kScoreTableSize;  // Normal's table
    app->m_scores[top] = 1000000000;
    for (int rank = 2; rank <= kScoreTableSize; ++rank) {
        app->m_scores[top + rank - 1] = 11 - rank;
        host->files["replay-2-" + std::string(rank < 10 ? "0" : "") + std::to_string(rank) + ".tolvane"] = {
            static_cast<unsigned char>(rank)};
    }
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
        const std::string name = "replay-2-" + std::string(rank < 10 ? "0" : "") + std::to_string(rank) + ".tolvane";
        EXPECT_EQ(host->files[name], std::vector<unsigned char>{static_cast<unsigned char>(rank - 1)}) << name;
    }
}

TEST_F(Replays, ATopTenGameWithoutARecordingTakesItsPlaceAndLeavesNoStaleRunThere) {
    c_MyApp* app = host->app;
    const int top = kScoreTableSize;
    app->m_scores[top] = 1000000000;
    for (int rank = 2; rank <= kScoreTableSize; ++rank) {
        app->m_scores[top + rank - 1] = 11 - rank;
        host->files["replay-2-" + std::string(rank < 10 ? "0" : "") + std::to_string(rank) + ".tolvane"] = {
            static_cast<unsigned char>(rank)};
    }
    // As when the game outgrows the buffer: the recording stops and the game goes on.
    play_to_end(*host, 2, 31337, 100, [&] { app->m_replayMode = c_MyApp::kReplayOff; });
    EXPECT_EQ(host->files.count("replay-2-02.tolvane"), 0u);
    EXPECT_EQ(host->files["replay-2-03.tolvane"], std::vector<unsigned char>{2});
    EXPECT_EQ(host->files["replay-2-10.tolvane"], std::vector<unsigned char>{9});
}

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
