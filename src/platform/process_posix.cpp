// The process services on POSIX: write(), read() and _exit() are async-signal-safe, so the
// debugger protocol can run inside a fatal-signal handler.
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/process.h"

int process_id() { return static_cast<int>(getpid()); }

// Loops until every byte is out: a short write moves the pointer and shrinks the count, so 10
// bytes taken as 6 and then 4 need two calls. An interrupted write is retried, while any other
// error or a write of 0 bytes returns and leaves the rest unwritten.
void write_standard_stream(int stream, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(stream, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

// An interrupted read is retried instead of being reported as -1.
int read_standard_input_byte(char* byte) {
    for (;;) {
        ssize_t got = read(0, byte, 1);
        if (got < 0 && errno == EINTR) continue;
        return got < 0 ? -1 : static_cast<int>(got);
    }
}

void exit_immediately(int code) { _exit(code); }

void local_date(int (&fields)[6]) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills this local struct instead of a shared static one.
    localtime_r(&now, &local);
    // tm_year counts years since 1900 and tm_mon starts at 0 for January, so both are shifted to
    // the calendar values the caller expects.
    const int values[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
    for (int i = 0; i < 6; ++i) fields[i] = values[i];
}
