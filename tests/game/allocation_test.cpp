// Play allocates nothing once it has warmed up: autoplayed games counted frame by frame through
// level intros, play, level changes, badge banners, the score counting up and the rank on the
// game-over panel, for the collector's objects and for malloc alike.
#include <gtest/gtest.h>

#include <string>

#include "allocation_count.h"
#include "game/globals.h"
#include "runtime/gc.h"
#include "test_host.h"

namespace {

constexpr int kSoundOff = 0;

class Allocations : public ::testing::Test {
protected:
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
    std::string allocating;  // "state@frame" for each frame that allocated

    // What is counted is play's own work, so the sound is off: OpenAL allocates inside each
    // effect it starts, and a tune's start opens and reads its file.
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        host->FinishLoading();
        app->m_settings[kSetSoundMode] = kSoundOff;
    }
    void TearDown() override {
        app->m_autoplay = 0;
        app->m_gameState = kStateMenu;
        app->m_settings[kSetSoundMode] = 1;
    }

    // Runs `count` frames and returns the allocations they made, naming the frames that did.
    long CountedFrames(int count) {
        long total = 0;
        for (int i = 0; i < count; ++i) {
            const long heap = allocations_so_far(), objects = gc_object_allocations;
            host->Frame();
            const long made = allocations_so_far() - heap + gc_object_allocations - objects;
            if (made && allocating.size() < 400) allocating += std::to_string(app->m_gameState) + "@" + std::to_string(i) + " ";
            total += made;
        }
        return total;
    }
};

// The warm-up wins the first level, so each text made once for the process exists; on Easy this
// game then wins its second level within the frames counted, which hold a level change and the
// next level's intro.
TEST_F(Allocations, AutoplayedPlayThroughALevelChangeAllocatesNothing) {
    host->StartAutoplayedGame(1, 101);
    host->Frames(300);
    for (int guard = 0; guard < 5000 && (app->m_vars[kVarLevel] < 2 || app->m_introTimer != 0); ++guard) host->Frame();
    ASSERT_EQ(app->m_vars[kVarLevel], 2);
    EXPECT_EQ(CountedFrames(2600), 0) << allocating;
    EXPECT_EQ(app->m_gameState, kStatePlay);
    EXPECT_GE(app->m_vars[kVarLevel], 3);
}

// Everything up to the hand-over to the menu, whose save writes the state once.
TEST_F(Allocations, ALostGameAllocatesNothingUpToTheMenu) {
    host->StartAutoplayedGame(3, 808);
    host->Frames(300);
    long made = 0;
    for (int frame = 0; frame < 40000 && app->m_gameState == kStatePlay; ++frame) made += CountedFrames(1);
    EXPECT_EQ(app->m_gameState, kStateReturnToMenu);
    EXPECT_GT(app->m_score, 0) << "the score counted up and the panel named a rank";
    EXPECT_EQ(made, 0) << allocating;
}

}  // namespace
