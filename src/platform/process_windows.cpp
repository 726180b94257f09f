// The process services on Windows: the C runtime's unbuffered _write and _read on the standard
// handles, _exit, and the system's local time.
#include <windows.h>
#include <io.h>
#include <process.h>

#include <cstdlib>

#include "platform/process.h"

int process_id() { return static_cast<int>(GetCurrentProcessId()); }

void write_standard_stream(int stream, const char* bytes, size_t size) {
    while (size > 0) {
        int written = _write(stream, bytes, static_cast<unsigned>(size));
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

int read_standard_input_byte(char* byte) {
    int got = _read(0, byte, 1);
    return got < 0 ? -1 : got;
}

void exit_immediately(int code) { _exit(code); }

void local_date(int (&fields)[6]) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    const int values[6] = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    for (int i = 0; i < 6; ++i) fields[i] = values[i];
}
