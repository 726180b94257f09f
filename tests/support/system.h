// What the tests need from the system beyond the program's platform layer: setting environment
// variables and the name of the null device. The C libraries name these differently; one file
// per system stands behind this header.
#pragma once

// Sets `name` to `value`, or removes it when `value` is null.
void set_environment(const char* name, const char* value);
// The file that reads as empty and swallows what is written.
const char* null_device();
// The exit status a parent process sees when a process exits with `code`: POSIX passes on its
// low 8 bits (-1 arrives as 255), Windows all 32.
int exit_status_seen(int code);
// The bytes the C heap has handed out and not had back.
long live_heap_bytes();
