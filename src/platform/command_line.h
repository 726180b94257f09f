// The program's command line: asking for the usage or the version answers without a display and
// without starting the game; anything unknown is refused before a window opens.
#pragma once

#include <cstdio>

// -1 when the arguments ask for the game itself; otherwise the usage or the version has been
// written (to `out`, or to `err` for an argument it does not know) and this is the exit code.
int run_command_line(int argc, char** argv, FILE* out, FILE* err);
// The file of `--replay FILE`, or null when the game starts without one.
const char* replay_argument(int argc, char** argv);
