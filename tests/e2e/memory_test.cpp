// The real program's memory on the X server: the anonymous memory the kernel counts for it on
// the menu and in play, and after forty trips to full screen and back, each of which replaces the
// OpenGL context and reloads every bank at the new size.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// 40 MB. About 35 MiB on the menu and in play under Mesa's software renderer at 640 x 480, 16 MiB
// of it the driver's and OpenAL's own; it was 88 MiB with copies of the pixels beside their
// textures, and 48 MiB with every loaded image's texture kept.
constexpr long kAtRestMostKib = 40'000'000 / 1024;
// About 3 % in practice; the reloads once kept every full-screen bank, 200 MiB after forty trips.
constexpr int kTripsGrowthMostPercent = 10;
constexpr int kTrips = 40;
// Textures no frame has drawn for about two seconds go: a reload's images that the screen does
// not show have gone after this.
constexpr double kIdleTexturesGoneSeconds = 4;

int shell(const std::string& command) { return std::system(command.c_str()); }

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The game reads held keys: a key let go before the next update would not be seen.
void hold(const char* key, double seconds = 0.15) {
    shell(std::string("xdotool keydown ") + key);
    pause_for(seconds);
    shell(std::string("xdotool keyup ") + key + " 2>/dev/null");
}

// The resident anonymous memory of the process: its heap, its other private mappings and the
// pages of its libraries it has written to.
long anonymous_kib(pid_t process) {
    std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Anonymous:", 0) == 0) return std::atol(line.c_str() + 10);
    }
    return -1;
}

class RealProgramMemory : public ::testing::Test {
protected:
    fs::path state;
    pid_t game = -1;

    void SetUp() override {
        char pattern[] = "/tmp/tolvane-memory-XXXXXX";
        state = mkdtemp(pattern);
        const std::string program = std::string(std::getenv("TOLVANE_BUILD_DIR")) + "/tolvane";
        game = fork();
        if (game == 0) {
            setenv("XDG_DATA_HOME", state.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, nullptr, 0);
        }
        fs::remove_all(state);
    }
};

TEST_F(RealProgramMemory, StaysSmallAtRestAndKeepsNothingAfterFullScreenTrips) {
    ASSERT_GT(game, 0);
    ASSERT_EQ(shell("xdotool search --sync --name '^Tolvane$' > /dev/null"), 0) << "no window";
    pause_for(kIdleTexturesGoneSeconds);  // the loading steps, the menu's fade-in, idle textures gone
    const long menu = anonymous_kib(game);
    hold("Return");
    pause_for(1);
    hold("Return");  // a first run's game opens with the page that tells how to play, until a key
    pause_for(kIdleTexturesGoneSeconds);
    const long play = anonymous_kib(game);
    hold("Escape");
    pause_for(kIdleTexturesGoneSeconds);
    const long before = anonymous_kib(game);
    long full = 0;
    for (int trip = 0; trip < kTrips; ++trip) {
        hold("F11");
        pause_for(0.6);
        if (trip == 0) full = anonymous_kib(game);
        hold("F11");
        pause_for(0.6);
    }
    pause_for(kIdleTexturesGoneSeconds);
    const long after = anonymous_kib(game);
    std::printf("anonymous memory: menu %ld KiB, play %ld KiB, paused %ld KiB, full screen %ld KiB, "
                "after %d trips to full screen and back %ld KiB\n",
                menu, play, before, full, kTrips, after);

    ASSERT_GT(menu, 0) << "the program ended early";
    EXPECT_LE(menu, kAtRestMostKib);
    EXPECT_LE(play, kAtRestMostKib);
    ASSERT_GT(after, 0) << "the program ended during the trips";
    EXPECT_LE(after * 100, before * (100 + kTripsGrowthMostPercent));

    hold("F4", 0.2);
    int status = -1;
    waitpid(game, &status, 0);
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "F4 ends the game with exit code 0";
}

}  // namespace
