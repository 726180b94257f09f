// The play display beside the score: soldiers left, the hits the column can still take before
// the next soldier falls, flags carried and planted out of five, and the level. Two plates at
// the top corners, each moved to the bottom while the base or the column stands under it.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"

namespace {

constexpr int kIconSoldier = 16;  // "common/icons" 16..19: the display's emblems
constexpr int kIconHeart = 17;
constexpr int kIconFlag = 18;
constexpr int kIconBase = 19;
constexpr float kIconSize = 0.625f;  // 20 of 32 pixels
constexpr float kIconSide = 32 * kIconSize;
constexpr float kTextSize = 1.5f;
constexpr float kPlateH = 26;
constexpr float kMargin = 4;       // from the screen's edge to a plate
constexpr float kLeftStart = 34;   // right of the pause icon
constexpr float kGap = 8;          // between the figures of a plate
constexpr float kPipW = 6;
constexpr float kPipH = 12;
constexpr float kPipGap = 2;
// The base cells (columns 63..65, rows 64..65) and the sprites standing on them, in world pixels.
constexpr float kBaseLeft = 63 * kCellWidth - 36;
constexpr float kBaseRight = 65 * kCellWidth + 36;
constexpr float kBaseTop = 64 * kCellHeight - 36;
constexpr float kBaseBottom = 65 * kCellHeight + 36;
constexpr float kSoldierReach = 24;  // a soldier's sprite around his trail point
constexpr float kScoreHalfW = 66;    // the score and the line above it, each side of the middle
constexpr float kScoreBottom = 40;

struct Rect {
    float l, t, r, b;
    bool Meets(const Rect& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
};

}  // namespace

c_MyApp::HudFigures c_MyApp::PlayHudFigures() const {
    HudFigures f;
    f.soldiers = static_cast<int>(m_vars[kVarSoldiers]);
    // The damage counter runs down from 0; the soldier falls on the hit that takes it below -4.
    f.hitsLeft = f.soldiers > 0 ? kHitsPerSoldier + static_cast<int>(m_vars[kVarDamage]) : 0;
    f.hitsLeft = f.hitsLeft < 0 ? 0 : f.hitsLeft > kHitsPerSoldier ? kHitsPerSoldier : f.hitsLeft;
    f.carried = static_cast<int>(m_vars[kVarFlagsCarried]);
    for (int c = 63; c <= 65; ++c) {
        for (int r = 64; r <= 65; ++r) f.planted += m_grid[cell_index(c, r) + kCellValue] == kCellBasePlanted;
    }
    f.level = static_cast<int>(m_vars[kVarLevel]);
    return f;
}

// Whether a plate at this screen box would hide the base or a soldier.
bool c_MyApp::HudCovers(float l, float t, float r, float b) const {
    const Rect plate{l, t, r, b};
    if (plate.Meets({kBaseLeft - m_camX, kBaseTop - m_camY, kBaseRight - m_camX, kBaseBottom - m_camY})) return true;
    for (int k = 0; k < m_vars[kVarSoldiers] && k < kMaxSoldiers; ++k) {
        const float x = m_vars[kVarTrailX + kTrailSpacing * k] - m_camX;
        const float y = m_vars[kVarTrailY + kTrailSpacing * k] - m_camY;
        if (plate.Meets({x - kSoldierReach, y - kSoldierReach, x + kSoldierReach, y + kSoldierReach})) return true;
    }
    return false;
}

void c_MyApp::PlayHud() {
    const HudFigures f = PlayHudFigures();
    m_drawGroup = kGroupHud;
    p_ResetDraw();
    p_SetSize(kTextSize);
    FixedText soldiers, carried, planted, level;
    soldiers.AppendNumber(f.soldiers);
    carried.AppendNumber(f.carried);
    planted.AppendNumber(f.planted).Append("/").AppendNumber(kFlagsPerLevel);
    level.Append("LEVEL ").AppendNumber(f.level);
    const float pipsW = kHitsPerSoldier * (kPipW + kPipGap) - kPipGap;
    const float leftW = kGap + kIconSide + 4 + TextWidth(soldiers) + kGap + kIconSide + 4 + pipsW + kGap;
    const float rightW =
        kGap + kIconSide + 4 + TextWidth(carried) + kGap + kIconSide + 4 + TextWidth(planted) + kGap + TextWidth(level) + kGap;

    // Beside the score while there is room, below it on a narrow screen, one under the other
    // when they do not fit side by side; and at the bottom edge while the top would hide the
    // base or the column.
    const float leftX = kLeftStart, rightX = kv_Tol_jscrw - kMargin - rightW;
    const bool besideScore = leftX + leftW <= kv_Tol_jscrw / 2 - kScoreHalfW && rightX >= kv_Tol_jscrw / 2 + kScoreHalfW;
    const float leftTop = besideScore ? kMargin : kScoreBottom;
    const float stacked = besideScore || rightX >= leftX + leftW + kGap ? 0 : kPlateH + kMargin;
    const float rightTop = leftTop + stacked;
    auto plateTop = [this](float l, float w, float top, float raise) {
        const float bottom = kv_Tol_jscrh - kMargin - kPlateH - raise;
        return HudCovers(l, top, l + w, top + kPlateH) && !HudCovers(l, bottom, l + w, bottom + kPlateH) ? bottom : top;
    };
    auto plate = [this](float l, float t, float w) {
        p_SetCol(0, 0, 0, 0.45f);
        p_Rect(l, t, w, kPlateH);
    };
    auto icon = [this](float& x, float cy, int frame) {
        p_SetCol(255, 255, 255, 1);
        p_SetSize(kIconSize);
        p_DrawImg(kImgIcons, x + kIconSide / 2, cy, static_cast<float>(frame));
        p_SetSize(kTextSize);
        x += kIconSide + 4;
    };
    auto figure = [this](float& x, float cy, const FixedText& text, float r, float g, float b) {
        p_SetCol(r, g, b, 1);
        p_Text(x, cy, text, 0, 1, 0);
        x += TextWidth(text) + kGap;
    };

    float x = leftX;
    float top = plateTop(x, leftW, leftTop, 0);
    float cy = top + kPlateH / 2;
    plate(x, top, leftW);
    x += kGap;
    icon(x, cy, kIconSoldier);
    figure(x, cy, soldiers, 255, 255, 255);
    icon(x, cy, kIconHeart);
    for (int k = 0; k < kHitsPerSoldier; ++k) {
        // Lit pips are the hits left; the spent ones stay as dim outlines of the full five.
        p_SetCol(255, 70, 60, k < f.hitsLeft ? 1.0f : 0.25f);
        p_Rect(x + k * (kPipW + kPipGap), cy - kPipH / 2, kPipW, kPipH);
    }

    x = rightX;
    top = plateTop(x, rightW, rightTop, stacked);
    cy = top + kPlateH / 2;
    plate(x, top, rightW);
    x += kGap;
    icon(x, cy, kIconFlag);
    figure(x, cy, carried, 255, 230, 80);
    icon(x, cy, kIconBase);
    figure(x, cy, planted, 255, 230, 80);
    figure(x, cy, level, 200, 230, 255);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
}
