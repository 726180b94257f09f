// The program itself on an X server: it opens its 640 by 480 "Tolvane" window, it ends with
// exit code 0 when the window's close button is pressed or when F4 is typed, it reaches its menu
// while another window keeps the focus, losing the focus in play pauses it, a game paused and
// switched to full screen shows the same paused scene; without a display it cannot start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "window_pixels.h"
#include "x11_requests.h"

namespace {

class RunningProgram : public ::testing::Test {
protected:
    Display* client = open_test_display();
    pid_t program = -1;
    Window window = 0;

    void SetUp() override {
        ASSERT_NE(client, nullptr);
        const char* build = std::getenv("TOLVANE_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        std::string path = std::string(build) + "/tolvane";
        // Every run starts as a first run: the window's remembered place would carry over.
        const std::string data = ::testing::TempDir() + "tolvane-process-data";
        std::system(("rm -rf '" + data + "'").c_str());
        program = fork();
        if (program == 0) {
            setenv("ALSOFT_DRIVERS", "null", 1);  // no sound card on a test server
            // Its saved state goes to a folder of the test's, not the user's.
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && !window; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            window = find_window(client, "Tolvane");
        }
        ASSERT_NE(window, 0u) << "the program opened no window";
        // Give the loop a few frames so the window is focused and the game is updating.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        if (program > 0) kill(program, SIGKILL);
        if (program > 0) waitpid(program, nullptr, 0);
        XCloseDisplay(client);
    }

    // The program's exit code, or -1000 if it is still running after five seconds.
    int wait_for_exit() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) {
                program = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1000;
    }
};

// The test server's screen has no room for twice the design size with space to spare.
TEST_F(RunningProgram, OpensA640By480Window) {
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(client, window, &attributes));
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(RunningProgram, CloseButtonEndsItWithExitCodeZero) {
    send_close_request(client, window);
    EXPECT_EQ(wait_for_exit(), 0);
}

TEST_F(RunningProgram, F4EndsItWithExitCodeZero) {
    send_key(client, window, XK_F4, true);
    EXPECT_EQ(wait_for_exit(), 0);
}

// A window's pixels as 8-bit RGB rows.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // The mean colour of the block of the picture that covers the fraction (fx, fy) .. (gx, gy).
    void mean(double fx, double fy, double gx, double gy, double out[3]) const {
        const int x0 = int(fx * width), x1 = int(gx * width), y0 = int(fy * height), y1 = int(gy * height);
        double sum[3] = {0, 0, 0};
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < 3; ++c) sum[c] += rgb[(size_t(y) * width + x) * 3 + c];
            }
        }
        for (int c = 0; c < 3; ++c) out[c] = sum[c] / double((x1 - x0) * (y1 - y0));
    }
};

Shot take_shot(Display* display, Window window, const std::string& png) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    Shot shot;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(size_t(shot.width) * shot.height * 3);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &shot.rgb[(size_t(y) * shot.width + x) * 3];
            out[0] = (pixel >> 16) & 255;
            out[1] = (pixel >> 8) & 255;
            out[2] = pixel & 255;
        }
    }
    XDestroyImage(image);
    stbi_write_png(png.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3);
    return shot;
}

void tap_key(Display* display, Window window, KeySym key) {
    send_key(display, window, key, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send_key(display, window, key, false);
}

// Only a window manager gives the new full-screen window the focus, without which the game
// is suspended and stands still; the test starts one when the display has none.
class RunningProgramWithWindowManager : public RunningProgram {
protected:
    WindowManager* manager = nullptr;

    void SetUp() override {
        ASSERT_NE(client, nullptr);
        manager = new WindowManager(client);
        ASSERT_TRUE(manager->running()) << "openbox did not start";
        RunningProgram::SetUp();
    }
    void TearDown() override {
        RunningProgram::TearDown();
        delete manager;
    }
};

// Blocks of a 16 x 16 grid over `before` whose mean colour `after` repeats within 20 in
// every channel, where `after` holds `before` scaled to its width from its top edge.
int blocks_alike(const Shot& before, const Shot& after) {
    const double scale = double(after.width) / before.width;
    const double coveredHeight = std::min(1.0, before.height * scale / after.height);
    constexpr int kBlocks = 16;
    int alike = 0;
    for (int by = 0; by < kBlocks; ++by) {
        for (int bx = 0; bx < kBlocks; ++bx) {
            double a[3], b[3];
            const double fx = double(bx) / kBlocks, gx = double(bx + 1) / kBlocks;
            const double fy = double(by) / kBlocks, gy = double(by + 1) / kBlocks;
            before.mean(fx, fy, gx, gy, a);
            after.mean(fx, fy * coveredHeight, gx, gy * coveredHeight, b);
            bool same = true;
            for (int c = 0; c < 3; ++c) same = same && std::fabs(a[c] - b[c]) < 20;
            alike += same;
        }
    }
    return alike;
}

// Return on the menu starts a game on Normal. A new player's first game opens with the page
// that tells how to play, which any key closes; then the level intro runs its course.
void start_a_game(Display* client, Window window) {
    tap_key(client, window, XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    tap_key(client, window, XK_Return);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
}

TEST_F(RunningProgramWithWindowManager, F11WhilePausedShowsThePausedGameFullScreen) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // loaded, the menu slid in
    start_a_game(client, window);
    tap_key(client, window, XK_Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string folder = ::testing::TempDir();
    const Shot before = take_shot(client, window, folder + "tolvane-paused.png");
    ASSERT_EQ(before.width, 640);
    double whole[3];
    before.mean(0, 0, 1, 1, whole);
    ASSERT_GT(whole[1], 20) << "the cave's ground shows behind the pause menu";

    // The window changes to full screen in place.
    tap_key(client, window, XK_F11);

    // The same paused scene, twice the size: the fitted width keeps the 640 design pixels, so
    // the picture before covers the top of the one after. Most blocks must match in colour (the
    // pause ornament turns meanwhile). The reload at four times the resolution reads the
    // largest images, which takes a while, so the picture is looked at until it settles.
    const Screen* screen = DefaultScreenOfDisplay(client);
    Shot after;
    int alike = 0;
    for (int look = 0; look < 40 && alike <= 16 * 16 * 85 / 100; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        after = take_shot(client, window, folder + "tolvane-paused-after-f11.png");
        if (after.width == WidthOfScreen(screen)) alike = blocks_alike(before, after);
    }
    ASSERT_EQ(after.width, WidthOfScreen(screen)) << "full screen";
    ASSERT_EQ(after.height, HeightOfScreen(screen));
    EXPECT_GT(alike, 16 * 16 * 85 / 100) << "blocks alike: " << alike << " of 256";
    // Settled, it stays: what shows is the paused game, not a step of the reload.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const Shot later = take_shot(client, window, folder + "tolvane-paused-after-f11.png");
    EXPECT_GT(blocks_alike(before, later), 16 * 16 * 85 / 100);
}

// Waits up to `seconds` for the window to show what `shows` looks for; true when it did.
// `meanwhile` runs before each look.
template <class Shows, class Meanwhile>
bool wait_to_show(Display* display, Window window, int seconds, Shows shows, Meanwhile meanwhile) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        meanwhile();
        if (shows(read_window(display, window))) return true;
    }
    return false;
}

// A desktop that will not give a new window the keyboard: another window keeps it from before
// the game starts.
class RunningProgramWithoutFocus : public RunningProgram {
protected:
    FocusKeeper* keeper = nullptr;

    void SetUp() override {
        ASSERT_NE(client, nullptr);
        keeper = new FocusKeeper(client, true);
        ASSERT_TRUE(keeper->holds_focus());
        RunningProgram::SetUp();
    }
    void TearDown() override {
        delete keeper;
        RunningProgram::TearDown();
    }
};

TEST_F(RunningProgramWithoutFocus, LoadsAndShowsTheMenuWhileAnotherWindowKeepsTheFocus) {
    bool kept = true;
    const bool menu = wait_to_show(client, window, 20, shows_menu, [&] { kept = kept && keeper->holds_focus(); });
    take_shot(client, window, ::testing::TempDir() + "tolvane-menu-without-focus.png");
    EXPECT_TRUE(kept) << "the game's window never had the focus";
    EXPECT_TRUE(menu) << "the menu shows within 20 s";
}

// "PAUSED" stands in large white letters right of the middle; the play screen has no such
// block of pure white there.
bool shows_pause_menu(const WindowPixels& pixels) {
    if (pixels.width != 640 || pixels.height != 480) return false;
    int white = 0;
    for (int y = 215; y < 265; ++y) {
        for (int x = 316; x < 516; ++x) {
            const unsigned char* p = pixels.at(x, y);
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    }
    return white >= 500;
}

TEST_F(RunningProgram, LosingTheFocusInPlayPausesIt) {
    ASSERT_TRUE(wait_to_show(client, window, 20, shows_menu, [] {}));
    start_a_game(client, window);
    ASSERT_FALSE(shows_pause_menu(read_window(client, window))) << "playing";
    FocusKeeper keeper(client, false);
    ASSERT_TRUE(keeper.holds_focus());
    EXPECT_TRUE(wait_to_show(client, window, 3, shows_pause_menu, [] {})) << "the pause menu within 3 s";
    take_shot(client, window, ::testing::TempDir() + "tolvane-paused-by-focus-loss.png");
}

TEST(ProgramStart, WithoutADisplayItSaysSoAndEndsWithMinusOne) {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(build) + "/tolvane 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    char line[64] = {};
    std::string text = std::fgets(line, sizeof line, output) ? line : "";
    int status = pclose(output);
    EXPECT_EQ(text, "glfwInit failed\n");
    EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
