// The play picture in a real OpenGL context (Mesa under Xvfb): a busy autoplayed frame drawn
// with the cave's sheets on one shared surface is, pixel for pixel, the frame drawn with each
// sheet on a surface of its own, in a few draw calls instead of one per switch of sheet.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "game/asset_banks.h"
#include "game/globals.h"
#include "graphics/drawing.h"
#include "graphics/test_host.h"
#include "test_host.h"

namespace {

std::vector<unsigned char> window_pixels() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight * 4);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(Picture, SharedSheetsDrawThePlayFrameTheSeparateSheetsDraw) {
    TestWindow window;  // first, so the game's textures are made in its context
    HeadlessGameHost* host = &HeadlessGameHost::Start(kWindowWidth, kWindowHeight);
    c_MyApp* app = host->app;
    host->FinishLoading();
    ASSERT_EQ(app->m_images[kImgRocks]->m_surface, app->m_images[kImgSprites]->m_surface);
    app->m_settings[kSetSoundMode] = 0;
    host->StartAutoplayedGame(2, 101);
    host->Frames(900);
    ASSERT_EQ(app->m_gameState, kStatePlay);

    host->Render();
    const std::vector<unsigned char> shared = window_pixels();
    const int sharedCalls = kv_graphics_device->lastFrame.drawCalls;
    // The three sheets loaded again as the loader loads them, each on a surface of its own.
    for (int step = 0; step < kLoaderStepCount; ++step) {
        for (const ImageLoad& image : kLoaderSteps[step].images) {
            if (image.slot == kImgRocks || image.slot == kImgPlayer || image.slot == kImgSprites) {
                app->p_LoadImg(image.slot, String(image.name), image.w, image.h, image.frames, 1);
            }
        }
    }
    ASSERT_NE(app->m_images[kImgRocks]->m_surface, app->m_images[kImgSprites]->m_surface);
    host->Render();
    const std::vector<unsigned char> separate = window_pixels();
    const int separateCalls = kv_graphics_device->lastFrame.drawCalls;
    std::printf("OpenGL draw calls for the frame: %d shared, %d separate\n", sharedCalls, separateCalls);
    EXPECT_LE(sharedCalls, 25);

    int differing = 0, lit = 0;
    for (size_t i = 0; i < shared.size(); i += 4) {
        differing += shared[i] != separate[i] || shared[i + 1] != separate[i + 1] || shared[i + 2] != separate[i + 2];
        lit += separate[i] + separate[i + 1] + separate[i + 2] != 0;
    }
    EXPECT_GT(lit, kWindowWidth * kWindowHeight / 2) << "the frame shows the cave";
    EXPECT_EQ(differing, 0) << "pixels that differ";
    app->m_autoplay = 0;
}

}  // namespace
