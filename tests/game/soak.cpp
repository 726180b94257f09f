// The soak: game after game played by the autoplayer through the headless host for as many
// seconds as its command line gives, with random pauses, trips through the options and resumes
// between, while it watches the process's resident size and the collector's heap. It fails
// when memory grows: the sizes at the end of the run may exceed those at a sixth of it by 5 %
// at most, each taken back on the menu between games. Built with the sanitizers it is the long
// run that finds what the unit tests cannot.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/globals.h"
#include "host/keys.h"
#include "runtime/gc.h"
#include "test_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPauseKeys[] = {kKeyUp, kKeyDown, kKeyEnter, kKeyEscape};

// Under AddressSanitizer the resident size is mostly its quarantine of freed blocks, which grows
// by design until it reaches its cap, so there the heap's live bytes stand in for it.
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // from the sanitizer's runtime
constexpr const char* kMemoryName = "live heap";
long memory_kib() { return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
constexpr const char* kMemoryName = "resident size";
long memory_kib() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
#endif

struct Sample {
    long memoryKib = 0;
    int heapBytes = 0;
};

// Growth is what counts: memory also falls, when the options switch to a smaller screen and
// the larger images go.
bool grew(double early, double late) { return late > early * 1.05; }

class Soak {
public:
    explicit Soak(unsigned seed) : random_(seed) {
        host_ = &HeadlessGameHost::Start();
        app_ = host_->app;
        host_->FinishLoading();
    }

    int Run(double seconds) {
        const Clock::time_point start = Clock::now();
        const double early = seconds / 6;
        bool earlyTaken = false;
        while (Seconds(start) < seconds) {
            PlayGame();
            // Between games, on the menu, is where the sizes are compared: no level is held.
            host_->Frames(Pick(60, 300));
            if (!earlyTaken && Seconds(start) >= early) {
                early_ = Measure();
                earlyTaken = true;
            }
            late_ = Measure();
        }
        return Report(Seconds(start), earlyTaken);
    }

private:
    HeadlessGameHost* host_;
    c_MyApp* app_;
    std::mt19937 random_;
    long games_ = 0, levels_ = 0, frames_ = 0, pauses_ = 0;
    double longestFrameMs_ = 0;
    Sample early_, late_;

    static double Seconds(Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    }
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void Frame() {
        const Clock::time_point before = Clock::now();
        host_->Frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (ms > longestFrameMs_) longestFrameMs_ = ms;
        ++frames_;
    }
    void Tap(int key) {
        host_->KeyDown(key);
        Frame();
        host_->KeyUp(key);
        Frame();
    }

    // Garbage is released first, so the sizes compare what the game still holds rather than how
    // far the collector's pacing (a full collection every 8 MiB allocated) has got.
    static Sample Measure() {
        gc_release_garbage(nullptr);
        return Sample{memory_kib(), gc_alloced_bytes};
    }

    // One game on a random difficulty, to its end or for at most five levels, with a pause now
    // and then in which random keys move through the pause menu and the options.
    void PlayGame() {
        app_->m_autoplay = 1;
        app_->m_difficulty = Pick(1, 3);
        app_->m_gameState = kStateStartGame;
        Frame();
        const int firstLevel = static_cast<int>(app_->m_vars[kVarLevel]);
        for (int frame = 0; frame < 60 * 60 * 10 && app_->m_gameState == kStatePlay; ++frame) {
            if (app_->m_vars[kVarLevel] >= firstLevel + 5) break;
            if (Pick(0, 1199) == 0 && app_->m_paused == 0) Pause();
            Frame();
        }
        levels_ += static_cast<long>(app_->m_vars[kVarLevel]) - firstLevel;
        ++games_;
        // A game that is still running is left through the pause menu.
        for (int guard = 0; guard < 600 && app_->m_gameState == kStatePlay; ++guard) {
            if (app_->m_paused == 0) Tap(kKeyEscape);
            Tap(kKeyUp);
            Tap(kKeyUp);
            Tap(kKeyEnter);
        }
        for (int guard = 0; guard < 600 && app_->m_gameState != kStateMenu; ++guard) Frame();
        app_->m_autoplay = 0;
    }

    void Pause() {
        ++pauses_;
        Tap(kKeyEscape);
        for (int key = 0; key < Pick(0, 12) && app_->m_paused != 0; ++key) {
            Tap(kPauseKeys[Pick(0, 3)]);
            for (int wait = Pick(0, 40); wait > 0; --wait) Frame();
        }
        // Back out of whatever is open until play runs again, or the game was left.
        for (int guard = 0; guard < 20 && app_->m_paused != 0 && app_->m_gameState == kStatePlay; ++guard) {
            Tap(kKeyEscape);
            for (int wait = 0; wait < 20; ++wait) Frame();
        }
    }

    int Report(double seconds, bool earlyTaken) {
        std::printf("soak: %.0f s, %ld games, %ld levels won, %ld frames, %ld pauses\n", seconds, games_, levels_,
                    frames_, pauses_);
        std::printf("soak: longest update with its collection step %.2f ms, peak collector heap %d bytes\n",
                    longestFrameMs_, gc_max_alloced_bytes);
        std::printf("soak: %s %ld KiB then %ld KiB, collector heap %d then %d bytes\n", kMemoryName, early_.memoryKib,
                    late_.memoryKib, early_.heapBytes, late_.heapBytes);
        if (!earlyTaken || games_ < 2) {
            std::printf("soak: FAILED, too short to compare memory\n");
            return 1;
        }
        const bool flat = !grew(early_.memoryKib, late_.memoryKib) && !grew(early_.heapBytes, late_.heapBytes);
        std::printf("soak: %s\n", flat ? "memory flat" : "FAILED, memory grew");
        return flat ? 0 : 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s SECONDS [SEED]\n", argv[0]);
        return 2;
    }
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    return Soak(seed).Run(seconds);
}
