// The shell's "open" verb hands the URL to the user's browser; it returns without waiting.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/url_opener.h"

bool open_url_detached(const char* url) {
    HINSTANCE result = ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; the handle is not a real one.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}
