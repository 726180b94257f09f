// The real program on a Wayland desktop: Weston's headless backend with Xwayland, started by the
// test. The compositor has no keyboard, so the game's window never gets the focus; the game must
// load and show its menu all the same, as Weston's own screenshot of its output shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "window_pixels.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kSocket[] = "tolvane-test";

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts `argv` in a process group of its own with the environment changes given as
// "NAME=value" (a bare "NAME" unsets it), in `folder`, output into `log`.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const fs::path& folder,
            const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0) {
        if (pid > 0) setpgid(pid, pid);
        return pid;
    }
    setpgid(0, 0);
    for (const std::string& change : environment) {
        const size_t equals = change.find('=');
        if (equals == std::string::npos) {
            unsetenv(change.c_str());
        } else {
            setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
        }
    }
    if (chdir(folder.c_str()) != 0 || !freopen(log.c_str(), "w", stdout) || dup2(1, 2) < 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void stop(pid_t group) {
    if (group <= 0) return;
    kill(-group, SIGTERM);
    waitpid(group, nullptr, 0);
}

class OnWeston : public ::testing::Test {
protected:
    fs::path runtime, shots;
    pid_t weston = -1, game = -1;
    std::string xDisplay;

    void SetUp() override {
        char pattern[] = "/tmp/tolvane-weston-XXXXXX";
        runtime = mkdtemp(pattern);
        chmod(runtime.c_str(), 0700);
        shots = runtime / "shots";
        fs::create_directory(shots);
        // The pixman renderer, because only a compositor that draws can take a screenshot;
        // --debug lets the screenshot client in.
        weston = start({"weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland", "--debug",
                        std::string("--socket=") + kSocket, "--width=800", "--height=600", "--idle-time=0"},
                       {"XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY", "DISPLAY"}, runtime,
                       runtime / "weston.log");
        const std::string listening = "xserver listening on display ";
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && xDisplay.empty();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::string log = read_file(runtime / "weston.log");
            const size_t at = log.find(listening);
            if (at != std::string::npos) xDisplay = log.substr(at + listening.size(), log.find('\n', at) - at - listening.size());
            if (waitpid(weston, nullptr, WNOHANG) == weston) {
                weston = -1;
                break;
            }
        }
        if (xDisplay.empty()) GTEST_SKIP() << "weston could not start with Xwayland:\n" << read_file(runtime / "weston.log");
    }
    void TearDown() override {
        stop(game);
        stop(weston);
        fs::remove_all(runtime);
    }

    // Weston's picture of its whole output, as RGB rows; empty when the shot failed.
    std::vector<unsigned char> screenshot(int* width, int* height) {
        std::vector<unsigned char> rgb;
        fs::remove_all(shots);
        fs::create_directory(shots);
        const pid_t shooter = start({"timeout", "10", "weston-screenshooter"},
                                    {"XDG_RUNTIME_DIR=" + runtime.string(), std::string("WAYLAND_DISPLAY=") + kSocket},
                                    shots, runtime / "shooter.log");
        int status = 0;
        waitpid(shooter, &status, 0);
        for (const auto& entry : fs::directory_iterator(shots)) {
            if (entry.path().extension() != ".png") continue;
            int channels = 0;
            unsigned char* pixels = stbi_load(entry.path().c_str(), width, height, &channels, 3);
            if (pixels) rgb.assign(pixels, pixels + size_t(*width) * *height * 3);
            stbi_image_free(pixels);
        }
        return rgb;
    }
};

TEST_F(OnWeston, TheGameReachesItsMenuInAWindowThatNeverHasTheFocus) {
    const std::string build = std::getenv("TOLVANE_BUILD_DIR");
    game = start({build + "/tolvane"},
                 {"DISPLAY=" + xDisplay, "WAYLAND_DISPLAY", "ALSOFT_DRIVERS=null",
                  "XDG_DATA_HOME=" + (runtime / "data-home").string()},
                 runtime, runtime / "game.log");
    // The menu fills the 640 by 480 window with its green but for the title, the wheel and
    // the score panel.
    constexpr int kMenuPixels = 640 * 480 / 3;
    int width = 0, height = 0, green = 0;
    std::vector<unsigned char> rgb;
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && green < kMenuPixels;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rgb = screenshot(&width, &height);
        green = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) green += is_menu_green(&rgb[i]);
    }
    ASSERT_FALSE(rgb.empty()) << "weston-screenshooter took no picture:\n" << read_file(runtime / "shooter.log");
    const std::string kept = ::testing::TempDir() + "tolvane-weston-menu.png";
    stbi_write_png(kept.c_str(), width, height, 3, rgb.data(), width * 3);
    std::printf("Weston's screenshot: %s\n", kept.c_str());
    EXPECT_GE(green, kMenuPixels) << "the menu's green in Weston's screenshot\n" << read_file(runtime / "game.log");
}

}  // namespace
