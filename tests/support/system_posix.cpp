// The test support on POSIX: setenv and unsetenv, /dev/null.
#include "support/system.h"

#include <malloc.h>

#include <cstdlib>

void set_environment(const char* name, const char* value) {
    if (value) setenv(name, value, 1); else unsetenv(name);
}

const char* null_device() { return "/dev/null"; }

int exit_status_seen(int code) { return code & 0xFF; }

// Under AddressSanitizer its own allocator keeps the count.
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
long live_heap_bytes() { return static_cast<long>(__sanitizer_get_current_allocated_bytes()); }
#else
long live_heap_bytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>(heap.uordblks + heap.hblkhd);
}
#endif
