// The real program before any window: the command line answers without a display, and the
// program finds its data beside itself or in the installed tree, or names where it looked and
// ends with exit code 1 before trying to open a window.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit code is -1 when the shell cannot be started or the command does not end by exiting; out
// and err hold the command's standard output and standard error apart.
struct Outcome {
    int code;
    std::string out, err;
};

// Runs a shell command without any display and collects its exit code and both streams.
Outcome run_without_display(const std::string& command) {
    // The process id in the name keeps test binaries that run at the same time from sharing one
    // file. Standard error goes to this file while standard output is read through the pipe, so
    // the two streams never mix.
    fs::path err_file = fs::temp_directory_path() / ("tolvane-start-err-" + std::to_string(getpid()));
    std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null " + command + " 2>" + err_file.string();
    Outcome outcome{-1, "", ""};
    FILE* out = popen(line.c_str(), "r");
    if (!out) return outcome;
    for (int c; (c = std::fgetc(out)) != EOF;) outcome.out += static_cast<char>(c);
    // pclose waits for the command to end, so the file read below already holds all of its
    // standard error.
    int status = pclose(out);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file);
    outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(err_file);
    return outcome;
}

std::string built_program() { return std::string(std::getenv("TOLVANE_BUILD_DIR")) + "/tolvane"; }

// A fresh folder for a copied program, removed afterwards.
class Tree : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        char pattern[] = "/tmp/tolvane-tree-XXXXXX";
        root = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root); }

    // Only the binary is copied, with no data beside it, so the program finds data only where a
    // test puts it. copy_file with its default options throws if the folder already holds a
    // tolvane.
    std::string copy_program_to(const fs::path& folder) {
        fs::create_directories(folder);
        fs::copy_file(built_program(), folder / "tolvane");
        return (folder / "tolvane").string();
    }
};

// want_out_start is matched as a prefix of standard output. The empty prefix for --windowed
// matches anything, so that case checks only the exit code 2 and that glfwInit never ran.
struct AnswerCase {
    const char* argument;
    int want_code;
    const char* want_out_start;
};

const AnswerCase kAnswers[] = {
    {"--help", 0, "Usage: tolvane"},
    {"--version", 0, "tolvane " TOLVANE_VERSION "\n"},
    {"--windowed", 2, ""},
};

TEST(ProgramCommandLine, AnswersWithoutADisplayAndNeverStartsTheGame) {
    for (const AnswerCase& c : kAnswers) {
        Outcome outcome = run_without_display(built_program() + " " + c.argument);
        EXPECT_EQ(outcome.code, c.want_code) << c.argument;
        // rfind from position 0 returns 0 only when the output begins with the prefix.
        EXPECT_EQ(outcome.out.rfind(c.want_out_start, 0), 0u) << c.argument << ": " << outcome.out;
        EXPECT_EQ(outcome.out.find("glfwInit failed"), std::string::npos) << c.argument;
    }
}

TEST_F(Tree, WithoutItsDataItNamesBothFoldersAndEndsBeforeAnyWindow) {
    std::string program = copy_program_to(root / "games");
    Outcome outcome = run_without_display(program);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "") << "it never got as far as the window system";
    // A program at root/games/tolvane looks beside itself in root/games/data, then in the
    // installed tree's root/share/games/tolvane. For example, a root of /tmp/tolvane-tree-ab12
    // gives /tmp/tolvane-tree-ab12/games/data and /tmp/tolvane-tree-ab12/share/games/tolvane.
    std::string want = "tolvane: the game data is missing; looked in " + (root / "games" / "data").string() +
                       " and " + (root / "share" / "games" / "tolvane").string() + "\n";
    EXPECT_EQ(outcome.err, want);
}

TEST_F(Tree, FindsTheDataOfAnInstalledTree) {
    std::string program = copy_program_to(root / "games");
    fs::create_directories(root / "share" / "games");
    fs::create_directory_symlink(std::string(std::getenv("TOLVANE_BUILD_DIR")) + "/data",
                                 root / "share" / "games" / "tolvane");
    Outcome outcome = run_without_display(program);
    // With no display, glfwInit fails. That line on standard output therefore proves the data
    // check passed.
    EXPECT_EQ(outcome.out, "glfwInit failed\n") << "past the data check, it went on to open the window";
    EXPECT_EQ(outcome.err.find("data is missing"), std::string::npos) << outcome.err;
}

// A replay that cannot be played is refused with its reason and status 1, before any window.
TEST_F(Tree, ARefusedReplayEndsWithItsReasonBeforeAnyWindow) {
    struct RefusedFile {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The second entry's length of 6 is given explicitly because its bytes hold a zero, which
    // would otherwise end the literal.
    const RefusedFile files[] = {
        {"notes.txt", "hello, this is no replay", "it is not a Tolvane replay"},
        {"cut.tolvane", std::string("TVRP\x01\x00", 6), "it is cut short"},
    };
    for (const RefusedFile& f : files) {
        const fs::path path = root / f.name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the program reads it.
        std::ofstream(path, std::ios::binary) << f.bytes;
        Outcome outcome = run_without_display(built_program() + " --replay " + path.string());
        EXPECT_EQ(outcome.code, 1) << f.name;
        EXPECT_EQ(outcome.out, "") << f.name << ": it never got as far as the window system";
        EXPECT_EQ(outcome.err, "tolvane: " + path.string() + " cannot be played: " + f.reason + "\n");
    }
    Outcome missing = run_without_display(built_program() + " --replay " + (root / "none.tolvane").string());
    EXPECT_EQ(missing.code, 1);
    // Only the reason's words are checked, because the rest of the line names the path.
    EXPECT_NE(missing.err.find("cannot be played: it cannot be opened"), std::string::npos) << missing.err;
}

}  // namespace
