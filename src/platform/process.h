// The running process as the runtime and the host meet it: its id, its standard streams read and
// written without any buffer (safe inside a fatal-signal handler, whatever state stdio was left
// in), the exit that runs no handlers, the fatal signals, and the local date.
#pragma once

#include <cstddef>

int process_id();

// Writes all bytes to the standard stream (1 output, 2 error), retrying interrupted writes;
// stops quietly when the stream is gone.
void write_standard_stream(int stream, const char* bytes, size_t size);
// One byte of standard input: 1 when read, 0 at its end, -1 on an error.
int read_standard_input_byte(char* byte);
[[noreturn]] void exit_immediately(int code);

// Sends the memory-access, illegal-instruction and floating-point faults to `handler` with the
// C library's signal numbers (SIGSEGV, SIGILL, SIGFPE).
void catch_fatal_signals(void (*handler)(int));

// The local calendar date and time: year, month (1-12), day, hour, minute, second.
void local_date(int (&fields)[6]);
