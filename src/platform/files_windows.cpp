// The C runtime's wide-character calls, with the UTF-8 path and mode converted at the edge.
#include <errno.h>
#include <io.h>
#include <stdio.h>

#include "platform/files.h"
#include "platform/wide_text.h"

std::FILE* open_file(const char* path, const char* mode) { return _wfopen(widen(path).c_str(), widen(mode).c_str()); }
bool file_exists(const char* path) { return _waccess(widen(path).c_str(), 0) == 0; }
bool file_readable(const char* path) { return _waccess(widen(path).c_str(), 4) == 0; }
bool remove_file(const char* path) { return _wremove(widen(path).c_str()) == 0 || errno == ENOENT; }
