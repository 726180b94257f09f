// The saved state's file: its name in whichever folder holds it, reading its UTF-8 bytes back
// into a string, and replacing it whole and atomically.
#pragma once

#include <string>

#include "runtime/string.h"

String from_utf8(const std::string& bytes);

inline constexpr char kStateFileName[] = ".tarvikstate";

// Replaces the state file at `path` with the state as UTF-8 (no byte-order mark, no terminator);
// the result is atomic_write_file's, and on failure errno says why.
int write_state_file(const std::string& path, const String& state);
