// Play's cost on frames recorded from a real game: the autoplayer plays a fixed seed to level 6,
// and the busiest frames it then meets (most draw records) are kept. Each is restored and run
// again and again: the update (median and worst), the replay of its draw list through the
// renderer with GL off (draw records and draw calls), and the heap allocations of both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "allocation_count.h"
#include "graphics/drawing.h"
#include "graphics/renderer.h"
#include "test_host.h"

namespace {

constexpr int kSeed = 606;
constexpr int kFromLevel = 6;
constexpr int kFramesWatched = 1200;  // the first twenty seconds of play at that level
constexpr int kFramesKept = 4;

// What one frame of play reads and writes, taken at the start of the frame.
struct Snapshot {
    std::vector<float> objects, bullets, particles, vars, grid;
    float camX = 0, camY = 0;
    int records = 0;  // draw records the frame made

    void Take(const c_MyApp* app) {
        objects.assign(&app->m_objects[0], &app->m_objects[0] + kRecordTableLength);
        bullets.assign(&app->m_bullets[0], &app->m_bullets[0] + kRecordTableLength);
        particles.assign(&app->m_particles[0], &app->m_particles[0] + kRecordTableLength);
        vars.assign(&app->m_vars[0], &app->m_vars[0] + kVarsLength);
        grid.assign(&app->m_grid[0], &app->m_grid[0] + app->m_grid.Length());
        camX = app->m_camX;
        camY = app->m_camY;
    }
    void Restore(c_MyApp* app) const {
        std::copy(objects.begin(), objects.end(), &app->m_objects[0]);
        std::copy(bullets.begin(), bullets.end(), &app->m_bullets[0]);
        std::copy(particles.begin(), particles.end(), &app->m_particles[0]);
        std::copy(vars.begin(), vars.end(), &app->m_vars[0]);
        std::copy(grid.begin(), grid.end(), &app->m_grid[0]);
        app->m_camX = camX;
        app->m_camY = camY;
    }
};

// The busiest frames of the game at kFromLevel, busiest first; recorded once per process.
const std::vector<Snapshot>& recorded_frames() {
    static const std::vector<Snapshot> frames = [] {
        HeadlessGameHost& host = HeadlessGameHost::Start();
        c_MyApp* app = host.app;
        host.FinishLoading();
        host.StartAutoplayedGame(1, kSeed);
        while (app->m_gameState == kStatePlay && (app->m_vars[kVarLevel] < kFromLevel || app->m_introTimer != 0)) {
            host.Frame();
        }
        std::vector<Snapshot> watched;
        const float level = app->m_vars[kVarLevel];
        for (int i = 0; i < kFramesWatched && app->m_gameState == kStatePlay && app->m_vars[kVarLevel] == level; ++i) {
            Snapshot frame;
            frame.Take(app);
            host.Frame();
            frame.records = app->m_drawCount / kDrawRecordSize;
            watched.push_back(std::move(frame));
        }
        app->m_autoplay = 0;
        std::sort(watched.begin(), watched.end(), [](const Snapshot& a, const Snapshot& b) { return a.records > b.records; });
        if (watched.size() > kFramesKept) watched.resize(kFramesKept);
        return watched;
    }();
    return frames;
}

// The frame restored with the sound off: OpenAL allocates inside each effect it starts, and
// what is measured is play's own work.
c_MyApp* app_at(int frame) {
    c_MyApp* app = HeadlessGameHost::Start().app;
    recorded_frames()[frame].Restore(app);
    app->m_settings[kSetSoundMode] = 0;
    app->m_autoplay = 1;
    app->m_gameState = kStatePlay;
    return app;
}

// Arg: the recorded frame, 0 the busiest.
void BM_RecordedUpdate(benchmark::State& state) {
    const int frame = static_cast<int>(state.range(0));
    if (frame >= static_cast<int>(recorded_frames().size())) {
        state.SkipWithError("the game did not reach the level");
        return;
    }
    c_MyApp* app = app_at(frame);
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    long allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recorded_frames()[frame].Restore(app);
        state.ResumeTiming();
        const long before = allocations_so_far();
        const auto start = std::chrono::steady_clock::now();
        app->p_Game();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        allocated += allocations_so_far() - before;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    state.counters["draw_records"] = recorded_frames()[frame].records;
    state.counters["allocations"] = static_cast<double>(allocated);
    app->m_autoplay = 0;
    app->m_gameState = kStateMenu;
    app->m_settings[kSetSoundMode] = 1;
}
BENCHMARK(BM_RecordedUpdate)->DenseRange(0, kFramesKept - 1)->Unit(benchmark::kMicrosecond);

// The draw list of the recorded frame replayed through the renderer with GL off: what the
// game and the renderer spend on the CPU per rendered frame.
void BM_RecordedReplay(benchmark::State& state) {
    const int frame = static_cast<int>(state.range(0));
    if (frame >= static_cast<int>(recorded_frames().size())) {
        state.SkipWithError("the game did not reach the level");
        return;
    }
    HeadlessGameHost& host = HeadlessGameHost::Start();
    c_MyApp* app = app_at(frame);
    app->p_Game();
    const bool gpu = kv_graphics_device->gpuEnabled;
    kv_graphics_device->gpuEnabled = false;
    long allocated = 0;
    for (auto _ : state) {
        const long before = allocations_so_far();
        host.Render();
        allocated += allocations_so_far() - before;
    }
    state.counters["draw_records"] = app->m_drawCount / kDrawRecordSize;
    state.counters["draw_calls"] = kv_graphics_device->lastFrame.drawCalls;
    state.counters["allocations"] = static_cast<double>(allocated);
    kv_graphics_device->gpuEnabled = gpu;
    app->m_autoplay = 0;
    app->m_gameState = kStateMenu;
    app->m_settings[kSetSoundMode] = 1;
}
BENCHMARK(BM_RecordedReplay)->DenseRange(0, kFramesKept - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
