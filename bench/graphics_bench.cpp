// The CPU cost of drawing through the drawing API and the batching renderer: a textured
// sprite turned and scaled about its handle, the same sprite unturned, a rectangle, and a whole
// frame shaped like play (several sheets, additive lights between the soldiers, text, shapes).
// The device runs with OpenGL switched off, so flushes are counted but the GPU does nothing.
#include <benchmark/benchmark.h>

#include "graphics/drawing.h"
#include "graphics/surface.h"

namespace {

class BenchHost : public KvGame {
public:
    int GetDeviceWidth() override { return 640; }
    int GetDeviceHeight() override { return 480; }
};

// Each frame holds this many draws before the device ends it, as a busy game frame might.
constexpr int kDrawsPerFrame = 4096;

c_Image* sheet_of_frames(int width, int height, int frames) {
    gxtkSurface* sheet = new gxtkSurface;
    sheet->SetSize(width, height, 4);
    return (new c_Image)->m_new()->p_Init(sheet, frames, c_Image::CenterHandle);
}

struct Scene {
    BenchHost host;
    gxtkGraphics* device;
    c_Image* sprite;

    Scene() {
        kv_graphics_InitGlobals();
        device = new gxtkGraphics;
        device->gpuEnabled = false;
        kv_graphics_SetGraphicsDevice(device);
        sprite = sheet_of_frames(256, 32, 8);
        begin();
    }
    void begin() {
        device->BeginRender();
        kv_graphics_BeginRender();
    }
    void end() {
        kv_graphics_EndRender();
        device->EndRender();
    }
    template <class Draw>
    void run(benchmark::State& state, Draw draw) {
        int n = 0;
        int calls = 0;
        for (auto _ : state) {
            draw(n);
            if (++n == kDrawsPerFrame) {
                end();
                begin();
                n = 0;
            }
            ++calls;
        }
        end();
        state.SetItemsProcessed(calls);
        state.counters["quads_per_draw_call"] =
            device->lastFrame.drawCalls ? double(device->lastFrame.vertices / 4) / device->lastFrame.drawCalls : 0;
    }
};

void BM_DrawImage2_TurnedAndScaled(benchmark::State& state) {
    Scene scene;
    scene.run(state, [&](int n) {
        kv_graphics_DrawImage2(scene.sprite, float(n & 511), float(n >> 9) * 40, float(n % 360), 1.5f, 0.75f, n & 7);
    });
}
BENCHMARK(BM_DrawImage2_TurnedAndScaled);

void BM_DrawImage_Unturned(benchmark::State& state) {
    Scene scene;
    scene.run(state, [&](int n) { kv_graphics_DrawImage(scene.sprite, float(n & 511), float(n >> 9) * 40, n & 7); });
}
BENCHMARK(BM_DrawImage_Unturned);

void BM_DrawRect(benchmark::State& state) {
    Scene scene;
    scene.run(state, [&](int n) { kv_graphics_DrawRect(float(n & 511), float(n >> 9) * 40, 8, 8); });
}
BENCHMARK(BM_DrawRect);

// One frame as play draws it, back to front: the cave's rock tiles, the enemies and flags, each
// soldier with an additive light over it, floating numbers and HUD text, and the HUD's boxes.
void BM_DrawPlayShapedFrame(benchmark::State& state) {
    Scene scene;
    scene.end();
    c_Image* rocks = sheet_of_frames(620, 52, 10);
    c_Image* sprites = sheet_of_frames(1024, 64, 16);
    c_Image* soldiers = sheet_of_frames(432, 49, 12);
    c_Image* light = sheet_of_frames(128, 128, 1);
    c_Image* font = sheet_of_frames(1536, 20, 96);
    int draws = 0;
    for (auto _ : state) {
        scene.begin();
        for (int t = 0; t < 120; ++t) kv_graphics_DrawImage(rocks, float(t % 12) * 62, float(t / 12) * 52, t % 10);
        for (int e = 0; e < 30; ++e) {
            kv_graphics_DrawImage2(sprites, float(e * 21 % 640), float(e * 37 % 480), e & 1 ? 0.0f : 180.0f, 1, 1, e % 16);
        }
        for (int k = 0; k < 4; ++k) {
            kv_graphics_SetBlend(0);
            kv_graphics_DrawImage(soldiers, 300.0f + k * 12, 240.0f, k % 12);
            kv_graphics_SetBlend(1);
            kv_graphics_SetAlpha(0.4f);
            kv_graphics_DrawImage(light, 300.0f + k * 12, 240.0f, 0);
            kv_graphics_SetAlpha(1);
        }
        kv_graphics_SetBlend(0);
        for (int g = 0; g < 48; ++g) kv_graphics_DrawImage(font, 10.0f + g * 9, 10.0f, g % 96);
        for (int r = 0; r < 8; ++r) kv_graphics_DrawRect(10.0f + r * 20, 450, 16, 16);
        scene.end();
        draws += 120 + 30 + 8 + 48 + 8;
    }
    state.SetItemsProcessed(draws);
    state.counters["draw_calls_per_frame"] = scene.device->lastFrame.drawCalls;
}
BENCHMARK(BM_DrawPlayShapedFrame);

}  // namespace

BENCHMARK_MAIN();
