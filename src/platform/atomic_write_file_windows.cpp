// Temporary file, full write, flush to the disk, then MoveFileExW over the old name with
// write-through, so the replacement itself is on the disk before the call returns. The temporary
// name carries the process id, so two running copies never write into each other's file.
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/atomic_write_file.h"
#include "platform/system_error.h"
#include "platform/wide_text.h"

namespace {

bool write_all(HANDLE file, const char* bytes, size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace

int atomic_write_file(const char* path, const void* data, size_t size) {
    std::wstring target = widen(path);
    std::wstring temporary = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_from_system_error(GetLastError());
        return -1;
    }
    bool written = write_all(file, static_cast<const char*>(data), size) && FlushFileBuffers(file);
    DWORD why = written ? 0 : GetLastError();
    if (!CloseHandle(file) && written) {
        written = false;
        why = GetLastError();
    }
    if (written && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        written = false;
        why = GetLastError();
    }
    if (!written) {
        DeleteFileW(temporary.c_str());
        errno = errno_from_system_error(why);
        return -2;
    }
    return 0;
}
