// Playing with the mouse alone: in a build with the on-screen controls the held pointer drives
// the pad's arrows and fire buttons, frame after frame, through the real frame input.
#include "play_fixture.h"

namespace {

class PointerPlay : public Play {
protected:
    void SetUp() override {
        Play::SetUp();
        kv_Tol_OnScreenControls = 1;
        host->Render();  // fits the screen, so pointer positions map one to one
        OpenCave();
        PlaceColumn(3000, 3328);
        host->Frame();
    }
    void TearDown() override {
        host->MouseUp(0, 0);
        host->Frame();
        kv_Tol_OnScreenControls = 0;
    }
    // Holds the mouse on a point for some frames and lets go.
    void HoldMouse(float x, float y, int frames) {
        host->MouseDown(x, y);
        host->Frames(frames);
        host->MouseUp(x, y);
        host->Frame();
    }
    float padX() const { return float(app->m_padX); }
    float padY() const { return float(app->m_padY); }
    float scale() const { return app->m_padScale; }
};

TEST_F(PointerPlay, HoldingAnArrowWalksTheColumnThatWay) {
    const struct {
        const char* what;
        float dx, dy;
        int axis;  // the game variable that must change
        float sign;
    } arrows[] = {
        {"left", -32, 0, kVarPlayerX, -1},
        {"right", 32, 0, kVarPlayerX, 1},
        {"up", 0, -32, kVarPlayerY, -1},
        {"down", 0, 32, kVarPlayerY, 1},
    };
    for (const auto& arrow : arrows) {
        const float before = Var(arrow.axis);
        HoldMouse(padX() + arrow.dx * scale(), padY() + arrow.dy * scale(), 20);
        EXPECT_GT((Var(arrow.axis) - before) * arrow.sign, 10) << arrow.what;
    }
}

TEST_F(PointerPlay, HoldingTheFireButtonShoots) {
    const float x = kv_Tol_jscrw - padX() + 24 * scale(), y = padY() - 24 * scale();
    host->MouseDown(x, y);
    host->Frames(3);
    EXPECT_GT(CountKind(app->m_bullets, kKindPlayerBullet), 0);
    host->MouseUp(x, y);
    host->Frame();
}

}  // namespace
