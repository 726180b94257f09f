// The real program's window on a 1920 x 1080 screen under a window manager: its size on a first
// start, its smallest size, the size and full-screen state it comes back with after a restart,
// leaving full screen for the last windowed size, F11 presses that keep coming while the images
// reload, and a click shorter than an update on the Play arrow. The test runs an X server of its
// own at that size.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/program_runs.h"
#include "host/x11_requests.h"
#include "window_pixels.h"

namespace {

namespace fs = std::filesystem;

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The exit code of a shell command on the test's display.
int shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// An X server of the given size on a display of its own, for as long as the object lives.
class OwnServer {
public:
    OwnServer(int width, int height) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The server writes its number and a newline once it listens; the pipe stays open as
        // long as the server runs, since it fails when it cannot write there.
        close(pipeFds[1]);
        readEnd_ = pipeFds[0];
        std::string number;
        for (char c = 0; read(readEnd_, &c, 1) == 1 && c != '\n';) number += c;
        if (!number.empty()) display_ = ":" + number;
    }
    ~OwnServer() {
        if (readEnd_ >= 0) close(readEnd_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    int readEnd_ = -1;
    std::string display_;
};

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.display().empty()) << "Xvfb starts";
        setenv("DISPLAY", server.display().c_str(), 1);
        client = open_test_display();
        ASSERT_NE(client, nullptr);
        manager = std::make_unique<WindowManager>(client);
        ASSERT_TRUE(manager->running()) << "openbox runs";
        char pattern[] = "/tmp/tolvane-window-XXXXXX";
        dataHome = mkdtemp(pattern);
    }
    void TearDown() override {
        Stop();
        manager.reset();
        if (client) XCloseDisplay(client);
        fs::remove_all(dataHome);
    }

    // Starts the game with the test's data folder and waits for its menu.
    void Start() {
        game = fork();
        if (game == 0) {
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            const std::string program = build_dir() + "/tolvane";
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(wait_until([&] { return (window = find_window(client, "Tolvane")) != 0; })) << "a window opens";
        ASSERT_TRUE(wait_until([&] { return shows_menu(read_window(client, window)); })) << "the menu shows";
    }
    // F4, and the game's exit.
    void Stop() {
        if (game <= 0) return;
        shell("xdotool key F4");
        int status = 0;
        for (int i = 0; i < 200 && waitpid(game, &status, WNOHANG) == 0; ++i) pause_for(0.05);
        if (waitpid(game, &status, WNOHANG) == 0) {
            kill(game, SIGKILL);
            waitpid(game, &status, 0);
        }
        game = -1;
    }
    Geometry Where() const {
        XWindowAttributes attributes{};
        Geometry g;
        if (!XGetWindowAttributes(client, window, &attributes)) return g;
        Window child = 0;
        XTranslateCoordinates(client, window, DefaultRootWindow(client), 0, 0, &g.x, &g.y, &child);
        g.width = attributes.width;
        g.height = attributes.height;
        return g;
    }
    // Waits for the window to reach the size, then for the menu to show at it again.
    bool Becomes(int width, int height) {
        const bool sized = wait_until([&] {
            const Geometry g = Where();
            return g.width == width && g.height == height;
        });
        return sized && wait_until([&] { return shows_menu(read_window(client, window)); });
    }
    void Key(const char* key) { ASSERT_EQ(shell(std::string("xdotool key ") + key), 0); }

    OwnServer server{1920, 1080};
    Display* client = nullptr;
    std::unique_ptr<WindowManager> manager;
    fs::path dataHome;
    pid_t game = -1;
    Window window = 0;
};

TEST_F(RealWindow, OpensAtTwiceTheDesignAndAQuickClickOnPlayStartsAGame) {
    Start();
    const Geometry g = Where();
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 960);
    EXPECT_NEAR(g.x + g.width / 2, 960, 40) << "centred in the work area";
    // The arrow stands at (570, 448) on the 640 x 480 design, twice that in this window.
    ASSERT_EQ(shell("xdotool mousemove --window " + std::to_string(window) + " 1140 896 click 1"), 0);
    EXPECT_TRUE(wait_until([&] { return !shows_menu(read_window(client, window)); }, 5)) << "the game starts";
}

TEST_F(RealWindow, IsNotMadeSmallerThanEveryScreenStaysReadableAt) {
    Start();
    ASSERT_EQ(shell("xdotool windowsize " + std::to_string(window) + " 300 200"), 0);
    EXPECT_TRUE(Becomes(480, 360)) << "the window manager keeps the smallest size the game allows";
}

TEST_F(RealWindow, ComesBackAtItsSizeAndInFullScreenAfterARestart) {
    Start();
    ASSERT_EQ(shell("xdotool windowsize " + std::to_string(window) + " 1000 700"), 0);
    ASSERT_TRUE(Becomes(1000, 700));
    pause_for(1.0);  // the place is written once it has stood still for half a second
    Stop();
    ASSERT_TRUE(fs::exists(dataHome / "tolvane" / ".tolvanewindow"));

    Start();
    EXPECT_EQ(Where().width, 1000);
    EXPECT_EQ(Where().height, 700);

    Key("F11");
    ASSERT_TRUE(Becomes(1920, 1080)) << "full screen";
    Key("F11");
    EXPECT_TRUE(Becomes(1000, 700)) << "back to the last windowed size";

    Key("F11");
    ASSERT_TRUE(Becomes(1920, 1080));
    pause_for(1.0);
    Stop();
    Start();
    EXPECT_EQ(Where().width, 1920) << "full screen is remembered too";
    EXPECT_EQ(Where().height, 1080);

    // Each press comes while the images still reload for the size the one before gave.
    for (int i = 0; i < 12; ++i) {
        Key("F11");
        pause_for(0.3);
    }
    // A press kept through the last reload switches when that ends: the window is looked at once
    // every switch has had its reload.
    pause_for(3.0);
    EXPECT_TRUE(Becomes(1920, 1080)) << "twelve presses from full screen end in full screen";
    Key("F11");
    EXPECT_TRUE(Becomes(1000, 700)) << "and the thirteenth in the window, not " << Where().width << "x" << Where().height;
}

}  // namespace
