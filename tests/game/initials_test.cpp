// Initials for a score entering a top table: spelled with the keys, typed, or chosen with a
// pad; the last initials offered first; held presses ignored; and the tables and the saved
// state holding them with the level beside the score.
#include <GLFW/glfw3.h>

#include "play_fixture.h"

namespace {

class Initials : public Play {
protected:
    // Each test starts from empty top and recent tables with no pad and no stored save, and with
    // no last initials, which is why a first player is offered A A A.
    void SetUp() override {
        Play::SetUp();
        host->gamepad = nullptr;
        host->savedState = String();  // a save merges in what is stored: nothing of other tests
        for (int i = 0; i < kTableEntries; ++i) app->m_scores[i] = app->m_initials[i] = app->m_levels[i] = 0;
        app->m_lastInitials = 0;
    }
    // Drops the pad pointer because the pad test points it at a local state that ends with that
    // test, and releases keys so nothing held reaches the next test.
    void TearDown() override {
        host->gamepad = nullptr;
        host->ReleaseKeys();
        app->m_gameState = kStateMenu;
        app->m_gameOverAnim = 0;
    }
    // The running game ends with `score` at level `level`; the panel runs and a press ends it.
    void EndGame(int score, int level) {
        app->m_score = score;
        Var(kVarLevel) = static_cast<float>(level);
        // A timer of one starts the game-over panel, the hundred frames let it play out, and the
        // Escape tap ends it, leading to the entry or to the menu.
        app->m_gameOverTimer = 1;
        host->Frames(100);
        Tap(kKeyEscape);
        host->Frame();
    }
    // Down for one frame and up for the next, so the entry sees a fresh press each time and not a
    // held one.
    void Press(GLFWgamepadstate& pad, int button) {
        pad.buttons[button] = GLFW_PRESS;
        host->Frame();
        pad.buttons[button] = GLFW_RELEASE;
        host->Frame();
    }
    std::string Offered() {
        std::string letters;
        // The entry keeps letters as 1 for A through 26 for Z, so codes 3, 1, 1 read as "CAA".
        for (int k = 0; k < 3; ++k) letters += char('A' - 1 + app->m_entryLetters[k]);
        return letters;
    }
    static std::string Spelled(int code) {
        std::string letters;
        // The code is fixed through the loop, so a stored zero gives an empty string and any other
        // code gives three letters.
        for (int k = 0; k < 3 && code != 0; ++k) letters += char('A' - 1 + initials_letter(code, k));
        return letters;
    }
    static GLFWgamepadstate PadAtRest() {
        GLFWgamepadstate state{};
        // GLFW reports a released trigger as -1, so a zero-filled state would read as both
        // triggers half pulled.
        state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
        state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
        return state;
    }
};

TEST_F(Initials, ArrowKeysChangeALetterFireMovesOnAndTypedLettersAreTaken) {
    // One higher score at slot 10 makes 4200 rank second, so it lands in slot 11 and the banner
    // says 2nd.
    app->m_scores[10] = 9000;
    EndGame(4200, 3);
    ASSERT_EQ(app->m_gameState, kStateInitials);
    EXPECT_EQ(Offered(), "AAA") << "a first player is offered A A A";
    EXPECT_NE(DrawnText().find("NEWHIGHSCORE-2nd"), std::string::npos) << DrawnText();
    EXPECT_NE(DrawnText().find("NORMAL4200LEVEL3"), std::string::npos);
    EXPECT_NE(DrawnText().find("ENTERYOURINITIALS"), std::string::npos);

    // Up twice takes A to C; Enter moves to the second letter, where Down wraps A to Z; Left
    // returns to C and Down makes it B, giving "BZA".
    Tap(kKeyUp);
    Tap(kKeyUp);
    EXPECT_EQ(Offered(), "CAA");
    EXPECT_EQ(app->m_inputMode, 0);
    EXPECT_NE(DrawnText(kGroupInitials).find("UP/DOWNCHANGEENTERNEXTORTYPEA-Z"), std::string::npos) << "the keys' hint";
    Tap(kKeyEnter);
    Tap(kKeyDown);
    EXPECT_EQ(Offered(), "CZA") << "down from A goes round to Z";
    Tap(kKeyLeft);
    Tap(kKeyDown);
    EXPECT_EQ(Offered(), "BZA") << "left goes back a letter";
    Tap(kKeyRight);
    EXPECT_EQ(app->m_entryCursor, 1);
    // Space moves on like fire, from the second letter to the third, so the typed q fills the last
    // place and spells BZQ.
    Tap(' ');
    EXPECT_EQ(app->m_gameState, kStateInitials) << "two letters given, one to go";
    host->Type('q');
    host->Frame();
    EXPECT_EQ(app->m_gameState, kStateMenu) << "the third letter typed ends the entry";

    EXPECT_EQ(app->m_scores[10], 9000);
    EXPECT_EQ(app->m_scores[11], 4200);
    EXPECT_EQ(Spelled(app->m_initials[11]), "BZQ");
    EXPECT_EQ(app->m_levels[11], 3);
    EXPECT_EQ(Spelled(app->m_initials[40]), "BZQ") << "the recent list has them too";
    EXPECT_EQ(app->m_levels[40], 3);
    EXPECT_EQ(Spelled(app->m_lastInitials), "BZQ");
    // The save written at once holds the initials code and then the level, each between bars.
    EXPECT_NE(text_of(host->savedState).find("|" + std::to_string(app->m_initials[11]) + "|3|"), std::string::npos)
        << "saved at once";
}

TEST_F(Initials, TypingAloneSpellsThemAndTheLastOnesAreOfferedNextTime) {
    EndGame(500, 1);
    ASSERT_EQ(app->m_gameState, kStateInitials);
    host->Type('j');
    host->Type('o');
    host->Type('e');
    host->Frames(3);
    ASSERT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(Spelled(app->m_initials[10]), "JOE");

    // A new game started, with its intro waited out, so that EndGame ends a running game.
    app->m_gameState = kStateStartGame;
    host->Frame();
    while (app->m_introTimer != 0) host->Frame();
    // 700 beats 500, so this entry takes slot 10 and the first JOE moves down to slot 11 with its
    // level 1.
    EndGame(700, 2);
    ASSERT_EQ(app->m_gameState, kStateInitials);
    EXPECT_EQ(Offered(), "JOE");
    Tap(kKeyEnter);
    Tap(kKeyEnter);
    Tap(kKeyEnter);
    ASSERT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(Spelled(app->m_initials[10]), "JOE");
    EXPECT_EQ(app->m_levels[10], 2);
    EXPECT_EQ(Spelled(app->m_initials[11]), "JOE");
    EXPECT_EQ(app->m_levels[11], 1);
}

TEST_F(Initials, APadSpellsThemWithItsDPadStickAndButtons) {
    EndGame(800, 4);
    ASSERT_EQ(app->m_gameState, kStateInitials);
    GLFWgamepadstate pad = PadAtRest();
    host->gamepad = &pad;
    // One frame at rest before any button goes down, so the first press is a change from a state
    // the host has seen.
    host->Frame();
    Press(pad, GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Offered(), "ZAA");
    EXPECT_EQ(app->m_inputMode, 1) << "the hint shows the pad's buttons";
    EXPECT_NE(DrawnText(kGroupInitials).find("CHANGE"), std::string::npos);
    EXPECT_EQ(DrawnText(kGroupInitials).find("ENTERNEXT"), std::string::npos);
    Press(pad, GLFW_GAMEPAD_BUTTON_A);
    // GLFW gives a negative left Y when the stick is pushed up.
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.9f;  // the stick pushed up
    host->Frame();
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = 0;
    host->Frame();
    EXPECT_EQ(Offered(), "ZBA");
    Press(pad, GLFW_GAMEPAD_BUTTON_A);
    Press(pad, GLFW_GAMEPAD_BUTTON_B);
    EXPECT_EQ(app->m_entryCursor, 1) << "B goes back a letter";
    // Trace: ZBA with the cursor back on the second letter; up makes ZCA, right moves to the
    // third, two ups make ZCC, and A ends the entry.
    Press(pad, GLFW_GAMEPAD_BUTTON_DPAD_UP);
    Press(pad, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    Press(pad, GLFW_GAMEPAD_BUTTON_DPAD_UP);
    Press(pad, GLFW_GAMEPAD_BUTTON_DPAD_UP);
    Press(pad, GLFW_GAMEPAD_BUTTON_A);
    ASSERT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(Spelled(app->m_initials[10]), "ZCC");
    EXPECT_EQ(app->m_levels[10], 4);
}

// The press that ended the panel, still held, acts on nothing; a held up or down steps on by
// itself after a moment, as arcade entries do.
TEST_F(Initials, HeldPressesDoNotActAndAHeldDirectionRepeats) {
    app->m_score = 300;
    Var(kVarLevel) = 1;
    app->m_gameOverTimer = 1;
    host->Frames(100);
    // Enter goes down and stays held, ending the panel; the entry opens within two frames and must
    // ignore it for the next sixty.
    host->KeyDown(kKeyEnter);
    host->Frames(2);
    ASSERT_EQ(app->m_gameState, kStateInitials);
    host->Frames(60);
    EXPECT_EQ(app->m_entryCursor, 0) << "the held fire moved nothing on";
    host->KeyUp(kKeyEnter);
    host->Frame();
    host->KeyDown(kKeyUp);
    host->Frame();
    EXPECT_EQ(Offered(), "BAA");
    // Twenty frames held in all still show B; by thirty-five the held key has stepped three more
    // times, from B to E.
    host->Frames(19);
    EXPECT_EQ(Offered(), "BAA") << "a moment before it repeats";
    host->Frames(15);
    EXPECT_EQ(Offered(), "EAA") << "then every few frames";
    host->KeyUp(kKeyUp);
}

TEST_F(Initials, AScoreOutsideTheTopTenGoesStraightToTheMenu) {
    // Every slot gets a score from 1000 down by one, all above 990, so the new score finds no
    // place and only the recent list at slot 40 takes it, with its level and no initials.
    for (int j = 0; j < kScoreTableSize; ++j) app->m_scores[10 + j] = 1000 - j;
    EndGame(990, 2);
    EXPECT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(app->m_scores[40], 990);
    EXPECT_EQ(app->m_initials[40], 0) << "no initials were asked for";
    EXPECT_EQ(app->m_levels[40], 2);
}

TEST_F(Initials, TheTablesShowInitialsAndLevelsAndADashForAnEmptySlot) {
    EndGame(4200, 3);
    host->Type('a');
    host->Type('d');
    host->Type('a');
    host->Frames(3);
    ASSERT_EQ(app->m_gameState, kStateMenu);
    app->m_scores[11] = 800;  // from an older version: no initials, no level
    host->Frames(60);
    std::string tables;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        // A glyph's frame is its character code less 32; spaces are not drawn, so rows run
        // together.
        if (int(app->m_drawList[k + kDrawGroup]) == kGroupTables && int(app->m_drawList[k + kDrawKind]) == kImgFont) {
            tables += static_cast<char>(app->m_drawList[k + kDrawFrame] + 32);
        }
    }
    // Top row ADA at level 3, then the 800 row, drawn with no initials and no level, and eight
    // dashes; the recent list has one entry and nine dashes.
    EXPECT_EQ(tables, "Top10" "4200ADAL3" "800" "--------" "Last10" "4200ADAL3" "---------") << tables;
}

}  // namespace
