// The score and the end of a game: points with their popups, the panel's ease and the next
// highscore it names, and the game-over panel's words, count and wind-down.
#include "play_fixture.h"

namespace {

class Score : public Play {
protected:
    void Table(std::initializer_list<int> scores) {
        int i = 0;
        for (int j = 0; j < 10; ++j) app->m_scores[10 + j] = 0;
        for (int s : scores) app->m_scores[10 + i++] = s;
    }
    // The small line above the score.
    std::string TargetLine() {
        app->m_drawCount = 0;
        app->p_ScoreDisplay();
        std::string text = DrawnText();
        return text.substr(8);
    }
};

TEST_F(Score, GimmeAddsThePointsAndAFloatingNumber) {
    app->m_score = 100;
    app->p_Gimme(1000, 3968, 3328);
    EXPECT_EQ(app->m_score, 1100);
    int slot = app->p_FreeParticle() / kRecordSize + 1;
    EXPECT_EQ(Particle(slot)[kPartValue], 1000);
    EXPECT_EQ(Particle(slot)[kPartX], 3968);
    EXPECT_EQ(Particle(slot)[kPartDy], -0.25f);
}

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
    EXPECT_EQ(DrawnText().substr(0, 8), "00000025");
}

struct TargetCase {
    const char* why;
    std::initializer_list<int> table;
    int score;
    const char* line;
};

TEST_F(Score, ThePanelNamesTheNextHighscoreToBeat) {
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
    app->m_hudHidden = 1;
    app->m_drawCount = 0;
    app->p_ScoreDisplay();
    EXPECT_EQ(app->m_drawCount, 0) << "a hidden HUD draws no panel";
    app->m_hudHidden = 0;
    Table({});
}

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
        EXPECT_EQ(text.substr(8), "NewHighscore1st!") << "the rank on the line below";
        EXPECT_EQ(app->m_keyLatch, 1);
        EXPECT_EQ(app->m_gameOverAnim, 31) << "it counts during play";
    }
    app->m_score = 100;
    Table({500, 400, 300, 200, 190, 180, 170, 160, 150, 140});
    app->m_drawCount = 0;
    app->p_GameOver();
    EXPECT_EQ(DrawnText(), "QuitGame") << "no highscore line below the table";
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
        app->m_recordedPlace = -1;
        app->m_quitGame = -1;
        app->m_gameOverAnim = 30;
        app->m_drawCount = 0;
        app->p_GameOver();
        EXPECT_EQ(DrawnText(), std::string("QuitGame") + c.text) << c.why << ": in play";
        app->m_difficulty = 2;
        app->p_LoadMenu();
        app->m_gameState = kStateMenu;
        app->m_drawCount = 0;
        app->p_GameOver();
        EXPECT_EQ(DrawnText(), std::string("QuitGame") + c.text) << c.why << ": over the menu, once recorded";
        app->m_gameState = kStatePlay;
    }
    app->m_quitGame = 0;
    app->m_gameOverAnim = 0;
    Table({});
}

TEST_F(Score, InTheMenuThePanelWindsDownTwoAFrame) {
    app->m_gameOverAnim = 89;
    app->p_GameOver();
    EXPECT_EQ(app->m_gameState, kStateReturnToMenu);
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

TEST_F(Score, FireHeldThroughTheLastLossShowsThePanelAndTheMenuAndStartsNothing) {
    for (int fire : kFireSources) {
        SetUp();
        OpenCave();
        PlaceColumn(64 * kCellWidth, 60 * kCellHeight);
        host->KeyDown(fire);
        host->Frame();
        Var(kVarSoldiers) = 1;
        Var(kVarDamage) = -kHitsPerSoldier;
        int panelPeak = 0, menuFrames = 0, gamesStarted = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const int before = app->m_gameState;
            host->Frame();
            if (app->m_gameOverAnim > panelPeak) panelPeak = app->m_gameOverAnim;
            if (app->m_gameState == kStateMenu && app->m_gameOverAnim == 0) ++menuFrames;
            gamesStarted += before != kStateStartGame && app->m_gameState == kStateStartGame;
            gamesStarted += before != kStatePlay && app->m_gameState == kStatePlay;
        }
        EXPECT_EQ(panelPeak, 89) << fire << ": the panel runs its whole course";
        EXPECT_GT(menuFrames, 300) << fire << ": the menu stays up while fire is held";
        EXPECT_EQ(gamesStarted, 0) << fire << ": the press that began in play starts no game";
        host->KeyUp(fire);
        host->Frame();
        EXPECT_EQ(app->m_gameState, kStateMenu) << fire << ": letting go starts nothing either";
        host->KeyDown(fire);
        host->Frame();
        host->KeyUp(fire);
        host->Frame();
        EXPECT_EQ(app->m_gameState, kStatePlay) << fire << ": a fresh press does";
    }
}

}  // namespace
