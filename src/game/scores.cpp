// Badges and highscores: the top-ten and most-recent tables per difficulty with the finished
// game's entry and the save that follows it, the rank words, the badge catalogue, and the
// badge-earned banners that slide in from the left edge and stack up from the bottom.
#include <algorithm>
#include <cmath>

#include "game/app.h"
#include "game/badges.h"
#include "game/globals.h"

namespace {

constexpr int kShownBanners = 13; // slots 0..12 fit on the screen
constexpr int kBannerLife = 240;  // frames: 10 sliding in, 220 at rest, 10 sliding out
constexpr int kBannerW = 160;  // the narrowest banner; a longer name widens it
constexpr int kBannerH = 32;
constexpr float kBannerTextX = 16;   // the name's start within the banner
constexpr float kBannerIconRoom = 40;  // right of the name: the icon and the margins around it
constexpr int kBadgeIcons = 64;   // "BadgesA" has an icon for the first 64 badges
constexpr int kSfxBadge = 7;
constexpr int kIconCross = 11;  // "common/icons"

// Where a score goes into a top table: before the first entry it beats, so a tie goes below
// the earlier score. 0 when it beats none (a score of 0 never does).
int insertion_place(const Array<int>& scores, int top, int score) {
    for (int p = 0; p < kScoreTableSize; ++p) {
        if (scores[top + p] < score) return p + 1;
    }
    return 0;
}

// A badge's name and its one-line detail; badge 0 is the test badge, and a number without a
// rule is an odd badge.
const char* badge_name(int n) {
    if (const BadgeRule* rule = badge_rule(n)) return rule->name;
    return n == 0 ? "Test Badge" : "Odd Badge";
}

const char* badge_detail(int n) {
    if (const BadgeRule* rule = badge_rule(n)) return rule->detail;
    return n == 0 ? "This is a Test Badge which has no purpose." : "This badge hasn't been defined!";
}

}  // namespace

int c_MyApp::p_LoadMenu() {
    m_recordedPlace = 0;
    m_keptKnown = 0;
    if (m_difficulty >= 1 && m_difficulty <= 3) {
        const int top = kScoreTableSize * (m_difficulty - 1);
        const int recent = kRecentBase + top;
        const int level = std::clamp(static_cast<int>(m_vars[kVarLevel]), 0, kHighestLevel);
        // Entries move down with their initials and levels beside them.
        auto enter = [this, level](int from, int at) {
            for (int j = from + kScoreTableSize - 1; j > at; --j) {
                m_scores[j] = m_scores[j - 1];
                m_initials[j] = m_initials[j - 1];
                m_levels[j] = m_levels[j - 1];
            }
            m_scores[at] = m_score;
            m_initials[at] = m_gameInitials;
            m_levels[at] = level;
        };
        m_recordedPlace = insertion_place(m_scores, top, m_score);
        if (m_recordedPlace > 0) enter(top, top + m_recordedPlace - 1);
        enter(recent, recent);
        ++m_unsavedGames[m_difficulty - 1];
        m_runToFile = 1;
    }
    p_Save();
    return 0;
}

String c_MyApp::p_Nth(int n) {
    if (n < 1 || n > 30) return String();
    return FixedText().AppendOrdinal(n).ToString();
}

String c_MyApp::p_MyNth() {
    FixedText rank;
    return AppendMyRank(rank).ToString();
}

// The panel's rank word for the finished game ("1st!", "2nd", ...), with m_n set to its place;
// nothing, and m_n 0, when the score does not enter the top table.
FixedText& c_MyApp::AppendMyRank(FixedText& text) {
    m_n = 0;
    if (m_difficulty < 1 || m_difficulty > 3) return text;
    // Once the game is in the table its place there is the answer: the panel still shows over
    // the menu, where the table already holds the score.
    m_n = m_recordedPlace >= 0 ? m_recordedPlace : insertion_place(m_scores, kScoreTableSize * (m_difficulty - 1), m_score);
    if (m_n == 0) return text;
    return m_n == 1 ? text.Append("1st!") : text.AppendOrdinal(m_n);
}

String c_MyApp::p_BadgeID(int n) { return String(badge_name(n)) + String("|") + String(badge_detail(n)); }

String c_MyApp::p_BadgeName(int n) { return p_BadgeID(n).Split(String("|"))[0]; }

String c_MyApp::p_BadgeDetail(int n) { return p_BadgeID(n).Split(String("|"))[1]; }

int c_MyApp::p_AwardBadge(int n) {
    if (n < 0 || n >= kBadgeCount || m_badgeFlags[n]) return 0;
    m_badgeFlags[n] = true;
    p_PlaySFX(kSfxBadge, 1, 1, 0);
    QueueBanner(n);
    return 1;
}

// With every shown slot busy the badge is still earned and saved; only its banner is lost.
void c_MyApp::QueueBanner(int id) {
    for (int k = 0; k < kShownBanners; ++k) {
        if (m_badgeTimers[k] == 0) {
            m_badgeIds[k] = id;
            m_badgeTimers[k] = 1;
            return;
        }
    }
}

int c_MyApp::p_ShowBadges() {
    p_ResetDraw();
    m_drawGroup = kGroupBanner;
    // A screen under 480 high (a wide window's) gets smaller banners, clear of the menu's wheel.
    const float v = std::fmin(1.0f, kv_Tol_jscrh / 480);
    for (int k = 0; k < kShownBanners; ++k) {
        int t = m_badgeTimers[k];
        if (t <= 0) continue;
        ++t;
        const int id = m_badgeIds[k];
        // A failed save shares the banners: its title, then why on a second line.
        const bool saveFailed = id == kSaveFailedBanner;
        FixedText name;
        name.Append(saveFailed ? "Progress can't be saved" : badge_name(id));
        p_SetSize(v);
        const float textW = std::fmax(TextWidth(name), saveFailed ? TextWidth(m_saveFailure) : 0.0f);
        const float width = std::fmax(kBannerW * v, (kBannerTextX + kBannerIconRoom) * v + textW);
        float x = 16.0f * t - width;
        if (t > kBannerLife - 10) x = 16.0f * (kBannerLife - t) - width;
        if (x > 0) x = 0;
        const float y = kv_Tol_jscrh - (kBannerH + 2) * v * (k + 1);
        p_SetCol(0, 0, 80, 0.8f);
        p_Rect(x, y, width, kBannerH * v);
        p_SetCol(255, 255, 255, 1);
        p_Text(x + kBannerTextX * v, y + 4 * v, name, 0, 0, 0);
        if (saveFailed) {
            p_SetCol(255, 200, 160, 1);
            p_Text(x + kBannerTextX * v, y + 17 * v, m_saveFailure, 0, 0, 0);
            p_SetCol(255, 255, 255, 1);
            p_SetSize(0.75f * v);
            p_DrawImg(kImgIcons, x + width - (kBannerW - 144) * v, y + 16 * v, kIconCross);
        } else if (id >= 0 && id < kBadgeIcons) {
            p_SetSize(0.5f * v);
            p_DrawImg(kImgBadges, x + width - (kBannerW - 144) * v, y + 16 * v, static_cast<float>(id));
        }
        p_SetSize(1);
        m_badgeTimers[k] = t > kBannerLife ? 0 : t;
    }
    m_drawGroup = kGroupBackdrop;
    return 0;
}
