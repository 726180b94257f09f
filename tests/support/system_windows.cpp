// The test support on Windows: the C runtime's _putenv_s, which keeps the runtime's copy of the
// environment and the process's own block alike (an empty value removes a variable there, so ""
// cannot be set), and the NUL device.
#include "support/system.h"

#include <cstdlib>

void set_environment(const char* name, const char* value) {
    _putenv_s(name, value ? value : "");
}

const char* null_device() { return "NUL"; }

int exit_status_seen(int code) { return code; }
