// Opening and probing files by UTF-8 path, so a folder named with letters outside ASCII works on
// every system: Windows takes such paths only through its wide-character calls.
#pragma once

#include <cstdio>

// fopen's modes; null when the file cannot be opened.
std::FILE* open_file(const char* path, const char* mode);
bool file_exists(const char* path);
bool file_readable(const char* path);
// Deletes a file; true when it is gone, also when there was none.
bool remove_file(const char* path);
