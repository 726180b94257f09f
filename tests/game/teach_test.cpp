// Teaching a new player: the how-to-play page before the first game and its key, the hint
// toward the nearest flag and then home, the end of teaching once a flag is planted, who is
// not taught, and the page asked for again.
#include <cmath>

#include "play_fixture.h"

namespace {

class Teach : public Play {
protected:
    void SetUp() override {
        Play::SetUp();
        host->savedState = String();
        for (int i = 0; i < kTableEntries; ++i) app->m_scores[i] = 0;
        app->m_settings[kSetTaught] = kTaughtNot;
        app->m_gameState = kStateStartGame;
        app->m_autoplay = app->m_demo = 0;
        host->Frame();
    }
    void TearDown() override {
        app->m_settings[kSetTaught] = kTaughtDone;
        app->m_howToPlay = c_MyApp::kPageNone;
        app->m_teaching = 0;
        host->ReleaseKeys();
    }
    // The hint's arrow this frame, in screen units, and its turn; false when none is drawn.
    bool HintArrow(float* x, float* y, float* turn = nullptr) {
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            if (int(r[kDrawGroup]) == kGroupHint && int(r[kDrawKind]) == kImgIcons) {
                *x = r[kDrawX];
                *y = r[kDrawY];
                if (turn) *turn = r[kDrawRot];
                return true;
            }
        }
        return false;
    }
    // Glyphs of the hint's words that lie on a soldier (within 18 of his trail point).
    int WordsOverSoldiers() {
        int n = 0;
        for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
            const float* r = &app->m_drawList[k];
            if (int(r[kDrawGroup]) != kGroupHint || int(r[kDrawKind]) != kImgFont) continue;
            for (int s = 0; s < Var(kVarSoldiers); ++s) {
                const float x = Var(kVarTrailX + 12 * s) - app->m_camX, y = Var(kVarTrailY + 12 * s) - app->m_camY;
                n += std::fabs(r[kDrawX] - x) < 18 + 5 && std::fabs(r[kDrawY] - y) < 18 + 7;
            }
        }
        return n;
    }
    // One loose flag in the open cave, at cell (c, r).
    void OneFlagAt(int c, int r) {
        Object(50)[kObjKind] = kKindFlag;
        Object(50)[kObjX] = float(kCellWidth * c);
        Object(50)[kObjY] = float(kCellHeight * r);
    }
};

TEST_F(Teach, ANewPlayersFirstGameShowsThePageUntilAKeyAndThenPlays) {
    ASSERT_EQ(app->m_howToPlay, c_MyApp::kPageFirstGame);
    host->Frames(200);
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageFirstGame) << "it waits for the player";
    EXPECT_EQ(app->m_introTimer, 1) << "and the level's intro waits behind it";
    const std::string page = DrawnText(kGroupHowToPlay);
    for (const char* words : {"HOWTOPLAY", "Findthefiveflagsinthecave", "Bringthemtothebase", "firesideways",
                              "Enemyhitscostsoldiers"}) {
        EXPECT_NE(page.find(words), std::string::npos) << words << " in " << page;
    }
    int pictures = 0;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const int kind = int(app->m_drawList[k + kDrawKind]);
        pictures += int(app->m_drawList[k + kDrawGroup]) == kGroupHowToPlay && (kind == kImgSprites || kind == kImgPlayer);
    }
    EXPECT_EQ(pictures, 5) << "a picture from the game beside each line, the base with its flag";
    Tap('Q');
    EXPECT_EQ(app->m_howToPlay, c_MyApp::kPageNone) << "any key";
    while (app->m_introTimer != 0) host->Frame();
    EXPECT_EQ(app->m_paused, 0);
    EXPECT_EQ(app->m_teaching, 1);
}

TEST_F(Teach, TheHintPointsToTheNearestFlagThenHomeAndEndsWithTheFirstPlanting) {
    Tap(kKeyEnter);
    while (app->m_introTimer != 0) host->Frame();
    OpenCave();
    PlaceColumn(64 * kCellWidth, 60 * kCellHeight);
    OneFlagAt(64, 70);  // straight below the column
    Object(51)[kObjKind] = kKindFlag;  // and one further off to the right
    Object(51)[kObjX] = float(kCellWidth * 90);
    Object(51)[kObjY] = float(kCellHeight * 60);
    host->Frames(30);
    float x = 0, y = 0, turn = 0;
    ASSERT_TRUE(HintArrow(&x, &y, &turn));
    // The record holds the drawing's angle, counter-clockwise: a quarter turn clockwise, down.
    EXPECT_NEAR(turn, -90, 0.01) << "the right-pointing arrow turned to point down";
    const float columnX = Var(kVarPlayerX) - app->m_camX, columnY = Var(kVarPlayerY) - app->m_camY;
    EXPECT_NEAR(x, columnX, 1) << "below the column, toward the nearer flag";
    EXPECT_NEAR(y, columnY + 64, 1);
    EXPECT_NE(DrawnText(kGroupHint).find("Findaflag"), std::string::npos);
    EXPECT_EQ(WordsOverSoldiers(), 0);

    // Carrying, the hint points home to the base, up and to the right of here.
    Var(kVarFlagsCarried) = 1;
    Object(50)[kObjKind] = kKindFlagCarried;
    PlaceColumn(60 * kCellWidth, 70 * kCellHeight);
    host->Frames(60);
    ASSERT_TRUE(HintArrow(&x, &y));
    const float dx = kBaseX - Var(kVarPlayerX), dy = kBaseY - Var(kVarPlayerY), d = std::hypot(dx, dy);
    EXPECT_NEAR(x, Var(kVarPlayerX) - app->m_camX + dx / d * 64, 1);
    EXPECT_NEAR(y, Var(kVarPlayerY) - app->m_camY + dy / d * 64, 1);
    EXPECT_NE(DrawnText(kGroupHint).find("Bringithome"), std::string::npos);
    EXPECT_EQ(WordsOverSoldiers(), 0);

    const int saves = host->saves;
    PlaceColumn(kBaseX, kBaseY + 20);
    host->Frames(2);
    EXPECT_EQ(Cell(63, 64)[kCellValue], kCellBasePlanted);
    EXPECT_EQ(app->m_teaching, 0);
    EXPECT_EQ(app->m_settings[kSetTaught], kTaughtDone);
    EXPECT_EQ(host->saves, saves + 1) << "kept at once";
    host->Frame();
    EXPECT_FALSE(HintArrow(&x, &y)) << "never again";
}

struct WhoCase {
    const char* who;
    int taught;
    bool scores;
    int demo;
    int autoplay;
    bool page;
};

TEST_F(Teach, OnlyANewPlayerOrOneWhoAskedIsTaught) {
    const WhoCase cases[] = {
        {"a new player", kTaughtNot, false, 0, 0, true},
        {"a player with scores from before", kTaughtNot, true, 0, 0, false},
        {"a player who planted a flag", kTaughtDone, false, 0, 0, false},
        {"a player who asked from the options", kTaughtAgain, true, 0, 0, true},
        {"a demo", kTaughtNot, false, 1, 1, false},
        {"the autoplayer", kTaughtNot, false, 0, 1, false},
    };
    for (const WhoCase& c : cases) {
        app->m_howToPlay = c_MyApp::kPageNone;
        app->m_settings[kSetTaught] = c.taught;
        app->m_scores[25] = c.scores ? 300 : 0;
        app->m_demo = c.demo;
        app->m_autoplay = c.autoplay;
        app->m_gameState = kStateStartGame;
        host->Frame();
        EXPECT_EQ(app->m_howToPlay == c_MyApp::kPageFirstGame, c.page) << c.who;
        EXPECT_EQ(app->m_teaching == 1, c.page) << c.who;
    }
    app->m_demo = app->m_autoplay = 0;
    app->m_scores[25] = 0;
}

}  // namespace
