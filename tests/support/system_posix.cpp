// The test support on POSIX: setenv and unsetenv, /dev/null.
#include "support/system.h"

#include <cstdlib>

void set_environment(const char* name, const char* value) {
    if (value) setenv(name, value, 1); else unsetenv(name);
}

const char* null_device() { return "/dev/null"; }

int exit_status_seen(int code) { return code & 0xFF; }
