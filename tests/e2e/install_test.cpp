// The shipped game: the Debian package (built by the test command before the tests run) and a
// `cmake --install` into a temporary prefix both give a tree whose game, started from another
// working directory, shows its menu, saves its state under the given XDG_DATA_HOME when it loses
// focus, and ends with exit code 0 on F4; the package passes Debian's and the desktop's checks.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/x11_requests.h"
#include "window_pixels.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string build_dir() {
    const char* build = std::getenv("TOLVANE_BUILD_DIR");
    return build ? build : ".";
}

std::string package_file() { return build_dir() + "/tolvane_" TOLVANE_VERSION "_amd64.deb"; }

// The exit code of a shell command, with its output in `output` when asked for.
int shell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    for (int c; (c = std::fgetc(pipe)) != EOF;) text += static_cast<char>(c);
    int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files every installed tree holds, below its prefix.
const char* const kLayout[] = {
    "games/tolvane",
    "share/games/tolvane/fonts/shadow_editundo.png",
    "share/games/tolvane/sfx/testmusic.ogg",
    "share/applications/tolvane.desktop",
    "share/metainfo/invalid.tolvane.tolvane.metainfo.xml",
    "share/man/man6/tolvane.6.gz",
    "share/doc/tolvane/copyright",
    "share/icons/hicolor/16x16/apps/tolvane.png",
    "share/icons/hicolor/22x22/apps/tolvane.png",
    "share/icons/hicolor/24x24/apps/tolvane.png",
    "share/icons/hicolor/32x32/apps/tolvane.png",
    "share/icons/hicolor/48x48/apps/tolvane.png",
    "share/icons/hicolor/64x64/apps/tolvane.png",
    "share/icons/hicolor/128x128/apps/tolvane.png",
    "share/icons/hicolor/256x256/apps/tolvane.png",
};

// The menu eases its background to dark green; the loading screen before it fades to black.
// Both samples lie on the top edge, left of the score panel and above the title.
bool shows_menu(const WindowPixels& pixels) {
    if (pixels.width < 32) return false;
    for (int x : {4, pixels.width * 6 / 10}) {
        const unsigned char* p = pixels.at(x, 4);
        if (p[0] > 16 || p[1] < 64 || p[1] > 96 || p[2] > 16) return false;
    }
    return true;
}

class InstalledTree : public ::testing::Test {
protected:
    fs::path root;
    Display* client = nullptr;

    void SetUp() override {
        char pattern[] = "/tmp/tolvane-installed-XXXXXX";
        root = mkdtemp(pattern);
        client = XOpenDisplay(nullptr);
        ASSERT_NE(client, nullptr) << "needs an X server";
    }
    void TearDown() override {
        if (client) XCloseDisplay(client);
        fs::remove_all(root);
    }

    void expect_layout(const fs::path& prefix) {
        for (const char* file : kLayout) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }

    // Starts the tree's game from a working directory of its own, waits for the menu, takes the
    // focus away (the game saves on suspend), gives it back and types F4.
    void play(const fs::path& prefix) {
        fs::path working = root / "elsewhere", data_home = root / "data-home";
        fs::create_directories(working);
        std::string program = (prefix / "games" / "tolvane").string();
        pid_t game = fork();
        if (game == 0) {
            if (chdir(working.c_str()) != 0) _exit(126);
            setenv("XDG_DATA_HOME", data_home.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int code = drive(game, data_home / "tolvane" / ".tarvikstate");
        EXPECT_EQ(code, 0) << "F4 ends the game with exit code 0";
        EXPECT_TRUE(fs::is_regular_file(data_home / "tolvane" / ".tarvikstate")) << "the state lands in XDG_DATA_HOME";
        EXPECT_FALSE(fs::exists(working / ".tarvikstate")) << "nothing is left where the game was started";
    }

private:
    // The game's exit code, or a negative number naming the step that did not happen.
    int drive(pid_t game, const fs::path& state) {
        int code = steps(game, state);
        if (code < 0) kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        if (code < 0) return code;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
    }

    int steps(pid_t game, const fs::path& state) {
        Window window = 0;
        if (!wait_until([&] { return (window = find_window(client, "Tolvane")) != 0; })) return -1;
        if (!wait_until([&] { return shows_menu(read_window(client, window)); })) return -2;
        XSetInputFocus(client, None, RevertToNone, CurrentTime);
        XFlush(client);
        if (!wait_until([&] { return fs::exists(state); })) return -3;
        std::string id = std::to_string(window);
        if (shell("xdotool windowfocus --sync " + id + " && sleep 0.3 && xdotool key F4") != 0) return -4;
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
            siginfo_t info{};
            if (waitid(P_PID, game, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -5;
    }

    template <class Condition>
    static bool wait_until(Condition condition) {
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

TEST_F(InstalledTree, ThePackageHoldsTheGameUnderUsrAndPassesItsChecks) {
    const std::string kPackage = package_file();
    ASSERT_TRUE(fs::is_regular_file(kPackage)) << kPackage << " is built by the test command before ctest";
    std::string field;
    EXPECT_EQ(shell("dpkg-deb -f " + kPackage + " Section", &field), 0);
    EXPECT_EQ(field, "games\n");
    EXPECT_EQ(shell("dpkg-deb -f " + kPackage + " Depends", &field), 0);
    EXPECT_NE(field.find("libglfw3"), std::string::npos) << "found by shlibdeps: " << field;
    EXPECT_NE(field.find("libopenal1"), std::string::npos) << field;
    ASSERT_EQ(shell("dpkg-deb -x " + kPackage + " " + root.string()), 0);
    fs::path usr = root / "usr";
    expect_layout(usr);
    std::string kind;
    shell("file -b " + (usr / "games" / "tolvane").string(), &kind);
    EXPECT_NE(kind.find(", stripped"), std::string::npos) << kind;
    std::string report;
    EXPECT_EQ(shell("lintian --fail-on error " + kPackage, &report), 0) << report;
    EXPECT_EQ(shell("desktop-file-validate " + (usr / "share/applications/tolvane.desktop").string(), &report), 0)
        << report;
    EXPECT_EQ(shell("appstreamcli validate --no-net " +
                        (usr / "share/metainfo/invalid.tolvane.tolvane.metainfo.xml").string(),
                    &report),
              0)
        << report;
}

TEST_F(InstalledTree, TheExtractedPackagePlays) {
    const std::string kPackage = package_file();
    ASSERT_TRUE(fs::is_regular_file(kPackage)) << kPackage << " is built by the test command before ctest";
    ASSERT_EQ(shell("dpkg-deb -x " + kPackage + " " + root.string()), 0);
    play(root / "usr");
}

TEST_F(InstalledTree, ACmakeInstallIntoAPrefixPlays) {
    fs::path prefix = root / "prefix";
    std::string output;
    ASSERT_EQ(shell("cmake --install " + build_dir() + " --prefix " + prefix.string(), &output), 0) << output;
    expect_layout(prefix);
    play(prefix);
}

}  // namespace
