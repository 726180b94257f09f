// The main loop's timing without a window: updates and renders per second, the bound of four
// catch-up updates and the dropped backlog, a rate change ending a catch-up run, rate 0, and
// suspension following focus once the window has had it. The game's callbacks are written into a log: R render, U update,
// S suspend, E resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "fake_system.h"
#include "host/glfw_game.h"

namespace {

class LoggingDelegate : public KvGameDelegate {
public:
    FakeSystem* system = nullptr;
    std::string log;
    double updateCost = 0.0;
    std::function<void(int)> onUpdate;
    int updates = 0;

    void RenderGame() override { log += 'R'; }
    void UpdateGame() override {
        log += 'U';
        system->now += updateCost;
        if (onUpdate) onUpdate(++updates);
    }
    std::function<void(char)> onFocusChange;
    void SuspendGame() override { focus_change('S'); }
    void ResumeGame() override { focus_change('E'); }

private:
    void focus_change(char change) {
        log += change;
        if (onFocusChange) onFocusChange(change);
    }
};

class MainLoop : public ::testing::Test {
protected:
    FakeSystem system;
    KvGlfwGame host{&system};
    LoggingDelegate* game = new LoggingDelegate;

    void SetUp() override {
        game->system = &system;
        host.SetDelegate(game);
        host.StartGame();
    }

    // Runs the loop for `seconds` of fake time.
    void run_for(double seconds) {
        double end = system.now + seconds;
        system.framesLeft = 1 << 30;
        system.onEvents = [this, end] {
            if (system.now >= end) system.framesLeft = 0;
        };
        host.RunLoop();
    }

    void run_frames(int frames) {
        system.framesLeft = frames;
        host.RunLoop();
    }
};

TEST_F(MainLoop, RunsSixtyUpdatesAndRendersPerSecondAndSleepsBetweenFrames) {
    host.SetUpdateRate(60);
    run_for(10.0);
    long updates = std::count(game->log.begin(), game->log.end(), 'U');
    long renders = std::count(game->log.begin(), game->log.end(), 'R');
    EXPECT_NEAR(updates, 600, 1);
    EXPECT_NEAR(renders, 600, 1);
    EXPECT_EQ(game->log.find("UU"), std::string::npos) << "one update per frame when updates are instant";
    EXPECT_EQ(game->log.substr(0, 2), "RU") << "the first render comes before the first update";
    EXPECT_GE(system.sleeps, 590);
}

TEST_F(MainLoop, SlowUpdatesRunExactlyFourPerFrameThenRestartTheClock) {
    host.SetUpdateRate(60);
    game->updateCost = 0.05;
    run_frames(3);
    EXPECT_EQ(game->log, "RUUUURUUUURUUUU");
    EXPECT_EQ(host.nextUpdate, 0.0) << "the backlog is dropped";
    EXPECT_EQ(system.sleeps, 0) << "a restarted clock has nothing to wait for";
}

TEST_F(MainLoop, ChangingTheRateInsideAnUpdateEndsTheCatchUpRun) {
    host.SetUpdateRate(60);
    game->updateCost = 0.05;
    game->onUpdate = [&](int update) {
        if (update == 2) host.SetUpdateRate(30);
    };
    run_frames(2);
    EXPECT_EQ(game->log, "RUURUUUU");
    EXPECT_DOUBLE_EQ(host.updatePeriod, 1.0 / 30);
}

TEST_F(MainLoop, RateZeroRunsOneUpdatePerFrameWithoutSleeping) {
    host.SetUpdateRate(0);
    game->updateCost = 0.5;
    run_frames(5);
    EXPECT_EQ(game->log, "RURURURURU");
    EXPECT_EQ(system.sleeps, 0);
}

// Focus by fake time: held for the first second, away for the next two, back for the last.
TEST_F(MainLoop, LosingFocusSuspendsOnceUpdatesGoOnAtTheSuspendedRateAndResumingRestartsTheClock) {
    // As the game does: slow down on suspending, back to full speed on resuming.
    game->onFocusChange = [&](char change) { host.SetUpdateRate(change == 'S' ? 5 : 60); };
    host.SetUpdateRate(60);
    const double start = system.now;
    system.framesLeft = 1 << 30;
    system.onEvents = [&] {
        system.active = system.now - start < 1.0 || system.now - start >= 3.0;
        if (system.now - start >= 4.0) system.framesLeft = 0;
    };
    host.RunLoop();
    const std::string& log = game->log;
    ASSERT_EQ(std::count(log.begin(), log.end(), 'S'), 1);
    ASSERT_EQ(std::count(log.begin(), log.end(), 'E'), 1);
    const size_t away = log.find('S'), back = log.find('E');
    EXPECT_NEAR(std::count(log.begin() + away, log.begin() + back, 'U'), 10, 1) << "5 a second while away";
    EXPECT_NEAR(std::count(log.begin() + back, log.end(), 'U'), 60, 1) << "60 a second again, no catch-up burst";
    EXPECT_EQ(log.find("UU", back), std::string::npos);
    EXPECT_FALSE(host.Suspended());
}

// A window manager that refuses focus to new windows, or a compositor without a keyboard:
// the window never gets the focus, and the game runs as if it had it.
TEST_F(MainLoop, AWindowThatNeverHadFocusIsNeverSuspended) {
    host.SetUpdateRate(60);
    system.active = false;
    run_for(2.0);
    EXPECT_EQ(game->log.find('S'), std::string::npos);
    EXPECT_NEAR(std::count(game->log.begin(), game->log.end(), 'U'), 120, 2);
    EXPECT_FALSE(host.Suspended());
}

TEST_F(MainLoop, SettingTheRateStoresThePeriodAndRestartsTheClock) {
    host.nextUpdate = 5.0;
    host.SetUpdateRate(50);
    EXPECT_EQ(host.UpdateRate(), 50);
    EXPECT_DOUBLE_EQ(host.updatePeriod, 0.02);
    EXPECT_EQ(host.nextUpdate, 0.0);
    host.SetUpdateRate(0);
    EXPECT_DOUBLE_EQ(host.updatePeriod, 0.02) << "rate 0 keeps the last period";
}

}  // namespace
