// Three letters for a score that enters a top table, asked for between the game-over panel and
// the menu: up and down change the letter, fire moves on, a typed letter is taken at once; the
// keyboard and every pad work, and the last initials used are offered first.
#include <cctype>
#include <cmath>
#include <iterator>

#include "game/app.h"
#include "game/globals.h"
#include "host/input.h"
#include "host/keys.h"

namespace {

// The controls the entry reads, as bits of one mask so a press is told from a hold.
enum EntryControl { kEntryUp = 1, kEntryDown = 2, kEntryNext = 4, kEntryBack = 8, kEntryRight = 16, kEntryLeft = 32 };
// Pad buttons in a unit's 32 codes.
constexpr int kPadA = 0, kPadB = 1, kPadLeft = 8, kPadUp = 9, kPadRight = 10, kPadDown = 11;
constexpr int kPads = 4;
constexpr float kStickPush = 0.4f;
constexpr int kRepeatFirst = 20;  // a held up or down steps again after this many updates
constexpr int kRepeatEvery = 5;
constexpr int kLetters = 26;
constexpr int kSfxDone = 96;
constexpr int kIconLeftArrow = 13;  // "common/icons": the arrow, turned to point up and down
constexpr const char* kDifficultyNames[] = {"EASY", "NORMAL", "HARD"};

bool key(int code) { return kv_input_KeyDown(code) || kv_input_KeyHit(code) > 0; }

// "¬" and a letter draw a pad button: W and S the cross's up and down, J the A button, K the B.
String pad_hint() {
    static const char16_t kUnits[] = u"\u00ACW\u00ACS CHANGE   \u00ACJ NEXT   \u00ACK BACK";
    return String(kUnits, static_cast<int>(std::size(kUnits)) - 1);
}

bool pad_button(int pad, int button) { return key(kKeyJoystickBase + 32 * pad + button); }

}  // namespace

bool c_MyApp::ScoreEntersTable() {
    // The autoplayer plays for tests and demos, not for a place with a name.
    if (m_demo != 0 || m_autoplay != 0 || m_difficulty < 1 || m_difficulty > 3) return false;
    const int* table = &m_scores[kScoreTableSize * (m_difficulty - 1)];
    for (int p = 0; p < kScoreTableSize; ++p) {
        if (table[p] < m_score) return true;
    }
    return false;
}

int c_MyApp::EntryControls(int* fromPads) {
    int held = 0;
    auto hold = [&held](bool on, int control) { held |= on ? control : 0; };
    // The keyboard's letters type; only the keys that type nothing move and choose.
    hold(key(kKeyUp), kEntryUp);
    hold(key(kKeyDown), kEntryDown);
    hold(key(kKeyEnter) || key(kKeySpace), kEntryNext);
    hold(key(kKeyBackspace) || key(kKeyEscape), kEntryBack);
    hold(key(kKeyRight), kEntryRight);
    hold(key(kKeyLeft), kEntryLeft);
    const int keys = held;
    for (int pad = 0; pad < kPads; ++pad) {
        const float x = p_StickX(0, pad), y = p_StickY(0, pad);
        hold(pad_button(pad, kPadUp) || y < -kStickPush, kEntryUp);
        hold(pad_button(pad, kPadDown) || y > kStickPush, kEntryDown);
        hold(pad_button(pad, kPadA), kEntryNext);
        hold(pad_button(pad, kPadB), kEntryBack);
        hold(pad_button(pad, kPadRight) || x > kStickPush, kEntryRight);
        hold(pad_button(pad, kPadLeft) || x < -kStickPush, kEntryLeft);
    }
    // An arcade cabinet's stick and buttons arrive as the virtual pad's entries.
    if (kv_Tol_iCadeControls == 1) {
        hold(m_pad[kActUp] != 0, kEntryUp);
        hold(m_pad[kActDown] != 0, kEntryDown);
        hold(m_pad[kActFire1] != 0, kEntryNext);
        hold(m_pad[kActFire2] != 0, kEntryBack);
        hold(m_pad[kActRight] != 0, kEntryRight);
        hold(m_pad[kActLeft] != 0, kEntryLeft);
    }
    *fromPads = held & ~keys;
    return held;
}

void c_MyApp::BeginInitials() {
    const int offered = m_lastInitials != 0 ? m_lastInitials : 10101;  // "AAA" the first time
    for (int k = 0; k < kInitialsLetters; ++k) m_entryLetters[k] = initials_letter(offered, k);
    m_entryCursor = 0;
    m_entryRepeat = 0;
    // What is held now was pressed for the game-over panel: it acts only once let go.
    int fromPads = 0;
    m_entryHeld = EntryControls(&fromPads);
    while (kv_input_GetChar() != 0) {
    }
    m_gameOverAnim = 0;
    m_gameState = kStateInitials;
}

void c_MyApp::FinishInitials() {
    m_gameInitials = m_lastInitials = initials_code(m_entryLetters);
    p_LoadMenu();
    p_PlaySFX(kSfxDone, 1.0f, 1.0f, 0);
    m_gameState = kStateMenu;
    m_keyLatch = 1;
    m_pointerTaken = 1;
}

int c_MyApp::InitialsEntry() {
    int fromPads = 0;
    const int held = EntryControls(&fromPads);
    const int pressed = held & ~m_entryHeld;
    m_entryHeld = held;
    // The hint shows the controls of whichever was pressed last, a pad or the keyboard.
    if (pressed != 0) m_inputMode = (pressed & fromPads) != 0 ? 1 : 0;
    // Up and down step at a press and, held, keep stepping.
    int step = 0;
    if (pressed & (kEntryUp | kEntryDown)) {
        m_entryRepeat = kRepeatFirst;
        step = pressed & kEntryUp ? 1 : -1;
    } else if (held & (kEntryUp | kEntryDown)) {
        if (--m_entryRepeat <= 0) {
            m_entryRepeat = kRepeatEvery;
            step = held & kEntryUp ? 1 : -1;
        }
    }
    if (step != 0) {
        int& letter = m_entryLetters[m_entryCursor];
        letter = (letter - 1 + step + kLetters) % kLetters + 1;
        p_PlaySFX(kSfxMove, 1.0f, 1.0f, 0);
    }
    // Letters typed since the last update each take their place and move on; a cabinet's
    // letters are its controls, so they type nothing.
    for (int c = kv_Tol_iCadeControls != 1 ? kv_input_GetChar() : 0; c != 0; c = kv_input_GetChar()) {
        if (c >= 128 || !std::isalpha(c)) continue;
        m_inputMode = 0;
        m_entryLetters[m_entryCursor] = std::toupper(c) - 'A' + 1;
        if (m_entryCursor == kInitialsLetters - 1) {
            FinishInitials();
            return 0;
        }
        ++m_entryCursor;
        p_PlaySFX(kSfxSelect, 1.0f, 1.0f, 0);
    }
    if (pressed & kEntryNext) {
        if (m_entryCursor == kInitialsLetters - 1) {
            FinishInitials();
            return 0;
        }
        ++m_entryCursor;
        p_PlaySFX(kSfxSelect, 1.0f, 1.0f, 0);
    } else if ((pressed & kEntryRight) && m_entryCursor < kInitialsLetters - 1) {
        ++m_entryCursor;
        p_PlaySFX(kSfxMove, 1.0f, 1.0f, 0);
    } else if ((pressed & (kEntryBack | kEntryLeft)) && m_entryCursor > 0) {
        --m_entryCursor;
        p_PlaySFX(kSfxMove, 1.0f, 1.0f, 0);
    }
    DrawInitials();
    return 0;
}

void c_MyApp::DrawInitials() {
    p_DoBG(0, 80, 0, -123);
    p_ResetDraw();
    // The box and all in it shrink on a screen under 480 high or too narrow for its 400.
    const float v = std::fmin(1.0f, std::fmin(kv_Tol_jscrh / 480, (kv_Tol_jscrw - 16) / 400));
    const float cx = kv_Tol_jscrw * 0.5f, cy = kv_Tol_jscrh * 0.5f;
    m_drawGroup = kGroupInitials;
    p_SetCol(0, 0, 40, 0.75f);
    p_Rect(cx - 200 * v, cy - 130 * v, 400 * v, 260 * v);

    FixedText title, result, ask;
    title.Append("NEW HIGHSCORE - ");
    AppendMyRank(title);
    result.Append(kDifficultyNames[(m_difficulty + 2) % 3]).Append("   ").AppendNumber(m_score);
    result.Append("   LEVEL ").AppendNumber(static_cast<int>(m_vars[kVarLevel]));
    ask.Append("ENTER YOUR INITIALS");
    p_SetSize(2 * v);
    p_SetCol(100, 255, 100, 1);
    p_Text(cx, cy - 105 * v, title, 1, 1, 0);
    p_SetSize(1.5f * v);
    p_SetCol(255, 255, 255, 1);
    p_Text(cx, cy - 78 * v, result, 1, 1, 0);
    p_SetCol(255, 200, 100, 1);
    p_Text(cx, cy - 52 * v, ask, 1, 1, 0);

    const float spacing = 60 * v, letterY = cy + 12 * v;
    for (int k = 0; k < kInitialsLetters; ++k) {
        const float x = cx + (k - 1) * spacing;
        const bool current = k == m_entryCursor;
        FixedText glyph;
        const char shown[2] = {static_cast<char>('A' + m_entryLetters[k] - 1), 0};
        glyph.Append(shown);
        p_SetSize(5 * v);
        if (current) {
            p_SetCol(255, 255, 255, 0.15f);
            p_Rect(x - 26 * v, letterY - 32 * v, 52 * v, 64 * v);
        }
        p_SetCol(255, current ? 230 : 255, current ? 60 : 255, current ? 1.0f : 0.7f);
        // Centred on the letter's glyph: the text's leading space sits left of x.
        p_Text(x - m_imageInfo[3 * m_font] * 5 * v / 2, letterY, glyph, 1, 1, 0);
        if (current) {
            p_SetCol(255, 230, 60, 1);
            p_SetSize(0.75f * v);
            p_SetRot(90);
            p_DrawImg(kImgIcons, x, letterY - 48 * v, kIconLeftArrow);
            p_SetRot(-90);
            p_DrawImg(kImgIcons, x, letterY + 48 * v, kIconLeftArrow);
            p_SetRot(0);
        }
    }
    // The pad's hint shows its buttons; the keyboard's names its keys.
    static const String kKeysHint("UP/DOWN CHANGE  ENTER NEXT  OR TYPE A-Z");
    static const String kPadHint = pad_hint();
    p_SetSize(1.1f * v);
    p_SetCol(200, 200, 200, 1);
    p_Text(cx, cy + 100 * v, m_inputMode == 1 ? kPadHint : kKeysHint, 1, 1, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
}
