// The score and the end of a game: points with their popups, the panel's ease and the next
// highscore it names, and the game-over panel's words, count and wind-down.
#include "play_fixture.h"

namespace {

// The Play fixture with helpers to fill the highscore table and to read the line above the score.
class Score : public Play {
protected:
    // The table lives at m_scores[10] to m_scores[19]. All ten entries are zeroed first, so a
    // shorter list leaves zero entries, which the panel treats as empty.
    void Table(std::initializer_list<int> scores) {
        int i = 0;
        for (int j = 0; j < 10; ++j) app->m_scores[10 + j] = 0;
        for (int s : scores) app->m_scores[10 + i++] = s;
    }
    // The small line above the score.
    std::string TargetLine() {
        // The draw count is reset so the text read back comes from this call alone.
        app->m_drawCount = 0;
        app->p_ScoreDisplay();
        std::string text = DrawnText(kGroupScore);
        // The first eight characters are the zero-padded score; the rest is the target line.
        return text.substr(8);
    }
};

// The points are added at once, 100 + 1000 = 1100, and a particle carries the value 1000 at the
// given x and rises at -0.25 per frame.
TEST_F(Score, GimmeAddsThePointsAndAFloatingNumber) {
    app->m_score = 100;
    app->p_Gimme(1000, 3968, 3328);
    EXPECT_EQ(app->m_score, 1100);
    int slot = app->p_FreeParticle() / kRecordSize + 1;
    EXPECT_EQ(Particle(slot)[kPartValue], 1000);
    EXPECT_EQ(Particle(slot)[kPartX], 3968);
    EXPECT_EQ(Particle(slot)[kPartDy], -0.25f);
}

// Each call moves the shown score toward the score by a shrinking step, from 0 through 4, 7 and 10
// up to 19. The last step jumps straight to 25, and the score is then drawn as eight digits.
TEST_F(Score, TheShownScoreEasesAllTheWayToTheScore) {
    app->m_scoreShown = 0;
    app->m_score = 25;
    const int steps[] = {4, 7, 10, 12, 14, 15, 16, 17, 18, 19, 25};
    for (int want : steps) {
        app->p_ScoreDisplay();
        EXPECT_EQ(app->m_scoreShown, want);
    }
    app->m_drawCount = 0;
    app->p_ScoreDisplay();
    EXPECT_EQ(DrawnText(kGroupScore).substr(0, 8), "00000025");
}

struct TargetCase {
    const char* why;
    std::initializer_list<int> table;
    int score;
    const char* line;
};

TEST_F(Score, ThePanelNamesTheNextHighscoreToBeat) {
    // The line names a place and that entry's score. 120 passes 100 but not 150, giving "9th" with
    // 150. 800 does not pass an equal 800, giving "2nd". 10 passes the zero entries, giving "3rd"
    // with 700. Below a full table the line shows "11th" with the tenth entry's 100.
    const TargetCase cases[] = {
        {"empty table", {}, 0, "1st00000000"},
        {"below all of a full table", {900, 800, 700, 600, 500, 400, 300, 200, 150, 100}, 50, "11th00000100"},
        {"past the last entry", {900, 800, 700, 600, 500, 400, 300, 200, 150, 100}, 120, "9th00000150"},
        {"an equal score has not passed it", {900, 800, 700}, 800, "2nd00000800"},
        {"empty entries are passed", {900, 800, 700}, 10, "3rd00000700"},
        {"top of the table", {900, 800}, 1000, "1st00000900"},
    };
    for (const TargetCase& c : cases) {
        Table(c.table);
        app->m_score = app->m_scoreShown = c.score;
        EXPECT_EQ(TargetLine(), c.line) << c.why;
    }
    // The table is cleared afterwards, since m_scores outlasts the test.
    app->m_hudHidden = 1;
    app->m_drawCount = 0;
    app->p_ScoreDisplay();
    EXPECT_EQ(app->m_drawCount, 0) << "a hidden HUD draws no panel";
    app->m_hudHidden = 0;
    Table({});
}

// m_quitGame at 0 writes GAMEOVER and at -1 writes QuitGame. Either way 700 over 500 adds
// "NewHighscore1st!", the latch is raised, and the animation counter steps from 30 to 31.
TEST_F(Score, ThePanelSaysQuitGameOnlyAfterAQuitAndNamesANewHighscore) {
    Table({500});
    app->m_score = 700;
    struct Words {
        int quit;
        const char* words;
    };
    for (Words w : {Words{0, "GAMEOVER"}, Words{-1, "QuitGame"}}) {
        app->m_quitGame = w.quit;
        app->m_gameOverAnim = 30;
        app->m_drawCount = 0;
        app->p_GameOver();
        std::string text = DrawnText();
        EXPECT_EQ(text.substr(0, 8), w.words);
        EXPECT_EQ(text.substr(8), "SCORE700LEVEL1NewHighscore1st!") << "how it went, and the rank on the line below";
        EXPECT_EQ(app->m_keyLatch, 1);
        EXPECT_EQ(app->m_gameOverAnim, 31) << "it counts during play";
    }
    // A score of 100 is below a full table whose lowest entry is 140, so no highscore line
    // follows.
    app->m_score = 100;
    Table({500, 400, 300, 200, 190, 180, 170, 160, 150, 140});
    app->m_drawCount = 0;
    app->p_GameOver();
    EXPECT_EQ(DrawnText(), "QuitGameSCORE100LEVEL1") << "no highscore line below the table";
    app->m_quitGame = 0;
    app->m_gameOverAnim = 0;
    Table({});
}

struct PanelRankCase {
    const char* why;
    std::initializer_list<int> table;
    int score;
    const char* text;  // what the panel writes after its two words
};

// Each case is drawn twice: once in play, and once over the menu after p_LoadMenu. Both drawings
// must write the same words. A 0-point score never names a place, and a score equal to the best is
// placed second.
TEST_F(Score, ThePanelNamesAPlaceOnlyWhereTheScoreIsStoredInPlayAndOverTheMenu) {
    const PanelRankCase cases[] = {
        {"0 points left through the pause menu", {500}, 0, ""},
        {"0 points on an empty table", {}, 0, ""},
        {"equal to the best is stored second", {500, 400}, 500, "NewHighscore2nd"},
        {"a new best", {500, 400}, 600, "NewHighscore1st!"},
        {"below a full table", {900, 800, 700, 600, 500, 400, 300, 200, 150, 100}, 100, ""},
    };
    for (const PanelRankCase& c : cases) {
        Table(c.table);
        app->m_score = c.score;
        // The recorded place is reset to -1 so that each case starts with no place on record.
        app->m_recordedPlace = -1;
        app->m_quitGame = -1;
        app->m_gameOverAnim = 30;
        app->m_drawCount = 0;
        app->p_GameOver();
        const std::string result = "SCORE" + std::to_string(c.score) + "LEVEL1";
        EXPECT_EQ(DrawnText(), "QuitGame" + result + c.text) << c.why << ": in play";
        app->m_difficulty = 2;
        app->p_LoadMenu();
        app->m_gameState = kStateMenu;
        app->m_drawCount = 0;
        app->p_GameOver();
        EXPECT_EQ(DrawnText(), "QuitGame" + result + c.text) << c.why << ": over the menu, once recorded";
        app->m_gameState = kStatePlay;
    }
    app->m_quitGame = 0;
    app->m_gameOverAnim = 0;
    Table({});
}

// The words arrive in 20 frames; then the score and the level fade in under them.
TEST_F(Score, ThePanelTellsTheScoreAndTheLevelReached) {
    Table({});
    app->m_score = 12345;
    Var(kVarLevel) = 7;
    struct Step {
        int frame;
        float alpha;  // of the line, 0 when not drawn
    };
    // At frame 15 the line is not drawn yet. It then fades in, reaching alpha 0.5 at frame 30 and
    // 1 at frame 50.
    for (Step step : {Step{15, 0}, Step{30, 0.5f}, Step{50, 1}}) {
        app->m_gameOverAnim = step.frame;
        app->m_drawCount = 0;
        app->p_GameOver();
        const std::string text = DrawnText();
        const bool told = text.find("SCORE12345LEVEL7") != std::string::npos;
        EXPECT_EQ(told, step.alpha > 0) << "frame " << step.frame << ": " << text;
        for (int k = 0; told && k < app->m_drawCount; k += kDrawRecordSize) {
            // The score line's glyphs are told apart from the others by font records in the
            // game-over group whose ink G and B are both 255.
            if (int(app->m_drawList[k + kDrawKind]) == kImgFont && int(app->m_drawList[k + kDrawGroup]) == kGroupGameOver &&
                app->m_drawList[k + kDrawInkG] == 255 && app->m_drawList[k + kDrawInkB] == 255) {
                EXPECT_FLOAT_EQ(app->m_drawList[k + kDrawAlpha], step.alpha) << "frame " << step.frame;
            }
        }
    }
    Var(kVarLevel) = 1;
    app->m_gameOverAnim = 0;
}

// From 89 the counter reaches 90 and stops there, and without a press the game stays in play. The
// frame is set to 0 so that the blinking prompt is shown.
TEST_F(Score, AfterItsNinetyFramesThePanelWaitsForAFreshPress) {
    app->m_gameOverAnim = 89;
    for (int frame = 0; frame < 200; ++frame) app->p_GameOver();
    EXPECT_EQ(app->m_gameState, kStatePlay) << "no press, no menu";
    EXPECT_EQ(app->m_gameOverAnim, 90) << "the panel stands at its end";
    app->m_drawCount = 0;
    host->SetFrame(0);  // the prompt blinks: shown in the first half second
    app->p_GameOver();
    EXPECT_NE(DrawnText().find("PRESSANYKEY"), std::string::npos);
    host->KeyDown(kKeyFire);  // a hit, which lasts until the next update
    app->p_GameOver();
    host->KeyUp(kKeyFire);
    EXPECT_EQ(app->m_gameState, kStateReturnToMenu);
    // After the press, each call in the menu state counts down by 2, from 75 to 73. From 1 the
    // count stops at 0, and a panel at 0 draws nothing.
    EXPECT_EQ(app->m_gameOverAnim, 75) << "with music streaming the panel restarts at 75";
    EXPECT_EQ(app->m_musicOn, 0);
    app->m_gameState = kStateMenu;
    app->p_GameOver();
    EXPECT_EQ(app->m_gameOverAnim, 73);
    app->m_gameOverAnim = 1;
    app->p_GameOver();
    EXPECT_EQ(app->m_gameOverAnim, 0);
    app->m_drawCount = 0;
    app->p_GameOver();
    EXPECT_EQ(app->m_drawCount, 0) << "an idle panel draws nothing";
}

// The fire keys of the keyboard and the first joystick's A button.
constexpr int kFireSources[] = {kKeyFire, ' ', kKeyEnter, 256};

// Fire held from play through the last loss and the panel goes on nothing: the panel waits,
// also when it is let go, and only a press made after the panel came up leads to the menu;
// that press starts no game there either.
TEST_F(Score, FireHeldThroughTheLastLossKeepsThePanelUntilAFreshPress) {
    // The same run is made for each fire source, and SetUp is called again so that each starts
    // from a fresh game.
    for (int fire : kFireSources) {
        SetUp();
        OpenCave();
        PlaceColumn(64 * kCellWidth, 60 * kCellHeight);
        host->KeyDown(fire);
        host->Frame();
        // One soldier left, with damage at minus a soldier's full hits, so the game ends while
        // fire is still held.
        Var(kVarSoldiers) = 1;
        Var(kVarDamage) = -kHitsPerSoldier;
        int panelPeak = 0, gamesStarted = 0;
        // Runs frames, keeping the highest panel count reached and counting each change into
        // kStateStartGame.
        auto frames = [&](int count) {
            for (int frame = 0; frame < count; ++frame) {
                const int before = app->m_gameState;
                host->Frame();
                if (app->m_gameOverAnim > panelPeak) panelPeak = app->m_gameOverAnim;
                gamesStarted += before != kStateStartGame && app->m_gameState == kStateStartGame;
            }
        };
        // 600 frames are more than the panel's 90, so it must have finished its course by now.
        frames(600);
        EXPECT_EQ(panelPeak, 90) << fire << ": the panel runs its whole course";
        EXPECT_EQ(app->m_gameState, kStatePlay) << fire << ": and waits while fire is held";
        host->KeyUp(fire);
        frames(30);
        EXPECT_EQ(app->m_gameState, kStatePlay) << fire << ": letting go goes on nothing either";
        host->KeyDown(fire);
        frames(1);
        host->KeyUp(fire);
        frames(60);
        EXPECT_EQ(app->m_gameState, kStateMenu) << fire << ": a fresh press goes on to the menu";
        EXPECT_EQ(gamesStarted, 0) << fire << ": and starts no game there";
        host->KeyDown(fire);
        frames(1);
        host->KeyUp(fire);
        frames(1);
        EXPECT_EQ(app->m_gameState, kStatePlay) << fire << ": the next press does";
    }
}

}  // namespace
