// Teaching a new player: the illustrated "how to play" page (before a new player's first game,
// in the attract cycle after a demo, and from the options), and the first game's hint that
// points the column to the nearest flag and then home, until a flag has been planted.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"

namespace {

constexpr int kAttractPageFrames = 8 * 60;
constexpr int kFrameFlag = 3;       // "gfx" 0..6: the flag's wave
constexpr int kFrameWalking = 1;    // "plr"
constexpr int kIconRightArrow = 14; // "common/icons"
constexpr float kHintReach = 64;    // the hint's arrow stands this far from the column, toward its goal
constexpr float kHintWordsAbove = 26;

struct PageLine {
    int slot;
    int frame;
    bool flagOnTop;  // a flag planted in the picture, as on the base
    String text;
};
const PageLine (&page_lines())[4] {
    static const PageLine lines[4] = {
        {kImgSprites, kFrameFlag, false, String("Find the five flags in the cave")},
        {kImgSprites, kFrameBasePlanted, true, String("Bring them to the base: each soldier carries one")},
        {kImgPlayer, kFrameWalking, false, String("Hold fire: the soldiers fire sideways")},
        {kImgSprites, kFrameEnemy, false, String("Enemy hits cost soldiers: five hits, one soldier")},
    };
    return lines;
}
constexpr int kLongestLine = 50;  // characters, with room to spare

}  // namespace

bool c_MyApp::TeachThisGame() const {
    if (m_demo != 0 || m_autoplay != 0 || m_replayMode == kReplayPlaying) return false;
    if (m_settings[kSetTaught] == kTaughtAgain) return true;
    if (m_settings[kSetTaught] != kTaughtNot) return false;
    // A new player: nothing in any table.
    for (int i = 0; i < kRecentBase; ++i) {
        if (m_scores[i] > 0) return false;
    }
    return true;
}

void c_MyApp::ShowHowToPlay(int page) {
    m_howToPlay = page;
    m_howToPlayFrames = 0;
    m_keyLatch = 1;
    m_pointerTaken = 1;
}

// The page takes the whole update while it shows: play, the menu and the options wait behind it.
void c_MyApp::HowToPlayUpdate() {
    ++m_howToPlayFrames;
    const bool pressed = AnyPress();
    const bool timeUp = m_howToPlay == kPageAttract && m_howToPlayFrames >= kAttractPageFrames;
    if (pressed || timeUp) {
        m_howToPlay = kPageNone;
        m_idleFrames = 0;
        // The press that closed the page is not also a choice on the screen behind it.
        m_keyLatch = 1;
        m_pointerTaken = 1;
        if (pressed) p_PlaySFX(kSfxMove, 1, 1, 0);
        return;
    }
    DrawHowToPlay();
}

void c_MyApp::DrawHowToPlay() {
    p_DoBG(0, 60, 0, -123);
    p_ResetDraw();
    const float v = std::fmin(1.0f, kv_Tol_jscrh / 480);
    const float cx = kv_Tol_jscrw * 0.5f;
    const float boxW = std::fmin(kv_Tol_jscrw - 16, 600.0f), boxH = 440 * v;
    const float top = (kv_Tol_jscrh - boxH) / 2, left = cx - boxW / 2;
    m_drawGroup = kGroupHowToPlay;
    p_SetCol(0, 0, 30, 0.8f);
    p_Rect(left, top, boxW, boxH);

    static const String kTitle("HOW TO PLAY"), kControls("Move: arrows, W A S D or the stick     Fire: Z, Space or A");
    static const String kDismiss("PRESS ANY KEY");
    p_SetSize(3 * v);
    p_SetCol(255, 230, 80, 1);
    p_Text(cx, top + 36 * v, kTitle, 1, 1, 0);

    // Each line: the thing in the game's own pictures, then what to do with it.
    const float rowH = 70 * v, pictureX = left + 48 * v, textX = left + 92 * v;
    const float textSize = std::fmin(1.5f * v, (boxW - 100 * v) / (kLongestLine * m_imageInfo[3 * m_font]));
    int i = 0;
    for (const PageLine& line : page_lines()) {
        const float y = top + 100 * v + i++ * rowH;
        p_SetCol(255, 255, 255, 1);
        p_SetSize(1.25f * v);
        p_DrawImg(line.slot, pictureX, y, static_cast<float>(line.frame));
        if (line.flagOnTop) {
            p_SetSize(-0.625f * v, 0.625f * v);
            p_DrawImg(kImgSprites, pictureX, y - 5 * v, kFrameFlag);
        }
        p_SetSize(textSize);
        p_Text(textX, y, line.text, 0, 1, 0);
    }
    p_SetSize(std::fmin(v, (boxW - 24) / (60 * m_imageInfo[3 * m_font])));
    p_SetCol(200, 220, 255, 1);
    p_Text(cx, top + boxH - 58 * v, kControls, 1, 1, 0);
    p_SetSize(1.5f * v);
    p_SetCol(255, 255, 255, 1);
    p_Text(cx, top + boxH - 26 * v, kDismiss, 1, 1, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
}

// The first game's hint: an arrow beside the column toward the nearest loose flag, or home to
// the base while a flag is carried, with a word of what to do.
void c_MyApp::FirstGameHint() {
    if (m_teaching == 0 || m_vars[kVarSoldiers] < 1) return;
    const float px = m_vars[kVarPlayerX], py = m_vars[kVarPlayerY];
    float goalX = kBaseX, goalY = kBaseY;
    const bool carrying = m_vars[kVarFlagsCarried] > 0;
    if (!carrying) {
        float nearest = -1;
        for (int slot = 0; slot < kSlotsInUse; ++slot) {
            const float* object = &m_objects[slot * kRecordSize];
            if (object[kObjKind] != kKindFlag) continue;
            const float d = std::hypot(object[kObjX] - px, object[kObjY] - py);
            if (nearest < 0 || d < nearest) {
                nearest = d;
                goalX = object[kObjX];
                goalY = object[kObjY];
            }
        }
        if (nearest < 0) return;
    }
    const float dx = goalX - px, dy = goalY - py, d = std::hypot(dx, dy);
    if (d < kHintReach) return;
    const float sx = px - m_camX + dx / d * kHintReach, sy = py - m_camY + dy / d * kHintReach;
    p_ResetDraw();
    m_drawGroup = kGroupHint;
    // A slow pulse, so it reads as a hint and not as something of the cave.
    const float pulse = 0.75f + 0.25f * std::sin(kv_app_Millisecs() / 150.0f);
    p_SetCol(255, 230, 80, pulse);
    // Turned clockwise on the screen from pointing right, as the drawing turns.
    p_SetRot(std::atan2(dy, dx) / kDegrees);
    p_DrawImg(kImgIcons, sx, sy, kIconRightArrow);
    p_SetRot(0);
    // The words stand over the arrow, on the side of the goal, where the soldiers following
    // the leader are not.
    static const String kFind("Find a flag"), kHome("Bring it home");
    p_SetSize(1.5f);
    p_SetCol(255, 255, 255, 1);
    p_Text(sx, sy - kHintWordsAbove, carrying ? kHome : kFind, 1, 1, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
}

// A flag planted in a taught game: the player knows now, and is not taught again.
void c_MyApp::TaughtByPlanting() {
    if (m_teaching == 0) return;
    m_teaching = 0;
    m_settings[kSetTaught] = kTaughtDone;
    p_Save();
}
