// The shipped game: the Debian package (built by the test command before the tests run) and a
// `cmake --install` into a temporary prefix both give a tree whose game, started from another
// working directory, shows its menu, saves its state under the given XDG_DATA_HOME when it loses
// focus, and ends with exit code 0 on F4; the package passes Debian's and the desktop's checks;
// and a game whose data folder cannot be written says so once and plays on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/program_runs.h"
#include "host/x11_requests.h"
#include "window_pixels.h"

namespace {

namespace fs = std::filesystem;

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

class InstalledTree : public ::testing::Test {
protected:
    fs::path root;
    Display* client = nullptr;

    void SetUp() override {
        char pattern[] = "/tmp/tolvane-installed-XXXXXX";
        root = mkdtemp(pattern);
        client = open_test_display();
        ASSERT_NE(client, nullptr) << "needs an X server";
    }
    void TearDown() override {
        if (client) XCloseDisplay(client);
        fs::remove_all(root);
    }

    void expect_layout(const fs::path& prefix) {
        for (const char* file : kLayout) EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }

    // What one run of the game left: its exit code (negative: the number of the step that did
    // not happen) and everything it wrote to standard error.
    struct Run {
        int code;
        std::string err;
    };

    // Starts the program from `working` with the given XDG_DATA_HOME, waits for the menu, takes
    // the focus away (the game saves when it is suspended) until `saved` holds for what it wrote
    // to standard error, gives the focus back and types F4.
    Run play(const std::string& program, const fs::path& working, const fs::path& data_home,
             const std::function<bool(const std::string&)>& saved) {
        fs::create_directories(working);
        fs::path err_file = root / "stderr.txt";
        pid_t game = fork();
        if (game == 0) {
            int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, 2) < 0 || chdir(working.c_str()) != 0) _exit(126);
            setenv("XDG_DATA_HOME", data_home.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        auto err = [&] { return read_file(err_file); };
        int code = steps(game, [&] { return saved(err()); });
        if (code < 0) kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        if (code == 0) code = WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
        return {code, err()};
    }

    // The installed tree's game, started from elsewhere, keeps its state in XDG_DATA_HOME.
    void play_installed(const fs::path& prefix) {
        fs::path working = root / "elsewhere", state = root / "data-home" / "tolvane" / ".tarvikstate";
        Run run = play((prefix / "games" / "tolvane").string(), working, root / "data-home",
                       [&](const std::string&) { return fs::exists(state); });
        EXPECT_EQ(run.code, 0) << "F4 ends the game with exit code 0";
        EXPECT_TRUE(fs::is_regular_file(state)) << "the state lands in XDG_DATA_HOME";
        EXPECT_FALSE(fs::exists(working / ".tarvikstate")) << "nothing is left where the game was started";
    }

    static std::string read_file(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    int steps(pid_t game, const std::function<bool()>& saved) {
        Window window = 0;
        if (!wait_until([&] { return (window = find_window(client, "Tolvane")) != 0; })) return -1;
        if (!wait_until([&] { return shows_menu(read_window(client, window)); })) return -2;
        XSetInputFocus(client, None, RevertToNone, CurrentTime);
        XFlush(client);
        if (!wait_until(saved)) return -3;
        std::string id = std::to_string(window);
        if (shell("xdotool windowfocus --sync " + id + " && sleep 0.3 && xdotool key F4") != 0) return -4;
        for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
            siginfo_t info{};
            if (waitid(P_PID, game, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == game) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -5;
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
    play_installed(root / "usr");
}

TEST_F(InstalledTree, ACmakeInstallIntoAPrefixPlays) {
    fs::path prefix = root / "prefix";
    std::string output;
    ASSERT_EQ(shell("cmake --install " + build_dir() + " --prefix " + prefix.string(), &output), 0) << output;
    expect_layout(prefix);
    play_installed(prefix);
}

// Root writes through permission bits, so the data folder is made impossible by a plain file
// where its parent should be. A state from an older version sits in the working directory.
TEST_F(InstalledTree, AGameThatCannotSaveSaysSoOnceAndPlaysOn) {
    fs::path working = root / "elsewhere", blocked = root / "plain-file";
    fs::create_directories(working);
    std::ofstream(blocked) << "not a folder";
    std::ofstream(working / ".tarvikstate") << "state of an older version";
    const std::string report = "tolvane: Progress can't be saved: " + (blocked / "tolvane").string() + ": ";
    Run run = play(build_dir() + "/tolvane", working, blocked,
                   [&](const std::string& err) { return err.find(report) != std::string::npos; });
    EXPECT_EQ(run.code, 0) << "still playing, and F4 ends it with exit code 0\n" << run.err;
    size_t first = run.err.find(report);
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(report, first + 1), std::string::npos) << "one line per run\n" << run.err;
    EXPECT_EQ(read_file(working / ".tarvikstate"), "state of an older version");
    EXPECT_EQ(read_file(blocked), "not a folder");
}

}  // namespace
