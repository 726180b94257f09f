// What the music costs an update, on the longest tune the game ships: a pump that refills a
// buffer (every buffer of the tune and its loop back to the start, with the slowest reported)
// and the start of a tune; with the heap allocations of each and the memory a playing tune holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "allocation_count.h"
#include "audio/device.h"
#include "host/game.h"

namespace {

using Clock = std::chrono::steady_clock;

// OpenAL Soft's null output mixes in real time like a sound card, and writes nothing.
gxtkAudio* device() {
    static gxtkAudio* audio = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        new KvGame;  // the host the device opens music files through, with paths as they stand
        gxtkAudio* opened = new gxtkAudio();
        gc_mark();
        return opened;
    }();
    return audio;
}

const String& tune() {
    static const String path(TOLVANE_BENCH_TUNE);
    return path;
}

// The slowest step twice over: on the wall clock, which counts the time other processes had
// the core, and in this thread's own processor time, which is what the step itself costs.
class SlowestStep {
public:
    void begin() {
        wall_ = Clock::now();
        cpu_ = thread_cpu_ms();
    }
    void end() {
        wall_ms = std::max(wall_ms, std::chrono::duration<double, std::milli>(Clock::now() - wall_).count());
        cpu_ms = std::max(cpu_ms, thread_cpu_ms() - cpu_);
    }
    void report(benchmark::State& state) const {
        state.counters["worst_wall_ms"] = wall_ms;
        state.counters["worst_cpu_ms"] = cpu_ms;
    }
    double wall_ms = 0;
    double cpu_ms = 0;

private:
    static double thread_cpu_ms() {
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }
    Clock::time_point wall_;
    double cpu_ = 0;
};

long long heap_in_use() {
    struct mallinfo2 heap = mallinfo2();
    return (long long)(heap.uordblks + heap.hblkhd);
}

// Each step begins with the source stopped as if it had played everything queued (a frame
// that ran long), so the pump does the most it ever does: takes the whole ring back, decodes
// the next buffer, queues it and restarts the source.
void BM_MusicPumpRefill(benchmark::State& state) {
    gxtkAudio* audio = device();
    const long long before = heap_in_use();
    if (audio->PlayMusic(tune(), 1) != 0) {
        state.SkipWithError("the tune did not load: build the data target");
        return;
    }
    for (int update = 1; update < MusicStream::kBuffers; ++update) audio->PumpMusic();
    const long long ring_full = heap_in_use();
    const ALuint source = audio->channels[kAudioMusicChannel].source;

    SlowestStep slowest;
    long allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        alSourceStop(source);
        state.ResumeTiming();
        const long allocations_before = allocations_so_far();
        slowest.begin();
        audio->PumpMusic();
        slowest.end();
        allocated += allocations_so_far() - allocations_before;
    }
    slowest.report(state);
    state.counters["allocs_per_pump"] = double(allocated) / double(state.iterations());
    state.counters["held_bytes"] = double(audio->music.held_bytes());
    state.counters["decoded_bytes"] = double(audio->music.decoded_bytes());
    state.counters["heap_growth_bytes"] = double(ring_full - before);
    audio->StopMusic();
}
// The tune is 471 buffers long: 1000 steps go round it twice, loop joins included.
BENCHMARK(BM_MusicPumpRefill)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Starting the tune: the earlier one stopped, the file read, its headers checked, the decoder
// opened and the first buffer decoded and played.
void BM_MusicStart(benchmark::State& state) {
    gxtkAudio* audio = device();
    SlowestStep slowest;
    long allocated = 0;
    for (auto _ : state) {
        const long allocations_before = allocations_so_far();
        slowest.begin();
        if (audio->PlayMusic(tune(), 1) != 0) state.SkipWithError("the tune did not load: build the data target");
        slowest.end();
        allocated += allocations_so_far() - allocations_before;
    }
    slowest.report(state);
    state.counters["allocs_per_start"] = double(allocated) / double(state.iterations());
    audio->StopMusic();
}
BENCHMARK(BM_MusicStart)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
