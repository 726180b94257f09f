// The C library's signal() serves both systems: on Windows the C runtime's start-up turns access
// violations, illegal instructions and floating-point faults into these same signals.
#include <csignal>

#include "platform/process.h"

void catch_fatal_signals(void (*handler)(int)) {
    std::signal(SIGSEGV, handler);
    std::signal(SIGILL, handler);
    std::signal(SIGFPE, handler);
}
