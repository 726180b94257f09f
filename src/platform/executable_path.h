// The folder that holds the running program, the base of every shipped-data path.
#pragma once

#include <string>

// The folder's UTF-8 path without a trailing separator; empty when the system cannot tell.
std::string executable_folder();
