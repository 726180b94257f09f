// Data paths, file reading and the saved state: where each kind of path leads, UTF-8 file
// names, whole-file reads, the state file's encoding and place, and a failed save that must
// leave the previous state intact.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "fake_system.h"
#include "host/data_path.h"
#include "host/glfw_game.h"
#include "runtime/file_loader.h"
#include "platform/scoped_variable.h"
#include "scratch_folder.h"

namespace {

// Turns a String into UTF-8 so EXPECT_EQ can compare it with plain literals and print both sides
// when a case fails.
std::string utf8(const String& text) { return to_utf8(text); }

struct FixCase {
    const char* path;
    const char* want;
};

const FixCase kFixes[] = {
    {"images/a.png", "tarvik://data/images/a.png"},
    {"y.png", "tarvik://data/y.png"},
    {"C:/x/y.png", "C:/x/y.png"},
    {"./y.png", "./y.png"},
    {"/x", "/x"},
    {"tarvik://internal/x", "tarvik://internal/x"},
    {"a/b:/c", "tarvik://data/a/b:/c"},
    {"", "tarvik://data/"},
};

TEST(DataPath, PlainNamesGoToTheDataFolderAndLocationsStay) {
    for (const FixCase& c : kFixes) EXPECT_EQ(utf8(kv_data_FixDataPath(String(c.path))), c.want) << c.path;
}

struct DataFolderCase {
    bool beside, installed;  // which places hold the data
    const char* want;        // after the tree's root; "" for none
};

const DataFolderCase kDataFolders[] = {
    {true, false, "/games/data"},
    {false, true, "/share/games/tolvane"},
    {true, true, "/games/data"},
    {false, false, ""},
};

// Each case gets a fresh scratch tree. The relative paths below land in tree.path, so
// ScratchFolder works from inside its own folder.
TEST(DataPath, TheDataIsFoundBesideTheProgramFirstThenInTheInstalledTree) {
    for (const DataFolderCase& c : kDataFolders) {
        ScratchFolder tree;
        // Both folders exist in every case, so only the fonts file tells a data folder from an
        // empty one. The last case, which has neither file, must give "".
        std::filesystem::create_directories("games/data");
        std::filesystem::create_directories("share/games/tolvane");
        if (c.beside) std::filesystem::create_directories("games/data/fonts");
        if (c.installed) std::filesystem::create_directories("share/games/tolvane/fonts");
        if (c.beside) ScratchFolder::write("games/data/fonts/shadow_editundo.png", "png");
        if (c.installed) ScratchFolder::write("share/games/tolvane/fonts/shadow_editundo.png", "png");
        std::string want = *c.want ? tree.path + c.want : "";
        EXPECT_EQ(find_data_folder(tree.path + "/games"), want) << c.beside << c.installed;
    }
    // For "/usr/games", the place beside the program comes first as "/usr/games/data", then the
    // installed tree under the parent's share folder.
    auto candidates = data_folder_candidates("/usr/games");
    EXPECT_EQ(candidates[0], "/usr/games/data");
    EXPECT_EQ(candidates[1], "/usr/share/games/tolvane");
}

class HostFiles : public ::testing::Test {
protected:
    FakeSystem system;
    // The host runs over the fake system, so file calls need no window or display.
    KvGlfwGame host{&system};
};

struct PathCase {
    const char* path;
    const char* suffix;  // after the executable's folder; null: the path itself; "": no file
};

// The data, internal and external kinds map beside the executable. An unknown kind or a malformed
// "tarvik:x" maps to no file, and any other path is returned unchanged.
const PathCase kPaths[] = {
    {"tarvik://data/gfx/a.png", "/data/gfx/a.png"},
    {"tarvik://internal/s.txt", "/internal/s.txt"},
    {"tarvik://external/e.dat", "/external/e.dat"},
    {"tarvik://other/x", ""},
    {"tarvik:x", ""},
    {"gfx/a.png", nullptr},
    {"./.tarvikstate", nullptr},
};

TEST_F(HostFiles, TarvikPathsLeadBesideTheExecutable) {
    // The test binary's own folder plays the executable's folder.
    std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    for (const PathCase& c : kPaths) {
        std::string want = !c.suffix ? c.path : *c.suffix ? folder + c.suffix : "";
        EXPECT_EQ(utf8(host.PathToFilePath(String(c.path))), want) << c.path;
    }
    // A path that maps to no file opens nothing.
    EXPECT_EQ(host.OpenFile(String("tarvik://other/x"), String("rb")), nullptr);
}

TEST_F(HostFiles, OpensFilesWithNonAsciiNames) {
    ScratchFolder folder;
    ScratchFolder::write("caf\xC3\xA9.txt", "menu");
    // The name is given as Char units with é as 0xE9. The host must hand it to the file system as
    // the UTF-8 bytes C3 A9 to find the file written above.
    const Char name[] = {u'c', u'a', u'f', 0xE9, u'.', u't', u'x', u't'};
    EXPECT_EQ(utf8(host.LoadString(String(name, 8))), "menu");
}

TEST_F(HostFiles, LoadsWholeFilesAcrossBlocks) {
    ScratchFolder folder;
    std::string bytes;
    // Because 7 shares no factor with 256, i * 7 runs through every byte value, zero included, so
    // the read cannot stop at a NUL.
    for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i * 7);
    ScratchFolder::write("blob.bin", bytes);
    ScratchFolder::write("empty.bin", "");
    int length = -1;
    unsigned char* data = host.LoadData(String("blob.bin"), &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), bytes);
    std::free(data);
    data = host.LoadData(String("empty.bin"), &length);
    // An empty file must come back as a non-null buffer of length 0, unlike the missing file
    // below, which gives null.
    ASSERT_NE(data, nullptr) << "an empty file is data, not a missing file";
    EXPECT_EQ(length, 0);
    std::free(data);
    EXPECT_EQ(host.LoadData(String("missing.bin"), &length), nullptr);
    EXPECT_EQ(host.LoadString(String("missing.txt")).Length(), 0);
}

// The state goes to a data folder of the test's own, under a scratch working directory.
class HostState : public HostFiles {
protected:
    // Members are built in declaration order: working, then dataHome and stateFile from its path,
    // then the variable that points XDG_DATA_HOME at dataHome for the fixture's lifetime.
    ScratchFolder working;
    std::string dataHome = working.path + "/data-home";
    std::string stateFile = dataHome + "/tolvane/.tarvikstate";
    ScopedVariable variable{"XDG_DATA_HOME", dataHome.c_str()};

    // SaveState's result and everything it wrote to standard error.
    std::pair<int, std::string> save_and_listen(const String& state) {
        ::testing::internal::CaptureStderr();
        int result = host.SaveState(state);
        return {result, ::testing::internal::GetCapturedStderr()};
    }
};

TEST_F(HostState, StateRoundTripsAsUtf8) {
    EXPECT_EQ(host.LoadState().Length(), 0) << "no file, no state";
    // é (0xE9) must be written as C3 A9 and € (0x20AC) as E2 82 AC.
    const Char state[] = {u'h', 0xE9, u'!', 0x20AC};
    ASSERT_EQ(host.SaveState(String(state, 4)), 0);
    EXPECT_EQ(ScratchFolder::read(stateFile), "h\xC3\xA9!\xE2\x82\xAC");
    EXPECT_TRUE(host.LoadState() == String(state, 4));
    // Saving an empty state leaves a zero-length file rather than removing it.
    ASSERT_EQ(host.SaveState(String()), 0);
    EXPECT_TRUE(std::filesystem::exists(stateFile));
    EXPECT_EQ(std::filesystem::file_size(stateFile), 0u);
    EXPECT_EQ(host.LoadState().Length(), 0);
}

TEST_F(HostState, StateLivesInTheUserDataFolderWhateverTheWorkingDirectory) {
    ASSERT_EQ(host.SaveState(String("first")), 0);
    EXPECT_FALSE(std::filesystem::exists(".tarvikstate")) << "nothing is written where the game runs";
    struct stat info;
    ASSERT_EQ(stat((dataHome + "/tolvane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the player's alone";
    {
        // A second scratch folder becomes the working directory, yet loading and saving still go
        // to the data folder.
        ScratchFolder elsewhere;
        EXPECT_EQ(utf8(host.LoadState()), "first");
        ASSERT_EQ(host.SaveState(String("second")), 0);
        EXPECT_FALSE(std::filesystem::exists(".tarvikstate"));
    }
    EXPECT_EQ(ScratchFolder::read(stateFile), "second");
}

struct CarryCase {
    const char* old_state;  // in the working directory; null: none
    const char* new_state;  // in the data folder; null: none
    const char* want;       // what loading gives
};

// The old working-directory file is read only when the data folder has no state file. An empty new
// file still wins, so the third case gives "".
const CarryCase kCarries[] = {
    {"settings from before", nullptr, "settings from before"},
    {"settings from before", "settings of now", "settings of now"},
    {"settings from before", "", ""},
    {nullptr, "settings of now", "settings of now"},
    {nullptr, nullptr, ""},
};

TEST_F(HostState, CarriesOverAStateFromTheWorkingDirectoryOnceAndLeavesItAlone) {
    for (const CarryCase& c : kCarries) {
        // The same host serves every case, so both files are cleared before each one is set up.
        std::filesystem::remove(".tarvikstate");
        std::filesystem::remove_all(dataHome);
        if (c.old_state) ScratchFolder::write(".tarvikstate", c.old_state);
        if (c.new_state) {
            std::filesystem::create_directories(dataHome + "/tolvane");
            ScratchFolder::write(stateFile, c.new_state);
        }
        EXPECT_EQ(utf8(host.LoadState()), c.want) << (c.old_state ? c.old_state : "-") << " / "
                                                    << (c.new_state ? c.new_state : "-");
        ASSERT_EQ(host.SaveState(String("saved")), 0);
        EXPECT_EQ(ScratchFolder::read(stateFile), "saved");
        EXPECT_EQ(utf8(host.LoadState()), "saved") << "once saved, the data folder is read";
        if (c.old_state) {
            EXPECT_EQ(ScratchFolder::read(".tarvikstate"), c.old_state) << "the old file is untouched";
        }
    }
}

// Runs `save` in a child process (so limits stay there) and returns the child's exit status,
// which carries SaveState's result plus 10.
int save_in_child(const std::function<int()>& save) {
    pid_t child = fork();
    if (child == 0) _exit(save() + 10);
    int status = 0;
    waitpid(child, &status, 0);
    // Offsetting the result by 10 keeps -2 and -1 inside an exit status (8 and 9). A child that
    // dies by a signal reads as 100.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : 100;
}

TEST_F(HostState, SaveKeepsOldStateWhenWriteFails) {
    ASSERT_EQ(host.SaveState(String("highscores: 100 90 80")), 0);
    // A file-size limit makes the write come up short, as a full disk does; it leaves room for
    // the captured report, which goes through a file as well.
    int result = save_in_child([&] {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 512-byte limit is smaller than the 600-byte state below, so the temporary file is
        // cut short.
        rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto [saved, said] = save_and_listen(String(std::string(600, '9').c_str()));
        bool one_line = said == "tolvane: Progress can't be saved: " + dataHome + "/tolvane: " + std::strerror(EFBIG) + "\n" &&
                        host.SaveFailure() == std::strerror(EFBIG);
        // A save whose report does not match returns 50 so that the parent can tell a wrong
        // message from a wrong result.
        return one_line ? saved : 50;
    });
    EXPECT_EQ(result, -2) << "-2 for a short write, 50 for a wrong report";
    EXPECT_EQ(ScratchFolder::read(stateFile), "highscores: 100 90 80");
    int files = 0;
    // Only .tarvikstate may remain in the folder, since a leftover temporary file would make the
    // count 2.
    for (auto& entry : std::filesystem::directory_iterator(dataHome + "/tolvane")) files += entry.exists();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// Root writes through any permission bits, so the unwritable folder is one whose parent is a
// plain file: no one can make a folder inside it.
TEST_F(HostState, AnUnwritableFolderIsReportedOncePerRunAndPlayGoesOn) {
    ScratchFolder::write(".tarvikstate", "settings from before");
    ScratchFolder::write("plain-file", "not a folder");
    // The state folder would have to be created under a plain file, so creating it fails with
    // ENOTDIR.
    ScopedVariable blocked("XDG_DATA_HOME", (working.path + "/plain-file").c_str());
    // Loading still falls back to the old state in the working directory.
    EXPECT_EQ(utf8(host.LoadState()), "settings from before");
    auto [first, said] = save_and_listen(String("new settings"));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(said, "tolvane: Progress can't be saved: " + working.path + "/plain-file/tolvane: " +
                        std::strerror(ENOTDIR) + "\n");
    EXPECT_EQ(host.SaveFailure(), std::strerror(ENOTDIR)) << "the reason the player is shown";
    auto [second, said_again] = save_and_listen(String("newer settings"));
    EXPECT_EQ(second, -1);
    // The second failure prints nothing, because the report is printed once per run.
    EXPECT_EQ(said_again, "") << "one line per run";
    // Neither the old state nor the blocking file is overwritten.
    EXPECT_EQ(ScratchFolder::read(".tarvikstate"), "settings from before");
    EXPECT_EQ(ScratchFolder::read("plain-file"), "not a folder");
}

TEST_F(HostState, WithoutAnyHomeTheReportSaysSo) {
    // Both variables are removed, so no user data folder can be derived at all.
    ScopedVariable no_data_home("XDG_DATA_HOME", nullptr);
    ScopedVariable no_home("HOME", nullptr);
    auto [result, said] = save_and_listen(String("x"));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(said, "tolvane: Progress can't be saved: there is no user data folder, as no HOME is set\n");
    EXPECT_EQ(host.SaveFailure(), "no HOME is set");
}

TEST(HeadlessHost, KeepsItsStateInTheWorkingDirectory) {
    ScratchFolder folder;
    // The base host has no system and keeps .tarvikstate in the working directory.
    KvGame host;
    ASSERT_EQ(host.SaveState(String("x")), 0);
    EXPECT_EQ(ScratchFolder::read(".tarvikstate"), "x");
    EXPECT_EQ(utf8(host.LoadState()), "x");
}

TEST(HeadlessHost, FailedSavesAreReportedOnceAndKeepTheOldState) {
    ScratchFolder folder;
    KvGame host;  // keeps its state in the working directory
    ASSERT_EQ(host.SaveState(String("highscores: 100 90 80")), 0);
    // The temporary file's name taken by a folder: every save fails before writing a byte.
    std::string temporary = ".tarvikstate.tmp" + std::to_string(getpid());
    std::filesystem::create_directory(temporary);
    testing::internal::CaptureStderr();
    // The sequence fails three times, succeeds once, then fails again. Even so, only one line may
    // be printed, so a success in between does not re-arm the report.
    for (int save = 0; save < 3; ++save) EXPECT_NE(host.SaveState(String("highscores: 200")), 0) << save;
    std::filesystem::remove(temporary);
    EXPECT_EQ(host.SaveState(String("highscores: 300")), 0);
    std::filesystem::create_directory(temporary);
    EXPECT_NE(host.SaveState(String("highscores: 400")), 0);
    std::filesystem::remove(temporary);
    std::string report = testing::internal::GetCapturedStderr();
    // An rfind at position 0 tests for a prefix, and "." is how the working directory is named in
    // the report.
    EXPECT_EQ(report.rfind("tolvane: Progress can't be saved: .: ", 0), 0u) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << "one line a run: " << report;
    // The failed saves of 200 and 400 left the successful 300 in place.
    EXPECT_EQ(utf8(host.LoadState()), "highscores: 300");
}

}  // namespace
