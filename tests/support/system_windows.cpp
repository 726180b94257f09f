// The test support on Windows: the C runtime's _putenv_s, which keeps the runtime's copy of the
// environment and the process's own block alike (an empty value removes a variable there, so ""
// cannot be set), and the NUL device.
#include "support/system.h"

#include <malloc.h>

#include <cstdlib>

void set_environment(const char* name, const char* value) {
    _putenv_s(name, value ? value : "");
}

const char* null_device() { return "NUL"; }

int exit_status_seen(int code) { return code; }

// The C runtime's heap walked block by block: the blocks in use.
long live_heap_bytes() {
    _HEAPINFO entry{};
    long used = 0;
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) used += static_cast<long>(entry._size);
    }
    return used;
}
