// The autoplayer's decision per update: on generated caves from the column's start, with the
// tables as busy as play makes them, and on a cave with no rock at all, where the way to the flags
// is the longest it can be. Every update measured grows the field to the flags, as the updates
// after a flag is taken do.
#include <benchmark/benchmark.h>

#include "test_host.h"

namespace {

// The running app with the level of the given clock generated, as the intro leaves it, and
// the autoplayer holding the controls.
c_MyApp* app_with_level(int clockMs) {
    c_MyApp* app = HeadlessGameHost::Start().GenerateLevel(clockMs);
    app->m_maxObjects = 100;
    app->m_autoplay = 1;
    return app;
}

// Every free object slot an enemy and every bullet slot an enemy shot, all near the column, so
// the scans for targets and threats do their most.
void fill_tables(c_MyApp* app) {
    const float x = app->m_vars[kVarPlayerX], y = app->m_vars[kVarPlayerY];
    for (int slot = 0; slot < kSlotsInUse; ++slot) {
        float* object = &app->m_objects[slot * kRecordSize];
        if (object[kObjKind] == 0) {
            object[kObjKind] = kKindEnemy;
            object[kObjX] = x + 3 * (slot % 40) - 60;
            object[kObjY] = y + (slot % 7) - 3;
        }
        float* bullet = &app->m_bullets[slot * kRecordSize];
        bullet[kBulKind] = kKindEnemyBullet;
        bullet[kBulX] = x + slot - 50;
        bullet[kBulY] = y;
        bullet[kBulDx] = slot < 50 ? 2.5f : -2.5f;
    }
}

// One update, on a field begun afresh whenever the last has reached every cell it can.
void decide_while_the_field_grows(c_MyApp* app) {
    if (app->m_autoHead == app->m_autoTail) app->m_autoFieldCount = -1;
    app->AutoplayUpdate();
    benchmark::DoNotOptimize(app->m_autoStickX);
}

void BM_AutoplayDecision(benchmark::State& state) {
    c_MyApp* app = app_with_level(static_cast<int>(state.range(0)));
    if (state.range(1) != 0) fill_tables(app);
    for (auto _ : state) decide_while_the_field_grows(app);
    app->m_autoplay = 0;
}
BENCHMARK(BM_AutoplayDecision)->Args({1000, 0})->Args({424242, 0})->Args({98765, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

void BM_AutoplayDecisionOpenCave(benchmark::State& state) {
    c_MyApp* app = app_with_level(1000);
    for (int c = 0; c < kGridSide; ++c) {
        for (int r = 0; r < kGridSide; ++r) app->m_grid[cell_index(c, r) + kCellSolid] = 0;
    }
    for (int slot = 0; slot < kSlotsInUse; ++slot) app->m_objects[slot * kRecordSize + kObjKind] = 0;
    float* flag = &app->m_objects[0];
    flag[kObjKind] = kKindFlag;
    flag[kObjX] = kCellWidth * (kGridSide - 2);
    flag[kObjY] = kCellHeight * (kGridSide - 2);
    for (auto _ : state) decide_while_the_field_grows(app);
    app->m_autoplay = 0;
}
BENCHMARK(BM_AutoplayDecisionOpenCave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
