// Names of shipped data: a plain relative name means a file in the data folder, while a name
// that already says where it lives (a scheme, a drive, "./" or "/") is kept. The data folder
// itself is found from the program's own folder, in a build tree or in an installed tree.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "runtime/string.h"

String kv_data_FixDataPath(String path);

// Where the data is looked for, in order, for a program in `program_folder`: beside it (a build
// tree) and at ../share/games/tolvane from it (an installed tree).
std::array<std::string, 2> data_folder_candidates(const std::string& program_folder);

// The first candidate that holds the data, or empty when none does.
std::string find_data_folder(const std::string& program_folder);

// True when the running program finds its data; otherwise writes one line naming the folders
// it tried to `report`.
bool data_folder_present(FILE* report);
