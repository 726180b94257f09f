// Plays ten fixed seeds with the autoplayer through the headless host and prints, per seed, the
// score, the level reached, the frames played and a checksum of the game's final tables. Every
// build prints the same lines for the same sources: the test script compares the Linux build's
// lines with the Windows builds' to show that floating point rounds alike everywhere.
// Usage: game_determinism_run [DIFFICULTY]   (Normal, 2, when not given)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/app.h"
#include "test_host.h"

namespace {

constexpr int kSeeds[10] = {101, 202, 303, 404, 505, 606, 707, 808, 909, 1010};
constexpr int kLevelsPlayed = 3;
constexpr int kMostFrames = 30000;  // a game not over by then is cut there, in every build alike

// FNV-1a over the bytes of each value, so a float that differs in its last bit changes the sum.
class Checksum {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) sum_ = (sum_ ^ b) * 1099511628211ull;
    }
    template <typename T>
    void AddAll(const Array<T>& values) {
        Add(values.Length());
        for (int i = 0; i < values.Length(); ++i) Add(values[i]);
    }
    uint64_t Value() const { return sum_; }

private:
    uint64_t sum_ = 14695981039346656037ull;
};

// The state a game leaves: its cave, everything in it, its variables and the score tables.
uint64_t checksum_of(const c_MyApp& app) {
    Checksum sum;
    sum.AddAll(app.m_grid);
    sum.AddAll(app.m_objects);
    sum.AddAll(app.m_bullets);
    sum.AddAll(app.m_particles);
    sum.AddAll(app.m_vars);
    sum.AddAll(app.m_scores);
    sum.Add(app.m_score);
    sum.Add(app.m_camX);
    sum.Add(app.m_camY);
    return sum.Value();
}

}  // namespace

int main(int argc, char** argv) {
    const int difficulty = argc > 1 ? std::atoi(argv[1]) : 2;
    HeadlessGameHost& host = HeadlessGameHost::Start();
    host.FinishLoading();
    c_MyApp* app = host.app;
    for (int seed : kSeeds) {
        host.StartAutoplayedGame(difficulty, seed);
        int frames = 1;
        while (app->m_gameState == kStatePlay && frames < kMostFrames &&
               static_cast<int>(app->m_vars[kVarLevel]) <= kLevelsPlayed) {
            host.Frame();
            ++frames;
        }
        std::printf("seed %d score %d level %d frames %d checksum %016llx\n", seed, app->m_score,
                    static_cast<int>(app->m_vars[kVarLevel]), frames,
                    static_cast<unsigned long long>(checksum_of(*app)));
        app->m_autoplay = 0;
        app->m_gameState = kStateMenu;
    }
    return 0;
}
