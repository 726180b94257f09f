// Carries recordings between builds: `record DIR` plays six autoplayed games, two on each
// difficulty, and writes their replays into DIR; `watch DIR` plays each of those files to its end
// in a fresh program and prints one line per file. The Windows stage records with one build and
// watches with the others, both ways, so a run recorded on one system plays exactly on the other.
// Exit status 1 when a file is missing, refused or drifts.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "replay_support.h"

namespace {

struct Game {
    int seed;
    int difficulty;
};
constexpr Game kGames[] = {{311, 1}, {322, 1}, {333, 2}, {344, 2}, {355, 3}, {366, 3}};

std::string file_of(const std::string& folder, const Game& game) {
    return folder + "/seed-" + std::to_string(game.seed) + ".tolvane";
}

int record(HeadlessGameHost& host, const std::string& folder) {
    for (const Game& game : kGames) {
        host.Restart();
        host.FinishLoading();
        play_to_end(host, game.difficulty, game.seed, -1, [] {});
        std::vector<unsigned char> bytes;
        host.app->m_replay.Write(&bytes);
        std::ofstream out(file_of(folder, game), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::printf("could not write %s\n", file_of(folder, game).c_str());
            return 1;
        }
        std::printf("recorded seed %d difficulty %d levels %d score %d\n", game.seed, game.difficulty,
                    host.app->m_replay.LevelCount(), host.app->m_replay.Score());
    }
    return 0;
}

int watch(HeadlessGameHost& host, const std::string& folder) {
    int status = 0;
    for (const Game& game : kGames) {
        const Watched watched = watch_in_fresh_program(host, file_of(folder, game));
        const Replay& replay = host.app->m_replay;
        const bool equal = watched.read && !watched.drifted && watched.levelsEqual == replay.LevelCount();
        std::printf("watched seed %d difficulty %d levels %d of %d score %d %s\n", game.seed, game.difficulty,
                    watched.levelsEqual, watched.read ? replay.LevelCount() : 0, watched.read ? replay.Score() : 0,
                    equal ? "equal" : watched.read ? "DRIFTED" : "REFUSED");
        if (!equal) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "record") != 0 && std::strcmp(argv[1], "watch") != 0)) {
        std::fprintf(stderr, "usage: game_replay_run record|watch FOLDER\n");
        return 2;
    }
    HeadlessGameHost& host = HeadlessGameHost::Start();
    host.FinishLoading();
    return std::strcmp(argv[1], "record") == 0 ? record(host, argv[2]) : watch(host, argv[2]);
}
