// Games recorded and watched through the headless host: an autoplayed game played to its end,
// and a replay file watched to its end in a fresh program. The replay tests and the program that
// carries recordings between the Linux and Windows builds share them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/globals.h"
#include "test_host.h"

constexpr int kReplayMostFrames = 24000;  // a game still running then is left from the pause menu
constexpr int kReplayLevelsPlayed = 3;    // or once its third level has begun

// Plays one autoplayed game to its end on the running program; `middle` runs once, after `at`
// frames, for what a player does between the steps.
template <typename Middle>
void play_to_end(HeadlessGameHost& host, int difficulty, int seed, int at, Middle middle) {
    c_MyApp* app = host.app;
    host.StartAutoplayedGame(difficulty, seed);
    for (int frames = 1; app->m_gameState == kStatePlay; ++frames) {
        if (frames == at) middle();
        const bool long_enough = frames > kReplayMostFrames || static_cast<int>(app->m_vars[kVarLevel]) > kReplayLevelsPlayed;
        if (long_enough && app->m_gameOverTimer == 0) {
            app->m_gameOverTimer = 1;  // as the pause menu's leave does
            app->m_quitGame = -1;
        }
        host.Frame();
    }
    // The autoplayer goes on through game over and the initials, as a player would.
    while (app->m_gameState != kStateMenu) host.Frame();
    app->m_autoplay = 0;
}

std::vector<unsigned char> read_file(const std::string& path);

struct Watched {
    bool read = false;
    bool drifted = false;
    int levelsEqual = 0;  // level records matched: every level's end and the game's end
};

// A fresh program, in a window of the host's size, watches the file to its end; `each`, when
// given, looks at every frame.
Watched watch_in_fresh_program(HeadlessGameHost& host, const std::string& path,
                               const std::function<void(c_MyApp*)>& each = nullptr);
