// The roaming application data folder, asked for each time so a test that points the profile
// elsewhere is followed; Windows gives a folder there to its user alone already.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>

#include "platform/system_error.h"
#include "platform/user_data_folder.h"
#include "platform/wide_text.h"

const char kUserDataFolderHint[] = "%APPDATA%\\Tolvane";

std::string user_data_folder() {
    PWSTR roaming = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK) {
        folder = narrow(roaming);
        if (!folder.empty()) folder += "\\Tolvane";
    }
    CoTaskMemFree(roaming);
    return folder;
}

int make_user_data_folder() {
    std::string folder = user_data_folder();
    if (folder.empty()) return ENOENT;
    std::wstring path = widen(folder);
    // The application data folder itself exists; only the game's own folder may be missing.
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
        DWORD why = GetLastError();
        if (why != ERROR_ALREADY_EXISTS) return errno_from_system_error(why);
    }
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return errno_from_system_error(GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}
