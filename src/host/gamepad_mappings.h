// The player's own gamepad mappings, lines in the community controller-database text format:
// read at start-up from gamecontrollerdb.txt in the user's data folder and from the
// SDL_GAMECONTROLLERCONFIG variable, checked line by line and handed to GLFW.
#pragma once

#include <cstdio>
#include <string_view>

enum class MappingLine { kMapping, kNotForUs, kMalformed };

// What one line (without its line break) is. Blank lines, comments and mappings for another
// platform are not for us, whatever else they hold. A line for this platform is malformed only
// where GLFW would refuse it; `why` then names the fault.
MappingLine check_mapping_line(std::string_view line, const char** why);

// Hands every mapping line of `text` to GLFW, which must be initialised. Each malformed line,
// and each that GLFW refuses, gets one line on `messages` naming `origin` and the line number.
// Returns the number of mappings GLFW took.
int add_gamepad_mappings(std::string_view text, const char* origin, std::FILE* messages);

// The start-up step: the file first, then the variable, so that where both map one pad the
// variable, set for this run, wins. A missing file or variable is no fault. Returns the number
// of mappings GLFW took.
int load_gamepad_mappings(std::FILE* messages);
