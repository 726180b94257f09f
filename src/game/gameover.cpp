// The score and the end of a game: points with their floating numbers, the score panel that
// names the next highscore to beat, and the game-over panel that fades in over play and
// hands back to the menu, where the finished score goes into the tables.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"

namespace {

constexpr int kPopupColour = 3;
constexpr int kWordsArrive = 20;  // frames until the panel's words stand still
constexpr int kBlinkMs = 500;

}  // namespace

int c_MyApp::p_Gimme(int amount, float x, float y) {
    m_score += amount;
    p_AddParticle(kKindNumber, x, y, 0, -0.25f, amount, kPopupColour, 0);
    return 0;
}

int c_MyApp::p_ScoreDisplay() {
    m_scoreShown -= (m_scoreShown - m_score) / 6;
    // A gap of 5 moves by nothing under integer division, so it snaps too; otherwise the
    // panel would stop 5 short of the score for good.
    if (std::abs(m_scoreShown - m_score) <= 5) m_scoreShown = m_score;
    if (m_hudHidden == 1) return 0;
    PlayHud();
    m_drawGroup = kGroupScore;

    // Written afresh each frame into buffers on the stack: a few digits, and no allocation.
    FixedText scoreText, targetText;
    scoreText.AppendNumber(m_scoreShown, 8);
    p_SetRot(0);
    p_SetCol(100, 255, 100, 0.8f);
    m_blend = 1;
    p_SetSize(2);
    p_Text(kv_Tol_jscrw * 0.5f, 28, scoreText, 1, 1, 0);

    // The next entry above the score; an equal score has not passed it yet.
    const int difficulty = m_difficulty < 1 ? 1 : m_difficulty > 3 ? 3 : m_difficulty;
    const int* table = &m_scores[kScoreTableSize * (difficulty - 1)];
    int place = kScoreTableSize, target = table[kScoreTableSize - 1];
    for (int j = kScoreTableSize - 1; j >= 1; --j) {
        if (table[j] < m_score || table[j] == 0) {
            place = j - 1;
            target = table[j - 1];
        }
    }
    targetText.AppendOrdinal(place + 1).Append(" ").AppendNumber(target, 8);
    p_SetSize(1);
    p_SetCol(255, 255, 100, 0.8f);
    p_Text(kv_Tol_jscrw * 0.5f, 10, targetText, 1, 1, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
    return 0;
}

int c_MyApp::p_GameOver() {
    int& t = m_gameOverAnim;
    if (t > 0) {
        m_keyLatch = 1;
        m_pointerTaken = 1;
        p_ResetDraw();
        p_SetCol(0, 0, 0, std::fmin(t / 40.0f, 0.7f));
        p_Rect(-1, -1, kv_Tol_jscrw + 2, kv_Tol_jscrh + 2);
        const float y = std::fmin(t * 12.0f, static_cast<float>(static_cast<int>(kv_Tol_jscrh * 0.45f)));
        p_SetCol(255, 255, 0, 0.5f);
        p_Rect(-1, kv_Tol_jscrh * 0.45f - 8, 2 * y, 16);
        p_SetCol(255, 128, 0, 0.5f);
        p_Rect(kv_Tol_jscrw - 2 * y, kv_Tol_jscrh * 0.55f - 8, 2 * y + 1, 16);

        static constexpr const char* kWords[2][2] = {{"GAME", "OVER"}, {"Quit", "Game"}};
        const char* const* words = kWords[m_quitGame == -1 ? 1 : 0];
        // A screen under 480 high (a wide window's) gets smaller words, clear of the box below.
        const float v = std::fmin(1.0f, kv_Tol_jscrh / 480);
        FixedText first, second;
        m_drawGroup = kGroupGameOver;
        p_SetSize(4 * v);
        p_SetCol(255, 180, 180, 1);
        p_Text(kv_Tol_jscrw * 0.35f, y, first.Append(words[0]), 1, 1, 0);
        p_Text(kv_Tol_jscrw * 0.65f, kv_Tol_jscrh - y, second.Append(words[1]), 1, 1, 0);

        // How the game went, once the words have arrived.
        const float told = std::fmin(1.0f, std::fmax(0.0f, (t - kWordsArrive) / 20.0f));
        if (told > 0) {
            FixedText result;
            result.Append("SCORE ").AppendNumber(m_score).Append("   LEVEL ").AppendNumber(static_cast<int>(m_vars[kVarLevel]));
            p_SetSize(2 * v);
            p_SetCol(255, 255, 255, told);
            p_Text(kv_Tol_jscrw * 0.5f, kv_Tol_jscrh * 0.2f, result, 1, 1, 0);
        }
        if (t >= kGameOverPanelFrames && m_gameState == kStatePlay && (kv_app_Millisecs() / kBlinkMs) % 2 == 0) {
            FixedText prompt;
            p_SetSize(1.5f * v);
            p_SetCol(255, 255, 255, 1);
            p_Text(kv_Tol_jscrw * 0.5f, kv_Tol_jscrh * 0.93f, prompt.Append("PRESS ANY KEY"), 1, 1, 0);
        }

        FixedText rank;
        AppendMyRank(rank);
        if (m_n > 0) {
            // The box is as wide as its longer line, and both lines are centred in it.
            const float kTextSize = 2 * v, kPadding = 8 * v;
            FixedText title;
            title.Append("New Highscore");
            p_SetSize(kTextSize);
            const float lineH = m_imageInfo[3 * m_font + 1] * kTextSize;
            const float width = std::fmax(TextWidth(title), TextWidth(rank)) + 2 * kPadding;
            const float cx = kv_Tol_jscrw * 0.5f, cy = kv_Tol_jscrh - y / 1.5f;
            const float glyphShift = m_imageInfo[3 * m_font] * kTextSize / 2;
            m_drawGroup = kGroupHighscoreBox;
            p_SetCol(0, 125, 255, 0.5f);
            p_Rect(cx - width / 2, cy - lineH - kPadding / 2, width, 2 * lineH + kPadding);
            p_SetCol(100, 255, 100, 1);
            // Left-aligned from each line's own measure: centring would use the truncated one.
            p_Text(cx - TextWidth(title) / 2 - glyphShift, cy, title, 0, 2, 0);
            p_Text(cx - TextWidth(rank) / 2 - glyphShift, cy, rank, 0, 0, 0);
        }
        p_ResetDraw();
        m_drawGroup = kGroupBackdrop;
    }

    if (m_gameState == kStatePlay) {
        // The panel stays until a press made after it has come up: a key still held from play
        // goes on nothing. The autoplayer and a demo go on by themselves.
        if (t < kGameOverPanelFrames) ++t;
        if (t == kGameOverPanelFrames && (m_autoplay != 0 || m_demo != 0 || AnyPress())) {
            m_gameState = kStateReturnToMenu;
            if (kv_Tol_HasMusicStream != 1) {
                t = 73;
            } else {
                t = 75;
                p_StopTune();
            }
        }
    } else if (m_gameState < kStatePlay) {
        t = t > 2 ? t - 2 : 0;
    }
    return 0;
}
