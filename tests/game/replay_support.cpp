// Reading a replay file and watching it to its end in a fresh program.
#include "replay_support.h"

#include <fstream>
#include <iterator>

// A file that cannot be opened gives an empty vector, which Read below must then refuse.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Watched watch_in_fresh_program(HeadlessGameHost& host, const std::string& path,
                               const std::function<void(c_MyApp*)>& each) {
    Watched watched;
    // Restart, Render and FinishLoading together give a fresh program in a window the size of the
    // host's.
    c_MyApp* app = host.Restart();
    host.Render();
    host.FinishLoading();
    const std::vector<unsigned char> bytes = read_file(path);
    // Read returns null when it accepts the bytes.
    watched.read = app->m_replay.Read(bytes.data(), bytes.size()) == nullptr;
    if (!watched.read) return watched;
    app->StartReplay(0);
    // The guard stops a replay that never ends after four times the longest recorded game.
    for (int guard = 0; app->m_replayMode == c_MyApp::kReplayPlaying && guard < 4 * kReplayMostFrames; ++guard) {
        host.Frame();
        if (each) each(app);
    }
    watched.drifted = app->m_replayDrift != 0;
    watched.levelsEqual = app->m_replayLevel;
    return watched;
}
