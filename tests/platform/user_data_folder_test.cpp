// The per-user data folder: which environment wins, and making it with the user's rights only.
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/scoped_variable.h"

namespace {

// want is "" when neither variable is set.
struct FolderCase { const char* data_home; const char* home; const char* want; };
// XDG_DATA_HOME is used only when it is non-empty and absolute. Otherwise the folder falls under
// HOME/.local/share, and with no HOME the result is empty.
const FolderCase kFolders[] = {
    {"/x/data", "/home/p", "/x/data/tolvane"},
    {nullptr, "/home/p", "/home/p/.local/share/tolvane"},
    {"relative/data", "/home/p", "/home/p/.local/share/tolvane"},
    {"", "/home/p", "/home/p/.local/share/tolvane"},
    {nullptr, nullptr, ""},
};

TEST(UserDataFolder, FollowsTheDesktopDataHomeConvention) {
    for (const FolderCase& c : kFolders) {
        // Each ScopedVariable restores its variable when the iteration ends; a null value clears
        // the variable.
        ScopedVariable data_home("XDG_DATA_HOME", c.data_home);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(user_data_folder(), c.want) << (c.data_home ? c.data_home : "(unset)");
    }
}

TEST(UserDataFolder, IsMadeWithMissingParentsForTheUserAlone) {
    char pattern[] = "/tmp/tolvane-data-XXXXXX";
    std::string root = mkdtemp(pattern);
    // Neither a nor b exists yet, so the call must create the missing parents.
    ScopedVariable data_home("XDG_DATA_HOME", (root + "/a/b").c_str());
    ASSERT_EQ(make_user_data_folder(), 0);
    // A second call finds the folder in place and still returns 0.
    EXPECT_EQ(make_user_data_folder(), 0) << "a second call finds it made";
    struct stat info;
    ASSERT_EQ(stat((root + "/a/b/tolvane").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the owner's read, write and search bits are set.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::filesystem::remove_all(root);
}

TEST(UserDataFolder, ReportsWhyItCannotBeMade) {
    char pattern[] = "/tmp/tolvane-data-XXXXXX";
    std::string root = mkdtemp(pattern);
    // A regular file stands where a folder is needed, so creating the folder under it fails. The
    // error number itself, ENOTDIR, is returned.
    std::string file = root + "/plain-file";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    ScopedVariable data_home("XDG_DATA_HOME", file.c_str());
    EXPECT_EQ(make_user_data_folder(), ENOTDIR);
    std::filesystem::remove_all(root);
}

}  // namespace
