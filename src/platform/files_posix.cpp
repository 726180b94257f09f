// POSIX paths are bytes, and the program's are UTF-8 already.
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

std::FILE* open_file(const char* path, const char* mode) { return std::fopen(path, mode); }
bool file_exists(const char* path) { return access(path, F_OK) == 0; }
bool file_readable(const char* path) { return access(path, R_OK) == 0; }
bool remove_file(const char* path) { return unlink(path) == 0 || errno == ENOENT; }
