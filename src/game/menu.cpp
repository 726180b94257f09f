// The main menu: the options cog, the difficulty wheel with its drag physics, the side panel
// with the highscore lists and the credits scroller; the screen background's colour ease; and
// the hit tests behind every screen's buttons.
#include <cmath>

#include "game/app.h"
#include "game/globals.h"
#include "app/app.h"
#include "host/input.h"
#include "host/keys.h"
#include "runtime/errors.h"

namespace {

enum MenuFocus { kFocusCog = 0, kFocusWheel = 1, kFocusPanel = 2 };
constexpr int kFrameCodedIn = 12;
constexpr int kIconQuit = 1;
constexpr int kIconPlay = 3;
constexpr int kFrameWheel = 3;
constexpr int kFramePlate = 11;      // "common/Buttons": the dark plate under the cog
constexpr int kFrameFocusRing = 13;  // "common/Buttons": the ring round the focused element

constexpr float kRowStep = 32;  // degrees between neighbouring wheel rows
constexpr float kPanelBase = 140;
constexpr float kLogoMargin = 4;
// The Play arrow sits below the last table's tenth row, whatever the scores' widths.
constexpr float kPlaySize = 2;
constexpr float kPlayBelow = 32;  // between the logo's cell and the screen's edge or the panel
constexpr int kScoreDigits = 8;
constexpr float kScoreTextSize = 1.5f;  // the tables' titles, and the line height of their rows
constexpr float kScoreRowSize = 1.1f;   // a row: score, initials and level in the panel's width
constexpr float kTablesIndent = 8;      // from the panel's divider to the tables' leading space
// Where each column of a row starts and the row ends, in advances of the row's text.
constexpr float kInitialsColumn = 8.75f;
constexpr float kLevelColumn = 12.75f;
constexpr float kRowUnits = 17;
// A held direction repeats after 27 frames, then 12 frames sooner each time, down to every 3.
constexpr float kRepeatFirst = 27;
constexpr float kRepeatShrink = 12;
constexpr float kRepeatFastest = 3;
constexpr float kCreditSpacing = 16;

// True when any held touch satisfies `hit`.
template <class Hit>
bool any_held_touch(const c_MyApp& app, Hit hit) {
    for (int i = 0; i < kTouches; ++i) {
        if (app.m_touchDown[i] && hit(static_cast<float>(app.m_touchX[i]), static_cast<float>(app.m_touchY[i]))) {
            return true;
        }
    }
    return false;
}

// True when the pointer is down and any of the first `touches` tracked positions, held or not,
// lies strictly inside the drawn image's box centred on (x, y).
bool button_hit(const c_MyApp& app, int slot, float x, float y, int touches) {
    if (app.m_pointerDown < 1) return false;
    float halfW = app.m_imageInfo[3 * slot] * app.m_hdScale * app.m_sizeX / 2;
    float halfH = app.m_imageInfo[3 * slot + 1] * app.m_hdScale * app.m_sizeY / 2;
    for (int i = 0; i < touches; ++i) {
        float tx = static_cast<float>(app.m_touchX[i]), ty = static_cast<float>(app.m_touchY[i]);
        if (tx > x - halfW && tx < x + halfW && ty > y - halfH && ty < y + halfH) return true;
    }
    return false;
}

// The pointer is down: the mouse, or any finger of the touch table.
bool pointer_held(const c_MyApp& app) {
    return app.m_pointerDown >= 1 || any_held_touch(app, [](float, float) { return true; });
}

int lowest_row() { return kv_Tol_isOuya == 1 ? -1 : 0; }

// The menu is laid out on the 640 x 480 design and shrinks as a whole on a screen less than 480
// high (the wide windows' virtual screens), so both tables keep their ten rows and the wheel
// keeps clear of the logo; taller screens keep the design's sizes.
float menu_scale() { return std::fmin(1.0f, kv_Tol_jscrh / 480); }

// A row of the shown top table on the panel: a tap on a marked one plays its run, and the one
// chosen with the keys is lit.
struct RowBox {
    float x, y, w, h;
};
RowBox top_table_row(c_MyApp& app, int rank) {
    const float u = menu_scale();
    const float size = kScoreTextSize * u;
    const float x = kv_Tol_jscrw - kPanelBase - 4.0f * app.m_menuIntro + kTablesIndent;
    const float lineH = app.m_imageInfo[3 * app.m_font + 1] * size;
    return RowBox{x - 12 * u, 60 * u + rank * lineH, kPanelBase, lineH};
}

// Where row r of the wheel stands: its angle, and its centre pushed out the further the closer
// it comes to 45 degrees, so the row in front bulges out of the ring.
struct RowPlace {
    float angle, x, y;
};
RowPlace place_row(int r, float scroll, float cx, float cy) {
    float a = kRowStep * r + 48 + scroll;
    float off = std::fabs(a - 45);
    float radius = (116 + (off <= 45 ? 1.5f * (45 - off) : 0)) * menu_scale();
    return {a, cx + std::sin(a * kDegrees) * radius, cy - std::cos(a * kDegrees) * radius};
}

}  // namespace

int c_MyApp::p_Button(int slot, float x, float y, int frame) {
    p_DrawImg(slot, x, y, static_cast<float>(frame));
    return button_hit(*this, slot, x, y, kTouches) ? 1 : 0;
}

int c_MyApp::p_Button0(int slot, float x, float y, int frame) {
    p_DrawImg(slot, x, y, static_cast<float>(frame));
    return button_hit(*this, slot, x, y, 1) ? 1 : 0;
}

int c_MyApp::p_Touch(float x, float y, float w, float h) {
    p_Rect(x, y, w, h);
    return any_held_touch(*this, [=](float tx, float ty) {
        return tx > x - 6 && tx < x + w + 12 && ty > y - 6 && ty < y + h + 12;
    }) ? 1 : 0;
}

int c_MyApp::p_MouseIn(float x, float y, float w, float h) {
    return any_held_touch(*this, [=](float tx, float ty) { return tx > x && tx < x + w && ty > y && ty < y + h; })
               ? 1
               : 0;
}

int c_MyApp::p_MouseIn_Centered(float cx, float cy, float w, float h) {
    return any_held_touch(*this, [=](float tx, float ty) {
        return std::fabs(tx - cx) < w / 2 && std::fabs(ty - cy) < h / 2;
    }) ? 1 : 0;
}

int c_MyApp::p_MouseIn_Radius(float cx, float cy, float w, float h) {
    return any_held_touch(*this, [=](float tx, float ty) {
        return (tx - cx) * (tx - cx) + (ty - cy) * (ty - cy) <= (w / 2) * (w / 2) + (h / 2) * (h / 2);
    }) ? 1 : 0;
}

int c_MyApp::p_DoBG(int r, int g, int b, float alpha) {
    if (r >= -122) m_bgTargetR = static_cast<float>(r);
    if (g >= -122) m_bgTargetG = static_cast<float>(g);
    if (b >= -122) m_bgTargetB = static_cast<float>(b);
    m_bgR -= (m_bgR - m_bgTargetR) * 0.125f;
    m_bgG -= (m_bgG - m_bgTargetG) * 0.125f;
    m_bgB -= (m_bgB - m_bgTargetB) * 0.125f;
    p_CLS2D(m_bgR, m_bgG, m_bgB, alpha == -123 ? 1.0f : clampf(alpha, 0, 1));
    return 0;
}

int c_MyApp::p_Menu() {
    p_DoBG(0, 80, 0, -123);
    if (m_menuIntro < 0) ++m_menuIntro;
    m_panelW = m_sidePanelX + kPanelBase;
    const bool panelsOpen = m_optionsOpen == 1 || m_optionsRequest == 1 || m_sidePanelOpen == 1;
    // A pointer press acts once, on the frame it lands, and only when nothing has taken it;
    // so a drag over the wheel never clicks when it is let go.
    auto tapReady = [&] {
        return m_pointerHit > 0 && m_keyLatch == 0 && m_pointerTaken == 0 && m_optionsOpen == 0 &&
               m_optionsRequest == 0 && m_sidePanelOpen == 0;
    };

    if (m_keyLatch == 0 && m_pointerTaken == 0) {
        if (kv_Tol_isOuya == 0) {
            if (p_PlayKeyAll(kActBack, 1) > 0) kvError(String());
        } else if (p_PlayKeyAll(kActPause, 1) > 0 || kv_input_KeyDown(kKeyEscape)) {
            m_gameState = kStateQuitPrompt;
            m_keyLatch = m_pointerTaken = 1;
        }
    }

    // The logo, the wheel and the tables keep their places while the credits slide over them.
    const float u = menu_scale();
    const float freeW = kv_Tol_jscrw - kPanelBase;
    {
        // A narrow screen shrinks the logo to the room left of the panel and keeps it whole.
        const float cellW = m_imageInfo[3 * kImgTitle] * m_hdScale;
        const float size = cellW > 0 ? std::fmin(1.25f * u, (freeW - 2 * kLogoMargin) / cellW) : 1.25f * u;
        const float half = cellW * size / 2;
        const float x = clampf(freeW * 0.55f, half + kLogoMargin, freeW - half - kLogoMargin);
        m_drawGroup = kGroupLogo;
        p_SetSize(size);
        p_DrawImg(kImgTitle, x, 12.0f * m_menuIntro + 80 * u, 0);
    }

    const float barX = kv_Tol_jscrw - kPanelBase - 8.0f * m_menuIntro - 2;
    const float panelH = kv_Tol_jscrh + 256;
    // With the focus the panel's divider lights up in the focus colour.
    m_drawGroup = kGroupPanel;
    p_SetSize(1);
    if (m_menuFocus == kFocusPanel) {
        p_SetCol(255, 210, 60, 1);
    } else {
        p_SetCol(255, 255, 255, 0.2f);
    }
    p_Rect(barX, -128, 3, panelH);
    p_SetCol(0, 0, 0, m_menuFocus == kFocusPanel ? 0.75f : 0.45f);
    p_Rect(barX + 3, -128, kv_Tol_jscrw - barX - 3, panelH);

    // The Play arrow always shows; it lights up while the wheel has the focus.
    const float playX = kv_Tol_jscrw - kPanelBase / 2, playY = kv_Tol_jscrh - kPlayBelow * u;
    const bool pointerInPanel = p_MouseIn(barX, -128, kv_Tol_jscrw - barX, panelH) != 0;
    p_SetCol(100, 255, 100, m_menuFocus == kFocusWheel ? 0.5f : 0.25f);
    m_drawGroup = kGroupPlayArrow;
    p_SetSize(kPlaySize * u);
    p_DrawImg(kImgIcons, playX, playY, kIconPlay);
    if (tapReady() && pointerInPanel) {
        m_pointerTaken = 1;
        const int kept = TappedKeptReplay();
        if (p_MouseIn_Centered(playX, playY, 128 * u, 128 * u)) {
            m_menuFocus = kFocusWheel;
            MenuSelect();
        } else if (kept > 0 && PlayKeptRun(kept)) {
            // The tapped row's run is playing.
        } else if (m_menuFocus != kFocusPanel) {
            m_menuFocus = kFocusPanel;
            p_PlaySFX(kSfxMove, 1, 1, 0);
        } else {
            MenuSelect();
        }
    }

    if (m_difficulty > 0 && m_optionsOpen == 0 && m_optionsRequest == 0) MenuScores();

    if (m_menuVel != 0) {
        m_menuTarget += m_menuVel;
        m_menuVel *= 0.75f;
        if (std::fabs(m_menuVel) < 1) m_menuVel = 0;
    }
    // Once a fling has died out and the pointer is up, the wheel comes to rest on its row.
    if (m_menuVel == 0 && m_dragX0 < 0) m_menuTarget = -kRowStep * m_menuRow;
    m_menuScroll += (m_menuTarget - m_menuScroll) / 8;
    if (std::fabs(m_menuTarget - m_menuScroll) < 0.5f) m_menuScroll = m_menuTarget;

    const float cx = 12.0f * m_menuIntro + 38 * u, cy = kv_Tol_jscrh - 64 * u - 8.0f * m_menuIntro;
    if (m_menuFocus == kFocusCog) m_cogAngle = std::fmod(m_cogAngle + 0.3f, 360.0f);
    // The cog stands on a dark plate so it reads on the green; with the focus it is ringed.
    m_drawGroup = kGroupCog;
    p_SetSize(0.5f * u);
    p_SetCol(255, 255, 255, 1);
    p_DrawImg(kImgButtons, cx, cy, kFramePlate);
    p_SetCol(255, 255, 255, m_menuFocus == kFocusCog ? 1.0f : 0.75f);
    for (int layer = 0; layer < 3; ++layer) {
        p_SetRot(m_cogAngle * static_cast<float>(1 << layer));
        p_DrawImg(kImgButtons, cx, cy, static_cast<float>(kFrameCog + layer));
    }
    p_SetRot(0);
    if (m_menuFocus == kFocusCog) {
        p_SetCol(255, 255, 255, 1);
        p_SetSize(0.7f * u);
        p_DrawImg(kImgButtons, cx, cy, kFrameFocusRing);
    }
    if (tapReady() && p_MouseIn_Centered(cx, cy, 64 * u, 64 * u)) {
        m_optionsOpen = 1;
        m_pointerTaken = 1;
        m_menuFocus = kFocusCog;
        p_PlaySFX(kSfxMove, 1, 1, 0);
    }

    MenuWheel(cx, cy, tapReady());

    if (m_menuFocus == kFocusWheel && kv_Tol_jscrw > 600 && m_menuIntro >= 0 && m_menuRow >= 0) {
        m_drawGroup = kGroupDescription;
        p_SetCol(255, 255, 255, 1);
        p_SetSize(1.5f * u);
        p_Text(240 * u, kv_Tol_jscrh - 52 * u - 3.0f * m_menuIntro, kv_Tol_MenuSet[m_menuDesc], 0, 0, 0);
    }

    MenuKeys(panelsOpen);
    m_difficulty = m_menuRow + 1 < 1 ? 1 : m_menuRow + 1 > 3 ? 3 : m_menuRow + 1;
    if (m_sidePanelOpen == 1) MenuCredits();
    m_drawGroup = kGroupBackdrop;
    return 0;
}

// The rank (1..10) of the kept run whose top-table row the pointer taps, or 0.
int c_MyApp::TappedKeptReplay() {
    if (m_difficulty < 1 || m_difficulty > 3) return 0;
    for (int rank = 1; rank <= kScoreTableSize; ++rank) {
        const RowBox row = top_table_row(*this, rank);
        if ((m_kept[m_difficulty - 1] & (1 << rank)) && p_MouseIn(row.x, row.y, row.w, row.h)) return rank;
    }
    return 0;
}

void c_MyApp::MenuScores() {
    // The whole tables always show: the menu's scale shrinks their text on short screens
    // instead of cutting rows.
    const float u = menu_scale();
    const float size = kScoreTextSize * u;
    const float rowSize = kScoreRowSize * u;
    m_scoreRows = kScoreTableSize;
    // Scores are at most eight digits, as the play screen shows them; then the initials and the
    // level reached, each in a column of its own. The columns are left out while they would
    // not fit whole (the panel sliding in during the menu's intro).
    const float advance = static_cast<float>(m_imageInfo[3 * m_font]);
    const float x = kv_Tol_jscrw - kPanelBase - 4.0f * m_menuIntro + kTablesIndent;
    if (x + kRowUnits * advance * rowSize > kv_Tol_jscrw) return;
    const int table = kScoreTableSize * (m_difficulty - 1);
    const float lineH = m_imageInfo[3 * m_font + 1] * size;
    // A row's smaller text sits in the middle of the title's line height.
    const float rowDrop = (lineH - m_imageInfo[3 * m_font + 1] * rowSize) / 2;
    auto list = [&](const char* title, int first, float y, float r, float g, float b) {
        FixedText heading;
        heading.Append(title).Append(" ").AppendNumber(m_scoreRows);
        p_SetSize(size);
        p_SetCol(r, g, b, 1);
        p_Text(x, y, heading, 0, 0, 0);
        p_SetSize(rowSize);
        for (int i = 0; i < m_scoreRows; ++i) {
            const int entry = first + i;
            const float rowY = y + (i + 1) * lineH + rowDrop;
            FixedText score, initials, level;
            // An empty slot is a dash where the score's last digit would be.
            if (m_scores[entry] > 0) {
                score.AppendNumber(m_scores[entry], kScoreDigits, ' ');
            } else {
                for (int k = 1; k < kScoreDigits; ++k) score.Append(" ");
                score.Append("-");
            }
            for (int k = 0; k < kInitialsLetters && m_initials[entry] != 0; ++k) {
                const char letter[2] = {static_cast<char>('A' - 1 + initials_letter(m_initials[entry], k)), 0};
                initials.Append(letter);
            }
            if (m_levels[entry] > 0) level.Append("L").AppendNumber(m_levels[entry]);
            p_SetCol(r, g, b, 1);
            p_Text(x, rowY, score, 0, 0, 0);
            p_SetCol(255, 255, 255, 1);
            p_Text(x + kInitialsColumn * advance * rowSize, rowY, initials, 0, 0, 0);
            p_SetCol(r, g, b, 0.8f);
            p_Text(x + kLevelColumn * advance * rowSize, rowY, level, 0, 0, 0);
        }
    };
    m_drawGroup = kGroupTables;
    p_SetRot(0);
    DrawKeptChoice();
    list("Top", table, 60 * u, 255, 200, 100);
    // A score whose run is kept has a mark before it; tapping its row plays the run.
    if (m_keptKnown == 0) {
        for (int d = 1; d <= 3; ++d) {
            m_kept[d - 1] = 0;
            for (int rank = 1; rank <= kScoreTableSize; ++rank) {
                if (m_scores[kScoreTableSize * (d - 1) + rank - 1] > 0 && LoadKeptReplay(d, rank)) m_kept[d - 1] |= 1 << rank;
            }
        }
        m_keptKnown = 1;
    }
    p_SetSize(size);
    p_SetCol(100, 255, 100, 1);
    for (int rank = 1; rank <= kScoreTableSize; ++rank) {
        if (m_kept[m_difficulty - 1] & (1 << rank)) p_Oval(x - 6 * u, 60 * u + (rank + 0.5f) * lineH, 3 * u, 3 * u);
    }
    list("Last", kRecentBase + table, kv_Tol_jscrh * 0.5f + 20 * u, 200, 255, 100);
}

void c_MyApp::MenuWheel(float cx, float cy, bool tapReady) {
    const bool focused = m_menuFocus == kFocusWheel;
    const float u = menu_scale();
    m_drawGroup = kGroupBackdrop;
    p_SetRot(m_menuScroll);
    p_SetSize(1.5625f * u);
    p_SetCol(255, 255, 255, focused ? 1.0f : 0.25f);
    p_DrawImg(kImgCircle, cx, cy, kFrameWheel);
    p_SetRot(0);

    const bool panelsOpen = m_optionsOpen == 1 || m_optionsRequest == 1 || m_sidePanelOpen == 1;
    if (!pointer_held(*this)) {
        m_dragX0 = m_dragY0 = -1;
    } else if (!panelsOpen && p_MouseIn_Centered(cx, cy, 500 * u, 500 * u) && !p_MouseIn_Centered(cx, cy, 64 * u, 64 * u)) {
        if (m_dragX0 < 0) {
            m_dragX0 = m_pointerX;
            m_dragY0 = m_pointerY;
        }
        float d = ((m_dragX0 - m_pointerX) - m_pointerY + m_dragY0) * 0.25f;
        m_dragX0 = m_pointerX;
        m_dragY0 = m_pointerY;
        m_menuVel = clampf(m_menuVel - d, -40, 40);
        m_menuFocus = kFocusWheel;
        if (std::fabs(d) > 1) m_keyLatch = m_pointerTaken = -1;
    }

    const int lowest = lowest_row();
    // A spinning wheel selects the row passing the front, and springs back from either end.
    if (std::fabs(m_menuVel) > 0.05f) {
        for (int r = m_menuRow - 3; r <= m_menuRow + 3; ++r) {
            if (r < lowest || r > 2) continue;
            float a = place_row(r, m_menuScroll, cx, cy).angle;
            if (a >= 30 && a <= 60 && r != m_menuRow) {
                m_menuRow = r;
                p_PlaySFX(kSfxMove, 1, 1, 0);
                break;
            }
        }
        float last = place_row(2, m_menuScroll, cx, cy).angle;
        float first = place_row(0, m_menuScroll, cx, cy).angle;
        if (last < 30 || last > 200) m_menuVel = 4;
        if (first > 60 && first < 200) m_menuVel = -4;
    }

    m_drawGroup = kGroupWheel;
    const bool settled = std::fabs(m_menuScroll - m_menuTarget) < 2;
    int tappedRow = m_menuRow;
    bool selectTapped = false;
    for (int r = m_menuRow - 3; r <= m_menuRow + 3; ++r) {
        if (r < lowest || r > 2) continue;
        const RowPlace at = place_row(r, m_menuScroll, cx, cy);
        const bool selected = r == m_menuRow;
        const float size = (selected ? 1.75f : 0.75f) * u;
        p_SetRot(-(at.angle - 55) / 2);
        if (selected && focused) {
            p_SetCol(255, 255, 255, 1);
            p_SetSize(2.2f * u);
            p_DrawImg(kImgButtons, at.x, at.y, kFrameFocusRing);
        }
        const float alpha = focused ? 1.0f : 0.3f;
        p_SetCol(255, 255, 255, alpha);
        if (r >= 0) {
            p_SetSize(size);
            p_DrawImg(kImgButtons, at.x, at.y, static_cast<float>(r % 6));
            // The name is outlined in black, so it reads over the shield's light colours.
            const String& name = kv_Tol_MenuSet[2 * (r % 3)];
            p_SetSize(1.5f * size);
            p_SetCol(0, 0, 0, alpha);
            static constexpr float kOutline[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& d : kOutline) p_Text(at.x + d[0], at.y + d[1], name, 1, 1, 0);
            p_SetCol(255, 255, 255, alpha);
            p_Text(at.x, at.y, name, 1, 1, 0);
        } else {
            p_SetCol(255, 180, 180);
            p_SetSize(2 * size);
            p_DrawImg(kImgIcons, at.x, at.y, kIconQuit);
        }
        if (selected && r >= 0) m_menuDesc = 2 * (r % 3) + 1;
        if (!tapReady) continue;
        if (selected && settled && p_MouseIn_Radius(at.x, at.y, 64 * u, 64 * u)) {
            selectTapped = true;
        } else if (!selected && p_MouseIn_Radius(at.x, at.y, 52 * u, 52 * u)) {
            tappedRow = r;
        }
    }
    p_SetRot(0);

    if (selectTapped) {
        m_pointerTaken = 1;
        m_menuFocus = kFocusWheel;
        MenuSelect();
    } else if (tappedRow != m_menuRow) {
        m_pointerTaken = 1;
        m_menuFocus = kFocusWheel;
        m_menuRow = tappedRow;
        m_menuTarget = -kRowStep * m_menuRow;
        p_PlaySFX(kSfxMove, 1, 1, 0);
    }
}

void c_MyApp::MenuKeys(bool panelsOpen) {
    float& timer = m_vars[kVarKeyRepeat];
    float& delay = m_vars[kVarKeyRepeatDelay];
    const bool up = p_PlayKeyAll(kActUp, 1) > 0, down = p_PlayKeyAll(kActDown, 1) > 0;
    const bool left = p_PlayKeyAll(kActLeft, 1) > 0, right = p_PlayKeyAll(kActRight, 1) > 0;
    if (!up && !down && !left && !right) {
        delay = kRepeatFirst;
        timer = -1;
    }
    // Running out, the timer lifts the latch so that a held direction moves again.
    if (timer >= 0) {
        timer -= 1;
        if (timer < 0) m_keyLatch = 0;
    }
    // A chosen row lasts while the panel keeps the focus and the row its mark.
    if (m_menuFocus != kFocusPanel || m_difficulty < 1 || m_difficulty > 3 ||
        (m_kept[m_difficulty - 1] & (1 << m_keptChoice)) == 0) {
        m_keptChoice = 0;
    }
    if (m_keyLatch != 0 || m_pointerTaken != 0 || panelsOpen) return;

    int row = m_menuRow, focus = m_menuFocus, choice = m_keptChoice;
    if (focus == kFocusPanel && (up || down)) {
        if (timer < 1) choice = NextKeptRow(choice, down ? 1 : -1);
    } else if (up && row > lowest_row() && timer < 1) {
        --row;
    } else if (down && row < 2) {
        ++row;
    } else if (left && focus > kFocusCog) {
        --focus;
    } else if (right && focus < kFocusPanel) {
        ++focus;
    }
    if (row != m_menuRow || focus != m_menuFocus || choice != m_keptChoice) {
        m_menuRow = row;
        m_menuTarget = -kRowStep * row;
        m_menuFocus = focus;
        m_keptChoice = focus == kFocusPanel ? choice : 0;
        m_keyLatch = m_pointerTaken = 1;
        timer = delay;
        delay = std::fmax(kRepeatFastest, delay - kRepeatShrink);
        p_PlaySFX(kSfxMove, 1, 1, 0);
        return;
    }
    if (!p_PlayKeyAll(kActFire1, 1) && !p_PlayKeyAll(kActFire2, 1) && !p_PlayKeyAll(kActFire3, 1)) return;
    if (m_keptChoice == 0) {
        MenuSelect();
    } else if (PlayKeptRun(m_keptChoice)) {
        m_keyLatch = m_pointerTaken = 1;
    } else {
        // The run's file has gone since the marks were read: they are read again.
        m_keptKnown = 0;
        m_keptChoice = 0;
    }
}

// The next marked row of the shown table from `from` in the direction `step`; from none, down
// starts at the top and up at the bottom. At either end the choice stays.
int c_MyApp::NextKeptRow(int from, int step) const {
    const int marks = m_kept[m_difficulty - 1];
    for (int rank = from == 0 ? (step > 0 ? 1 : kScoreTableSize) : from + step; rank >= 1 && rank <= kScoreTableSize;
         rank += step) {
        if (marks & (1 << rank)) return rank;
    }
    return from;
}

// The chosen row lit in the focus colour under its text, over the box a tap on it plays.
void c_MyApp::DrawKeptChoice() {
    if (m_keptChoice == 0) return;
    const RowBox row = top_table_row(*this, m_keptChoice);
    p_SetCol(255, 210, 60, 0.35f);
    p_Rect(row.x, row.y, std::fmin(row.w, kv_Tol_jscrw - row.x - 2 * menu_scale()), row.h);
}

// Plays the shown table's kept run of `rank`; false when its file has gone or no longer matches.
bool c_MyApp::PlayKeptRun(int rank) {
    if (!LoadKeptReplay(m_difficulty, rank)) return false;
    p_PlaySFX(kSfxSelect, 1, 1, 0);
    StartReplay(rank);
    return true;
}

void c_MyApp::MenuSelect() {
    m_vars[kVarKeyRepeat] = -1;
    m_keyLatch = m_pointerTaken = 1;
    switch (m_menuFocus) {
    case kFocusCog:
        m_optionsOpen = 1;
        p_PlaySFX(kSfxSelect, 1, 1, 0);
        break;
    case kFocusWheel:
        if (m_menuRow < 0) kvError(String());
        m_inputMode = pointer_held(*this) ? 2 : 1;
        for (int action = kActFire1; action <= kActFire6; ++action) {
            if (p_PlayKey(action, 0, -1)) m_inputMode = 0;
        }
        m_menuTarget = -kRowStep * m_menuRow;
        // Saved with the game's score: the next run's wheel starts on it.
        m_settings[kSetDifficulty] = m_menuRow + 1;
        m_gameState = kStateStartGame;
        p_PlaySFX(kSfxSelect, 1, 1, 0);
        break;
    default:
        m_sidePanelOpen = 1;
        p_PlaySFX(kSfxMove, 1, 1, 0);
        break;
    }
}

void c_MyApp::MenuCredits() {
    const int count = kv_Tol_CreditText.Length() - 1;  // the last entry only ends the list
    if (count < 1) return;
    const bool fast = p_PlayKeyAll(kActUp, 1) > 0 || p_PlayKeyAll(kActDown, 1) > 0;
    m_creditOffset -= fast ? 1.8f : 0.3f;
    while (m_creditOffset < -kCreditSpacing) {
        m_creditOffset += kCreditSpacing;
        m_creditFirst = (m_creditFirst + 1) % count;
    }

    // The credits are a screen of their own: the panel slides over the whole menu and hides it.
    const float slide = kv_Tol_jscrw - m_panelW;  // 0 once the panel is fully open
    const float barX = slide - 2;
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;
    p_SetCol(0, 0, 0, 1);
    p_Rect(barX, -128, kv_Tol_jscrw - barX + 128, kv_Tol_jscrh + 256);
    const float x = kv_Tol_jscrw * 0.5f + slide;
    m_drawGroup = kGroupCredits;
    for (int i = -3; i <= 4; ++i) {
        const float along = kCreditSpacing * i + m_creditOffset;
        // Lines fade as they leave the middle of the column and draw away from it: rising
        // below the middle would close the 16-pixel steps up and lay lines over each other.
        const float d = clampf(std::fabs(along) / 40 - 0.3f, 0, 1);
        const float away = along < 0 ? -24 * d : 24 * d;
        const int line = ((m_creditFirst + i) % count + count) % count;
        p_SetCol(255, 255, 255, 1 - d);
        p_Text(x, kv_Tol_jscrh * 0.5f + 24 + along + away, kv_Tol_CreditText[line], 1, 0.8f, 0);
    }

    if (m_keyLatch == 0 && m_pointerTaken == 0 &&
        (m_pointerHit > 0 || p_PlayKeyAll(kActFire1, 1) || p_PlayKeyAll(kActFire2, 1) ||
         p_PlayKeyAll(kActFire3, 1) || p_PlayKeyAll(kActFire4, 1))) {
        m_sidePanelOpen = 0;
        m_keyLatch = m_pointerTaken = 1;
        p_PlaySFX(kSfxMove, 1, 1, 0);
    }

    // The engine's figures are for the debug read-out (F1) only.
    if (kv_Tol_DebugMode == 1) {
        const float right = kv_Tol_jscrw - 12 + slide;
        const String by("x");
        const String stats[] = {
            String("Debug Stats"),
            String("Engine ") + String(static_cast<int>(kv_Tol_jscrw)) + by + String(static_cast<int>(kv_Tol_jscrh)),
            String("Screen ") + String(kv_app_DeviceWidth()) + by + String(kv_app_DeviceHeight()),
            String("FPS ") + String(m_renderFpsAvg) + String(" : ") + String(m_updateFpsAvg),
        };
        p_SetCol(180, 200, 255, 0.8f);
        for (int i = 0; i < 4; ++i) p_Text(right, 16.0f + 14 * i, stats[i], 2, 0, 0);
    }

    const float codedX = kv_Tol_jscrw * 0.3f + slide, codedY = kv_Tol_jscrh - 64;
    p_SetCol(255, 255, 255, 1);
    p_DrawImg(kImgButtons, codedX, codedY, kFrameCodedIn);
    p_Text(codedX + 40, codedY - 8, String("Coded in"), 0, 0, 0);
    p_Text(codedX + 40, codedY + 8, String("C++20 with GCC and CMake"), 0, 0, 0);
}
