// The program's entry: the command line may answer on its own; otherwise, once the data is known
// to be there, the host's start-up gives every module global its start value (kvInit), creates
// the game (kvMain) and runs the main loop until the game ends.
#include <cstdio>

#include "app/tarvik_game.h"
#include "host/data_path.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    if (int code = run_command_line(argc, argv, stdout, stderr); code >= 0) return code;
    if (!data_folder_present(stderr)) return 1;
    KvTarvikGame::Main(argc, argv);
    return 0;
}
