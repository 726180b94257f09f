// Small file helpers shared by the host's loaders: the UTF-8 form of a runtime string (file
// names and the saved state are UTF-8 on this platform), reading an open file whole, and
// writing the saved state's file.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/string.h"

std::string to_utf8(const String& text);
String from_utf8(const std::string& bytes);

// All remaining bytes of the file in one malloc'd buffer owned by the caller; null only if
// memory runs out. An empty file gives a valid buffer and length 0.
unsigned char* read_whole_file(FILE* file, int* length);

// The saved state's file name, in whichever folder holds it.
inline constexpr char kStateFileName[] = ".tarvikstate";

// Replaces the state file at `path` with the state as UTF-8 (no byte-order mark, no terminator);
// the result is atomic_write_file's, and on failure errno says why.
int write_state_file(const std::string& path, const String& state);
