// Text that stays on screen: each screen is drawn at window sizes from the smallest landscape
// to portrait, and every glyph of its draw list must lie inside the virtual screen.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "game/globals.h"
#include "host/keys.h"
#include "test_host.h"

namespace {


struct Size {
    int w, h;
};
const Size kSizes[] = {{640, 480}, {1280, 1024}, {1920, 1080}, {768, 1024}};

// The glyphs of the last frame that stick out of the virtual screen, described one a line.
// A glyph's ink lies within its advance across and its line height down, around its centre.
std::string glyphs_outside(const c_MyApp* app) {
    const float advance = float(app->m_imageInfo[3 * kImgFont]), line = float(app->m_imageInfo[3 * kImgFont + 1]);
    std::ostringstream out;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        if (int(r[kDrawKind]) != kImgFont || r[kDrawAlpha] <= 0) continue;
        const float hx = std::fabs(r[kDrawSizeX]) * advance / 2, hy = std::fabs(r[kDrawSizeY]) * line / 2;
        if (r[kDrawX] - hx < 0 || r[kDrawX] + hx > kv_Tol_jscrw || r[kDrawY] - hy < 0 || r[kDrawY] + hy > kv_Tol_jscrh) {
            out << "'" << char(r[kDrawFrame] + 32) << "' at " << r[kDrawX] << "," << r[kDrawY] << "\n";
        }
    }
    return out.str();
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        host->FinishLoading();
        host->ReleaseKeys();
        host->Frame();
        for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 99999999 - i;  // the widest scores
    }
    void TearDown() override {
        host->width = 640;
        host->height = 480;
        app->m_optionsOpen = app->m_badgeScreen = app->m_paused = 0;
        app->m_gameOverTimer = app->m_gameOverAnim = 0;
        app->m_gameState = kStateMenu;
        host->ReleaseKeys();
        host->Frames(40);
    }
    void Resize(const Size& size) {
        host->width = size.w;
        host->height = size.h;
        host->Render();  // fits the virtual screen to the window and reloads for its size
        host->FinishLoading();
    }
    void Tap(int key) {
        host->KeyDown(key);
        host->Frame();
        host->KeyUp(key);
        host->Frame();
    }
    // Brings up the screen at each size in turn and checks its last frame.
    void Check(const char* screen, const std::function<void()>& show) {
        for (const Size& size : kSizes) {
            Resize(size);
            show();
            ASSERT_EQ(kv_Tol_jscrw * size.h, kv_Tol_jscrh * size.w) << "the virtual screen keeps the window's shape";
            EXPECT_EQ(glyphs_outside(app), "") << screen << " at " << size.w << "x" << size.h << ", virtual "
                                               << kv_Tol_jscrw << "x" << kv_Tol_jscrh;
        }
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

TEST_F(Layout, TheMenuWithItsHighscores) {
    Check("menu", [&] {
        app->m_gameState = kStateMenu;
        app->m_difficulty = 2;
        host->Frames(60);
        ASSERT_GT(app->m_scoreRows, 0);
    });
}

TEST_F(Layout, TheOptionsBoxAndTheBadgeScreen) {
    for (int n = 0; n < kBadgeCount; n += 2) app->m_badgeFlags[n] = true;
    Check("options", [&] {
        app->m_gameState = kStateMenu;
        app->m_optionsOpen = 1;
        app->m_badgeScreen = 0;
        host->Frames(40);
    });
    Check("badges", [&] {
        app->m_optionsOpen = 1;
        app->m_badgeScreen = 1;
        for (int page = 0; page < 5; ++page) {
            app->m_badgePage = page;
            host->Frame();
            EXPECT_EQ(glyphs_outside(app), "") << "page " << page;
        }
    });
}

TEST_F(Layout, PlayPauseAndGameOver) {
    Check("play", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        app->m_score = 99999999;
        host->Frames(30);
    });
    Check("pause", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        Tap(kKeyEscape);
        host->Frames(40);
        ASSERT_EQ(app->m_paused, 1);
    });
    Check("game over", [&] {
        app->m_gameState = kStateStartGame;
        host->Frames(130);
        app->m_score = 99999999;
        app->m_gameOverTimer = 1;
        host->Frames(60);
    });
}

}  // namespace
