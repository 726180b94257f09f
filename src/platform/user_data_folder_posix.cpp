// The per-user data folder: found from the environment each time it is asked for, so a test or a
// launcher that changes XDG_DATA_HOME is followed, and made with mode 0700 on first use.
#include "platform/user_data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

const char kUserDataFolderHint[] = "$XDG_DATA_HOME/tolvane (by default ~/.local/share/tolvane)";

std::string user_data_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return std::string(data_home) + "/tolvane";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tolvane";
    return std::string();
}

int make_user_data_folder() {
    std::string folder = user_data_folder();
    if (folder.empty()) return ENOENT;
    // Each prefix ending before a '/' is a parent; the loop's last pass makes the folder itself.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        std::string prefix = folder.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (end == std::string::npos) break;
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}
