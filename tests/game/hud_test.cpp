// The play display: its figures against the play tables in set cases and through autoplayed
// levels, F2 hiding it with the score, and its plates kept off the base and the column.
#include <algorithm>

#include "play_fixture.h"

namespace {

constexpr int kLevelsToWatch = 3;
constexpr int kFramesAtMost = 40000;

// What one frame's display shows, read back from the draw list.
struct Shown {
    std::string text;  // every glyph of the display in order, spaces left out
    int litPips = 0;
    int spentPips = 0;
    int plates = 0;
};

class Hud : public Play {
protected:
    Shown Read() {
        Shown shown;
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            if (static_cast<int>(r[kDrawGroup]) != kGroupHud) continue;
            if (static_cast<int>(r[kDrawKind]) == kImgFont) shown.text += static_cast<char>(r[kDrawFrame] + 32);
            if (r[kDrawKind] != kDrawRect) continue;
            if (r[kDrawInkR] == 0) {
                ++shown.plates;
            } else if (r[kDrawAlpha] == 1) {
                ++shown.litPips;
            } else {
                ++shown.spentPips;
            }
        }
        return shown;
    }
    // The figures worked out here from the tables, written as the display writes them.
    std::string Expected() {
        int planted = 0;
        for (auto [c, r] : {std::pair{63, 64}, {63, 65}, {64, 65}, {65, 65}, {65, 64}}) {
            planted += Cell(c, r)[kCellValue] == kCellBasePlanted;
        }
        return std::to_string(int(Var(kVarSoldiers))) + std::to_string(int(Var(kVarFlagsCarried))) +
               std::to_string(planted) + "/5LEVEL" + std::to_string(int(Var(kVarLevel)));
    }
    int ExpectedHits() {
        if (Var(kVarSoldiers) < 1) return 0;
        return std::max(0, std::min(5, 5 + int(Var(kVarDamage))));
    }
    // Whether a drawn plate lies over the base or a soldier, in screen units.
    bool PlateCoversPlay(const float* r) {
        auto meets = [&](float l, float t, float rr, float b) {
            return r[kDrawX] < rr && l < r[kDrawX] + r[kDrawSizeX] && r[kDrawY] < b && t < r[kDrawY] + r[kDrawSizeY];
        };
        const float baseL = 63 * 62 - 31 - app->m_camX, baseT = 64 * 52 - 26 - app->m_camY;
        if (meets(baseL, baseT, baseL + 3 * 62, baseT + 2 * 52)) return true;
        for (int k = 0; k < Var(kVarSoldiers); ++k) {
            const float x = Var(kVarTrailX + 12 * k) - app->m_camX, y = Var(kVarTrailY + 12 * k) - app->m_camY;
            if (meets(x - 18, y - 18, x + 18, y + 18)) return true;
        }
        return false;
    }
    int CoveringPlates() {
        int n = 0;
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            if (static_cast<int>(r[kDrawGroup]) == kGroupHud && r[kDrawKind] == kDrawRect && r[kDrawInkR] == 0 &&
                PlateCoversPlay(r)) {
                ++n;
            }
        }
        return n;
    }
};

struct FigureCase {
    const char* why;
    int soldiers, damage, carried, planted;
    const char* text;
    int lit;
};

TEST_F(Hud, ShowsSoldiersHitsLeftFlagsAndLevel) {
    const FigureCase cases[] = {
        {"a fresh level", 4, 0, 0, 0, "400/5LEVEL1", 5},
        {"two soldiers lost, a flag carried", 2, -2, 1, 2, "212/5LEVEL1", 3},
        {"one hit from the next loss", 3, -4, 3, 0, "330/5LEVEL1", 1},
        {"four planted, the last one carried", 1, -1, 1, 4, "114/5LEVEL1", 4},
        {"nobody left", 0, 0, 0, 1, "001/5LEVEL1", 0},
    };
    OpenCave();
    Var(kVarLevel) = 1;
    for (const FigureCase& c : cases) {
        Var(kVarSoldiers) = c.soldiers;
        Var(kVarDamage) = c.damage;
        Var(kVarFlagsCarried) = c.carried;
        const std::pair<int, int> slots[] = {{63, 64}, {63, 65}, {64, 65}, {65, 65}, {65, 64}};
        for (int i = 0; i < 5; ++i) Cell(slots[i].first, slots[i].second)[kCellValue] = i < c.planted ? kCellBasePlanted : kCellBaseSlot;
        app->m_drawCount = 0;
        app->PlayHud();
        const Shown shown = Read();
        EXPECT_EQ(shown.text, c.text) << c.why;
        EXPECT_EQ(shown.litPips, c.lit) << c.why;
        EXPECT_EQ(shown.litPips + shown.spentPips, 5) << c.why;
        EXPECT_EQ(shown.plates, 2) << c.why;
    }
    OpenCave();
}

TEST_F(Hud, F2HidesItWithTheScore) {
    host->Frame();
    ASSERT_FALSE(Read().text.empty());
    host->KeyDown(kKeyF2);
    host->Frame();
    host->KeyUp(kKeyF2);
    host->Frame();
    EXPECT_EQ(app->m_hudHidden, 1);
    EXPECT_EQ(Read().text, "");
    EXPECT_EQ(Read().plates, 0);
    EXPECT_EQ(DrawnText().find("00000000"), std::string::npos) << "the score goes with it";
    host->KeyDown(kKeyF2);
    host->Frame();
    host->KeyUp(kKeyF2);
    host->Frame();
    EXPECT_EQ(app->m_hudHidden, 0);
    EXPECT_EQ(Read().text, Expected());
}

// The autoplayer carries flags, loses soldiers and wins levels: every frame that shows the
// display must show what the tables hold, and its plates must leave the base and column clear.
TEST_F(Hud, MatchesThePlayTablesThroughAutoplayedLevels) {
    host->StartAutoplayedGame(1, 303);
    int checked = 0, carrying = 0, partlyPlanted = 0, hit = 0, lost = 0, covering = 0, lowered = 0;
    for (int frame = 0; frame < kFramesAtMost && app->m_gameState == kStatePlay && Var(kVarLevel) <= kLevelsToWatch; ++frame) {
        host->Frame();
        const Shown shown = Read();
        if (shown.text.empty()) continue;  // the intro's cover, or the game over
        ++checked;
        ASSERT_EQ(shown.text, Expected()) << "frame " << frame;
        ASSERT_EQ(shown.litPips, ExpectedHits()) << "frame " << frame;
        carrying += Var(kVarFlagsCarried) > 0;
        partlyPlanted += shown.text.find("/5") != std::string::npos && shown.text[shown.text.find("/5") - 1] > '0';
        hit += ExpectedHits() > 0 && ExpectedHits() < 5;
        lost += Var(kVarSoldiers) < 4;
        covering += CoveringPlates();
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            lowered += int(r[kDrawGroup]) == kGroupHud && r[kDrawKind] == kDrawRect && r[kDrawInkR] == 0 &&
                       r[kDrawY] > kv_Tol_jscrh / 2;
        }
    }
    app->m_autoplay = 0;
    app->m_gameState = kStateMenu;
    EXPECT_GT(Var(kVarLevel), kLevelsToWatch) << "the autoplayer won the levels watched";
    EXPECT_GT(checked, 1000);
    EXPECT_GT(carrying, 0);
    EXPECT_GT(partlyPlanted, 0);
    EXPECT_GT(hit, 0);
    EXPECT_GT(lost, 0);
    EXPECT_EQ(covering, 0) << "no plate over the base or a soldier";
    EXPECT_GT(lowered, 0) << "a plate moved down while the base stood under it";
}

}  // namespace
