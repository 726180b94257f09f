// The frame of play through the real app: a game started from the menu with its intro, the
// column moved by keys and stopped by walls, the soldiers' fire, hits that cost soldiers, the
// game over that enters the score, flags planted at the base and the next level.
#include <cmath>

#include "play_fixture.h"

namespace {

// Where the column stands once SetUp has started the game; OpenCave leaves it there, so tests
// compare against it or put the column back on it.
constexpr float kStartX = 3983.5f;
constexpr float kStartY = 3360.0f;
// Both are cell 80 scaled by the 62-by-52 cell size the corner test uses, well inside the rock
// border OpenCave ends at cell 117.
constexpr float kFarX = 62 * 80;  // open ground far from the base
constexpr float kFarY = 52 * 80;

TEST_F(Play, TheMenuStartsAGameWithLevelOneAndItsIntro) {
    // A menu frame with focus and row at 1, so that the Enter press below starts a game.
    app->m_gameState = kStateMenu;
    app->m_menuFocus = 1;
    app->m_menuRow = 1;
    host->Frame();
    host->KeyDown(kKeyEnter);
    host->Frame();
    host->KeyUp(kKeyEnter);
    ASSERT_EQ(app->m_gameState, kStateStartGame);
    // Set just before the start frame, so the zero asserted below shows the start resets the
    // score.
    app->m_score = 999;
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStatePlay);
    EXPECT_EQ(app->m_vars[kVarLevel], 1);
    EXPECT_EQ(app->m_introTimer, 1);
    EXPECT_EQ(app->m_score, 0);
    EXPECT_EQ(app->m_maxObjects, 100);
    EXPECT_EQ(app->m_vars[kVarSoldiers], 4);

    // Ninety frames take the intro timer from 1 to 91, and the cave is drawn from the frame after
    // that.
    host->Frames(90);
    EXPECT_EQ(app->m_introTimer, 91);
    EXPECT_EQ(Drawn(kImgRocks), 0) << "no play under the opaque cover";
    host->Frame();
    EXPECT_GT(Drawn(kImgRocks), 0) << "play runs from intro frame 91";
    // One player sprite for each of the four soldiers the game starts with.
    EXPECT_EQ(Drawn(kImgPlayer), 4);
    EXPECT_NE(DrawnText().find("00000000"), std::string::npos) << "the score panel";
    EXPECT_NE(DrawnText().find("1st"), std::string::npos) << "the highscore to beat";
}

TEST_F(Play, KeysRampTheColumnUpAndAWallStopsIt) {
    OpenCave();
    Rock(67, 65);
    host->KeyDown(kKeyRight);
    host->Frame();
    // Full speed is 2.5 per frame, so the first frame's step is 0.15 × 2.5 = 0.375.
    EXPECT_NEAR(Var(kVarPlayerX), kStartX + 0.15f * 2.5f, 1e-3) << "the first frame moves at 0.15";
    host->Frames(7);
    // The gap between the newest trail point and the one before it is the last frame's step.
    EXPECT_NEAR(Var(kVarPlayerX) - Var(kVarTrailX + 1), 2.5f, 1e-3) << "full speed after seven frames";
    host->Frames(120);
    host->KeyUp(kKeyRight);
    const float x = Var(kVarPlayerX);
    // The rock at column 67 ends the walk, so x must lie within one 2.5-pixel step of the stopping
    // point in column 66.
    EXPECT_GT(x, 62 * 66 - 31 + 46) << "it reached the last open cell";
    EXPECT_LE(x, 62 * 66 - 31 + 46 + 2.5f) << "and stops 15 pixels short of the rock";
    // Only Right was held, so the column keeps its row and faces right.
    EXPECT_EQ(Var(kVarPlayerY), kStartY);
    EXPECT_EQ(Var(kVarFacing), 1);
    host->KeyDown(kKeyLeft);
    host->Frames(10);
    host->KeyUp(kKeyLeft);
    EXPECT_LT(Var(kVarPlayerX), x);
    EXPECT_EQ(Var(kVarFacing), -1);
    host->Frames(6);
}

// Each case puts a rock diagonally next to cell 70,70, in the very direction the column moves.
struct CornerCase {
    const char* corner;
    int dc, dr;        // the solid diagonal neighbour
    float mx, my;      // offset in the cell
    float wantDx, wantDy;
};
// For example, "up-left" moves by (-1, -1) toward the rock at 69,69 from offset 5,5 and expects dx
// -0.5 and dy 0: the column slides left and does not rise.
const CornerCase kCorners[] = {
    {"up-left", -1, -1, 5, 5, -0.5f, 0},
    {"down-left", -1, 1, 5, 45, 0, 0.5f},
    {"up-right", 1, -1, 50, 5, 0, -0.5f},
    {"down-right", 1, 1, 50, 45, 0.5f, 0},
};

TEST_F(Play, DiagonalIntoACornerSlidesAtHalfSpeedAlongOneAxis) {
    OpenCave();
    for (const CornerCase& k : kCorners) {
        Rock(70 + k.dc, 70 + k.dr);
        // Cell 70's corner is 62 × 70 − 31 across and 52 × 70 − 26 down, and the case's offset is
        // added to it.
        const float x = 62 * 70 - 31 + k.mx, y = 52 * 70 - 26 + k.my;
        Var(kVarPlayerX) = x;
        Var(kVarPlayerY) = y;
        app->m_moveX = static_cast<float>(k.dc);
        app->m_moveY = static_cast<float>(k.dr);
        app->MoveColumn();
        EXPECT_FLOAT_EQ(Var(kVarPlayerX) - x, k.wantDx) << k.corner;
        EXPECT_FLOAT_EQ(Var(kVarPlayerY) - y, k.wantDy) << k.corner;
        // Clearing the solid flag leaves a single blocking rock for each following case.
        Cell(70 + k.dc, 70 + k.dr)[kCellSolid] = 0;
    }
}

TEST_F(Play, TheTrailPassesFacingsAlwaysAndPositionsOnlyWhenMoving) {
    OpenCave();
    PlaceColumn(kFarX, kFarY, 1);
    // The facing turns while the position stays the same.
    Var(kVarFacing) = -1;
    app->ShiftTrail();
    EXPECT_EQ(app->m_moved, 0);
    EXPECT_EQ(Var(kVarTrailFacing), -1);
    EXPECT_EQ(Var(kVarTrailFacing + 1), 1);
    // PlaceColumn spaced the points one apart, and a shift that does not move keeps that spacing.
    EXPECT_EQ(Var(kVarTrailX + 1), kFarX - 1) << "standing still keeps the spacing";
    // A step of 2 to the left: the head becomes kFarX − 2 and the old head, kFarX, moves into
    // point 1.
    Var(kVarPlayerX) -= 2;
    app->ShiftTrail();
    EXPECT_EQ(app->m_moved, 1);
    EXPECT_EQ(Var(kVarTrailX), kFarX - 2);
    EXPECT_EQ(Var(kVarTrailX + 1), kFarX);
    EXPECT_EQ(Var(kVarTrailFacing + 1), -1);
}

TEST_F(Play, FireSendsOneBulletSidewaysFromEachFreeHandedSoldier) {
    struct FireCase {
        int flags, shots;
        float facing;
    };
    // Each carried flag takes a soldier's hands, so 0, 2 and 4 flags leave 4, 2 and 0 shots.
    for (FireCase f : {FireCase{0, 4, -1}, FireCase{2, 2, 1}, FireCase{4, 0, 1}}) {
        OpenCave();
        PlaceColumn(kFarX, kFarY, f.facing);
        // Carried flags fill object slots 0 and up, each with its own carried kind.
        for (int k = 0; k < f.flags; ++k) Object(k)[kObjKind] = kKindFlagCarried + k;
        Var(kVarFlagsCarried) = static_cast<float>(f.flags);
        // Cooldowns at zero let every free soldier fire on the same frame.
        for (int k = 0; k < 4; ++k) Var(kVarCooldown + k) = 0;
        host->KeyDown(kKeyFire);
        host->Frame();
        host->KeyUp(kKeyFire);
        EXPECT_EQ(CountKind(app->m_bullets, kKindPlayerBullet), f.shots) << f.flags << " flags";
        for (int slot = 0; slot < f.shots; ++slot) {
            // Bullets fly at 4 in the facing direction, so −4 when facing left, and start 3 above
            // the column's row.
            EXPECT_EQ(Bullet(slot)[kBulDx], 4 * f.facing);
            EXPECT_EQ(Bullet(slot)[kBulY], kFarY - 3);
            EXPECT_EQ(Bullet(slot)[kBulLife], 59) << "it flew one frame already";
        }
        if (f.flags == 2) {
            // With two flags carried, the first bullet comes from trail point 24, 8 pixels further
            // along x.
            EXPECT_EQ(Bullet(0)[kBulX], Var(kVarTrailX + 24) + 8) << "soldier 3 fires first";
        }
        if (f.shots > 0) {
            // Any shot must leave effect 21 as the last one played.
            EXPECT_EQ(LastSound(), 21);
        }
    }
}

TEST_F(Play, FiveEnemyHitsCostTheLastSoldierWhoLeavesACorpse) {
    OpenCave();
    PlaceColumn(kFarX, kFarY);
    // Trail point 36 is where the corpse of the soldier lost below must lie.
    const float lastX = Var(kVarTrailX + 36);
    for (int hit = 1; hit <= 5; ++hit) {
        // Slot 0 is refilled on each pass, because every hit clears it.
        float* b = Bullet(0);
        b[kBulKind] = kKindEnemyBullet;
        b[kBulX] = kFarX;
        b[kBulY] = kFarY;
        b[kBulDx] = 0;
        b[kBulLife] = 69;
        host->Frame();
        EXPECT_EQ(b[kBulKind], 0) << "a hit spends the bullet";
        // The first four hits only count damage down from −1 to −4 and play one of effects 23 to
        // 26, while the soldiers stay at 4.
        if (hit < 5) {
            EXPECT_EQ(Var(kVarDamage), -hit);
            EXPECT_EQ(Var(kVarSoldiers), 4);
            int sound = LastSound();
            EXPECT_TRUE(sound >= 23 && sound <= 26) << sound;
        }
    }
    // The fifth hit resets the damage to 0 and costs one soldier.
    EXPECT_EQ(Var(kVarDamage), 0);
    EXPECT_EQ(Var(kVarSoldiers), 3);
    ASSERT_EQ(CountKind(app->m_objects, kKindCorpse), 1);
    EXPECT_EQ(Object(0)[kObjX], lastX);
    EXPECT_EQ(Object(0)[kObjY], kFarY);
}

TEST_F(Play, ASoldierCarryingAFlagWhenTheColumnShrinksDropsIt) {
    OpenCave();
    PlaceColumn(kFarX, kFarY);
    for (int k = 0; k < 4; ++k) Object(k)[kObjKind] = kKindFlagCarried + k;
    Var(kVarFlagsCarried) = 4;
    // Damage at −5 is what the fifth hit leaves, so the next frame removes a soldier.
    Var(kVarDamage) = -5;
    host->Frame();
    EXPECT_EQ(Var(kVarSoldiers), 3);
    EXPECT_EQ(Var(kVarFlagsCarried), 3);
    host->Frame();
    // One frame later the fourth soldier's flag in object 3 has turned from carried to a flag
    // lying on the ground.
    EXPECT_EQ(Object(3)[kObjKind], kKindFlag) << "the fourth flag lies where it fell";
}

TEST_F(Play, WithNoFreeObjectSlotNobodyIsLost) {
    OpenCave();
    PlaceColumn(kFarX, kFarY);
    // Corpses fill every object slot in use, so no slot is left for a new corpse.
    for (int slot = 0; slot < kSlotsInUse; ++slot) {
        Object(slot)[kObjKind] = kKindCorpse;
        Object(slot)[kObjY] = 0;
    }
    Var(kVarDamage) = -5;
    host->Frame();
    // The damage still resets, but all four soldiers are kept.
    EXPECT_EQ(Var(kVarDamage), 0);
    EXPECT_EQ(Var(kVarSoldiers), 4);
}

TEST_F(Play, WithoutSoldiersTheGameEndsAndTheScoreEntersTheTables) {
    OpenCave();
    app->m_score = 4321;
    Var(kVarSoldiers) = 0;
    host->KeyDown(kKeyRight);
    host->Frames(20);
    host->KeyUp(kKeyRight);
    EXPECT_EQ(Var(kVarPlayerX), kStartX) << "an empty column cannot move";
    // Together with the 20 frames above, this makes 120 frames, and the timer stays at 0 through
    // all of them.
    host->Frames(100);
    EXPECT_EQ(app->m_gameOverTimer, 0) << "the panel waits 120 frames";
    host->Frame();
    EXPECT_EQ(app->m_gameOverTimer, 1);
    EXPECT_EQ(app->m_gameOverAnim, 1);
    // Kept so that exactly one save can be checked after the initials.
    const int saves = host->saves;
    host->Frames(88);
    EXPECT_EQ(app->m_gameState, kStatePlay);
    EXPECT_NE(DrawnText().find("GAMEOVER"), std::string::npos);
    host->Frames(60);
    EXPECT_EQ(app->m_gameState, kStatePlay) << "after its 90 frames the panel waits for a press";
    EXPECT_EQ(app->m_gameOverAnim, 90);
    host->KeyDown(kKeyFire);
    host->Frame();
    host->KeyUp(kKeyFire);
    EXPECT_EQ(app->m_gameState, kStateReturnToMenu);
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStateInitials) << "a place in the table asks for initials";
    for (char letter : {'t', 'o', 'p'}) host->Type(letter);
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStateMenu);
    // Difficulty 2 comes from SetUp; the loop below looks for the score in that difficulty's
    // table, entries 10 to 19.
    EXPECT_EQ(app->m_scores[30 + 10], 4321) << "the most recent Normal game";
    bool top = false;
    for (int i = 10; i < 20; ++i) top = top || app->m_scores[i] == 4321;
    EXPECT_TRUE(top);
    EXPECT_EQ(host->saves, saves + 1);
    EXPECT_NE(text_of(host->savedState).find("4321"), std::string::npos);
    EXPECT_EQ(app->m_gameOverAnim, 0) << "the panel gave way to the initials";
}

struct PlantCase {
    int flags, sound;
};
// The effect played is always one more than the number of flags planted.
const PlantCase kPlantings[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};

TEST_F(Play, PlantingFlagsScoresNSquaredAndRaisesTheSound) {
    for (const PlantCase& p : kPlantings) {
        OpenCave();
        // Clearing the particles leaves a single number popup to find, the one this planting
        // makes.
        app->p_ResetParticles(app->m_maxParticles);  // only this planting's popup is left to find
        app->m_score = 0;
        // The carried flags go in object slots 10 and up, and slot 10's position is checked after
        // planting.
        for (int k = 0; k < p.flags; ++k) Object(10 + k)[kObjKind] = kKindFlagCarried + k;
        Var(kVarFlagsCarried) = static_cast<float>(p.flags);
        host->Frame();
        // With 250 × n², 1 to 4 flags score 250, 1000, 2250 and 4000.
        EXPECT_EQ(app->m_score, p.flags * p.flags * 250) << p.flags;
        EXPECT_EQ(LastSound(), p.sound) << p.flags;
        EXPECT_EQ(Var(kVarFlagsCarried), 0);
        EXPECT_EQ(CountKind(app->m_objects, kKindFlagPlanted), p.flags);
        EXPECT_EQ(Cell(63, 64)[kCellValue], kCellBasePlanted) << "the first slot in planting order";
        EXPECT_EQ(Object(10)[kObjX], 3906);
        EXPECT_EQ(Object(10)[kObjY], 3328);
        int popup = -1;
        // The loop runs up to and including m_maxParticles and keeps the last popup it finds.
        for (int slot = 0; slot <= app->m_maxParticles; ++slot) {
            if (Particle(slot)[kPartKind] == kKindNumber) popup = slot;
        }
        ASSERT_GE(popup, 0);
        EXPECT_EQ(Particle(popup)[kPartValue], p.flags * p.flags * 250);
    }
}

TEST_F(Play, AllFivePlantedInViewCompleteTheLevelAndTheNextOneFollows) {
    OpenCave();
    // All five base slots are already planted, so the completion timer starts counting on the
    // first frame.
    for (auto slot : {std::pair{63, 64}, {65, 64}, {63, 65}, {64, 65}, {65, 65}}) {
        Cell(slot.first, slot.second)[kCellValue] = kCellBasePlanted;
    }
    app->m_score = 777;
    host->Frames(50);
    EXPECT_EQ(Var(kVarCompleteTimer), 50);
    EXPECT_EQ(app->m_musicOn, 0) << "the music stops at frame 5";
    EXPECT_NE(DrawnText().find("LEVELCOMPLETE"), std::string::npos);

    // Out of view the timer holds at 50, and back at the start it counts on to 300; the frame
    // after that starts level 2 and resets the timer.
    PlaceColumn(kFarX, kFarY);
    host->Frames(10);
    EXPECT_EQ(Var(kVarCompleteTimer), 50) << "out of view the banner waits";
    PlaceColumn(kStartX, kStartY);
    host->Frames(250);
    EXPECT_EQ(Var(kVarCompleteTimer), 300);
    host->Frame();
    EXPECT_EQ(Var(kVarLevel), 2);
    EXPECT_EQ(Var(kVarCompleteTimer), 0);
    EXPECT_GT(app->m_introTimer, 0) << "the next level's intro";
    while (app->m_introTimer != 0) host->Frame();
    // The new level's cave has open slots again, five flags lying, four soldiers and the same
    // score.
    EXPECT_EQ(Cell(63, 64)[kCellValue], kCellBaseSlot);
    EXPECT_EQ(CountKind(app->m_objects, kKindFlag), 5);
    EXPECT_EQ(Var(kVarSoldiers), 4);
    EXPECT_EQ(app->m_score, 777) << "the score carries over";
}

TEST_F(Play, BackPausesTheGameButNotOnceItIsOver) {
    OpenCave();
    host->KeyDown(kKeyEscape);
    host->Frame();
    host->KeyUp(kKeyEscape);
    EXPECT_EQ(app->m_paused, 1);
    EXPECT_EQ(app->m_pauseSel, 1);
    // Back pauses with the first entry selected and plays effect 98.
    EXPECT_EQ(LastSound(), 98);
    const float x = Var(kVarPlayerX);
    host->KeyDown(kKeyRight);
    host->Frames(5);
    host->KeyUp(kKeyRight);
    EXPECT_EQ(Var(kVarPlayerX), x) << "paused play stands still";
    // The pause is cleared by hand here, and the two frames let play run again before the
    // game-over case.
    app->m_paused = 0;
    host->Frames(2);

    // With the game-over timer running, Back does not pause.
    app->m_gameOverTimer = 1;
    host->KeyDown(kKeyEscape);
    host->Frame();
    host->KeyUp(kKeyEscape);
    EXPECT_EQ(app->m_paused, 0);
    app->m_gameOverTimer = 0;
    app->m_gameOverAnim = 0;
}

TEST_F(Play, AClickOnThePauseIconPausesAndPointerPlayShowsAnArrow) {
    OpenCave();
    // In input mode 2 the play screen draws the text "<-", which the next check looks for.
    app->m_inputMode = 2;
    host->Render();  // the screen fit that maps the mouse to the virtual screen
    host->Frame();
    EXPECT_NE(DrawnText().find("<-"), std::string::npos);
    // A click at 16,16 lands on the pause icon once Render has fitted the screen.
    host->MouseDown(16, 16);
    host->Frame();
    host->MouseUp(16, 16);
    EXPECT_EQ(app->m_paused, 1);
    app->m_paused = 0;
    app->m_inputMode = 0;
    host->Frames(2);
    // Frame 0 of the icons sheet is the one that must not be drawn while the HUD is hidden.
    app->m_hudHidden = 1;
    host->Frame();
    EXPECT_EQ(Drawn(kImgIcons, 0), 0) << "a hidden HUD has no pause icon";
    app->m_hudHidden = 0;
}

TEST_F(Play, TheCameraEasesTowardTheColumn) {
    OpenCave();
    PlaceColumn(kStartX + 120, kStartY);
    const float before = app->m_camX;
    host->Frames(2);
    // The camera x that centres the column: the column's x minus half the screen width.
    const float target = kStartX + 120 - kv_Tol_jscrw * 0.5f;
    EXPECT_NEAR(app->m_camX - before, (target - before) / 12, 1e-2) << "a twelfth of the way per frame";
}

}  // namespace
