// The program's entry: the command line may answer on its own; otherwise, once the data is known
// to be there, the host's start-up gives every module global its start value (kvInit), creates
// the game (kvMain) and runs the main loop until the game ends.
#include <cstdio>
#include <vector>

#include "app/tarvik_game.h"
#include "game/globals.h"
#include "game/replay.h"
#include "host/data_path.h"
#include "platform/command_line.h"
#include "platform/files.h"

namespace {

// A replay given to watch is read and checked before any window opens, so a file that cannot be
// played is refused with its reason and the exit status 1.
bool take_replay(const char* path) {
    std::FILE* file = open_file(path, "rb");
    if (!file) {
        std::fprintf(stderr, "tolvane: %s cannot be played: it cannot be opened\n", path);
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    // Nothing bigger than the largest replay is read whole: the reader refuses it anyway.
    for (size_t n; bytes.size() <= kReplayCapacity * 2u && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(file);
    static Replay replay;
    if (const char* why = replay.Read(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "tolvane: %s cannot be played: %s\n", path, why);
        return false;
    }
    kv_Tol_StartReplay = bytes;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = run_command_line(argc, argv, stdout, stderr); code >= 0) return code;
    if (const char* path = replay_argument(argc, argv); path && !take_replay(path)) return 1;
    if (!data_folder_present(stderr)) return 1;
    KvTarvikGame::Main(argc, argv);
    return 0;
}
