// The running program's module name as a wide path, grown until it fits, since
// GetModuleFileNameW truncates and only says so through the length it returns.
#include <windows.h>

#include "platform/executable_path.h"
#include "platform/wide_text.h"

std::string executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            return narrow(path.substr(0, path.find_last_of(L"\\/")).c_str());
        }
        path.resize(path.size() * 2);
    }
}
