// Badges earned by play: the catalogue and its rules, the per-frame check that awards them with
// a banner and a sound of their own, the running totals behind them, and the badge screen that
// pages through every badge, earned or not.
#include "game/badges.h"

#include <cmath>

#include "game/app.h"
#include "game/globals.h"

namespace {

// Converts the timed badges' limits to frames: two minutes are 120 * 60 = 7200 updates of the
// level counter, one minute 3600.
constexpr int kFramesPerSecond = 60;
constexpr int kIconLock = 12;  // "common/icons": the padlock
// With the 28 rules below, the screen has (28 + 5) / 6 = 5 pages, the last holding four badges.
constexpr int kRowsPerPage = 6;
// Sizes the badge screen's prepared text arrays; the static_assert there holds the rule table
// within 6 * 8 = 48 rows.
constexpr int kMaxPages = 8;

// Game variables (m_vars) of the per-level counts; a new game clears them with the rest.
constexpr int kVarBadgeLevel = 400;  // the level the counts below belong to
// Counts the updates of the current level until it is done, then stays frozen at the finishing
// time.
constexpr int kVarLevelFrames = 401;
constexpr int kVarLevelSoldiers = 402;  // the column's size when the level began
// The largest number of flags planted by one call of FlagsPlantedForBadges in this level, not
// their sum.
constexpr int kVarPlantedAtOnce = 403;
constexpr int kVarLevelCounted = 404;  // 1 once this level's completion went into the totals

// Shared by the level rules in place of a lambda each; a later level also counts, so reaching
// level 7 on Normal meets both the level 3 and level 5 rules.
template <int Difficulty, int Level>
bool reached(const BadgeFacts& f) {
    return f.difficulty == Difficulty && f.level >= Level;
}

}  // namespace

// Each rule's number is both its index in m_badgeFlags and its frame in the 64-frame badge sheet,
// so numbers stay below 64; table order is the badge screen's order. One check can meet several
// rules at once, such as five flags planted meeting both Full House and Hat Trick.
const BadgeRule kBadgeRules[] = {
    {1, "Homecoming", "Carry a flag home to the base", [](const BadgeFacts& f) { return f.flagsHome >= 1; }},
    {2, "Full House", "Plant all five flags at once", [](const BadgeFacts& f) { return f.plantedAtOnce >= 5; }},
    {3, "Hat Trick", "Plant three flags at once", [](const BadgeFacts& f) { return f.plantedAtOnce >= 3; }},
    {4, "Heavy Load", "Carry four flags at the same time", [](const BadgeFacts& f) { return f.flagsCarried >= 4; }},
    {5, "Nobody Left Behind", "Finish a level without losing a soldier",
     [](const BadgeFacts& f) { return f.levelDone && f.soldiersLost == 0; }},
    {6, "Last One Standing", "Finish a level with one soldier left",
     [](const BadgeFacts& f) { return f.levelDone && f.soldiers == 1; }},
    {7, "Quick March", "Finish a level in under two minutes",
     [](const BadgeFacts& f) { return f.levelDone && f.levelFrames < 120 * kFramesPerSecond; }},
    {8, "Lightning Raid", "Finish a level in under one minute",
     [](const BadgeFacts& f) { return f.levelDone && f.levelFrames < 60 * kFramesPerSecond; }},
    {9, "Easy Going", "Reach level 3 on Easy", reached<1, 3>},
    {10, "Easy Rider", "Reach level 5 on Easy", reached<1, 5>},
    {11, "Easy Master", "Reach level 10 on Easy", reached<1, 10>},
    {12, "Regular", "Reach level 3 on Normal", reached<2, 3>},
    {13, "Seasoned", "Reach level 5 on Normal", reached<2, 5>},
    {14, "Normal Master", "Reach level 10 on Normal", reached<2, 10>},
    {15, "Hardened", "Reach level 3 on Hard", reached<3, 3>},
    {16, "Iron Will", "Reach level 5 on Hard", reached<3, 5>},
    {17, "Hard Master", "Reach level 10 on Hard", reached<3, 10>},
    {18, "First Blood", "Shoot your first enemy", [](const BadgeFacts& f) { return f.enemiesShot >= 1; }},
    {19, "Marksman", "Shoot 100 enemies over all games", [](const BadgeFacts& f) { return f.enemiesShot >= 100; }},
    {20, "Sharpshooter", "Shoot 1000 enemies over all games", [](const BadgeFacts& f) { return f.enemiesShot >= 1000; }},
    {21, "Ten Grand", "Score 10 000 in one game", [](const BadgeFacts& f) { return f.score >= 10000; }},
    {22, "Fifty Grand", "Score 50 000 in one game", [](const BadgeFacts& f) { return f.score >= 50000; }},
    {23, "Top Brass", "Score 100 000 in one game", [](const BadgeFacts& f) { return f.score >= 100000; }},
    {24, "Standard Bearer", "Carry 25 flags home over all games", [](const BadgeFacts& f) { return f.flagsHome >= 25; }},
    {25, "Flag Collector", "Carry 100 flags home over all games", [](const BadgeFacts& f) { return f.flagsHome >= 100; }},
    {26, "Veteran", "Finish 10 levels over all games", [](const BadgeFacts& f) { return f.levelsDone >= 10; }},
    {27, "Campaigner", "Finish 50 levels over all games", [](const BadgeFacts& f) { return f.levelsDone >= 50; }},
    {28, "Exterminator", "Shoot 5000 enemies over all games", [](const BadgeFacts& f) { return f.enemiesShot >= 5000; }},
};
const int kBadgeRuleCount = sizeof kBadgeRules / sizeof kBadgeRules[0];

// Linear search by badge number; returns the first rule with that number, or nullptr when none has
// it.
const BadgeRule* badge_rule(int number) {
    for (const BadgeRule& rule : kBadgeRules) {
        if (rule.number == number) return &rule;
    }
    return nullptr;
}

// A running demo adds nothing, so the autoplayer's play never raises the player's totals.
void c_MyApp::CountForBadges(int total, int amount) {
    if (m_demo) return;
    m_scores[total] += amount;
}

// Adds the batch to the flags-home total and keeps the level's largest batch: planting 2 and later
// 3 leaves 3 here, while the total grows by 5.
void c_MyApp::FlagsPlantedForBadges(int planted) {
    CountForBadges(kTotalFlagsHome, planted);
    if (planted > m_vars[kVarPlantedAtOnce]) m_vars[kVarPlantedAtOnce] = static_cast<float>(planted);
}

// Returns during a demo before anything else, so neither the level counts nor any badge change
// while one runs.
void c_MyApp::CheckBadges() {
    if (m_demo) return;
    // A new level (or a new game, which clears these entries) restarts the level's counts.
    if (m_vars[kVarBadgeLevel] != m_vars[kVarLevel]) {
        m_vars[kVarBadgeLevel] = m_vars[kVarLevel];
        m_vars[kVarLevelFrames] = 0;
        // The column's size at the level's start; soldiersLost below is this less the current
        // count.
        m_vars[kVarLevelSoldiers] = m_vars[kVarSoldiers];
        m_vars[kVarPlantedAtOnce] = 0;
        m_vars[kVarLevelCounted] = 0;
    }
    // The level counts as done while its completion timer is positive, which stops the frame
    // count.
    const bool levelDone = m_vars[kVarCompleteTimer] > 0;
    if (!levelDone) m_vars[kVarLevelFrames] += 1;
    // The latch keeps a finished level from entering the total on every update the completion
    // timer stays positive.
    if (levelDone && m_vars[kVarLevelCounted] == 0) {
        m_vars[kVarLevelCounted] = 1;
        CountForBadges(kTotalLevelsDone, 1);
    }
    BadgeFacts facts;
    facts.difficulty = m_difficulty;
    facts.level = static_cast<int>(m_vars[kVarLevel]);
    facts.score = m_score;
    facts.enemiesShot = m_scores[kTotalEnemiesShot];
    facts.flagsHome = m_scores[kTotalFlagsHome];
    facts.levelsDone = m_scores[kTotalLevelsDone];
    facts.flagsCarried = static_cast<int>(m_vars[kVarFlagsCarried]);
    facts.plantedAtOnce = static_cast<int>(m_vars[kVarPlantedAtOnce]);
    facts.levelDone = levelDone;
    facts.levelFrames = static_cast<int>(m_vars[kVarLevelFrames]);
    facts.soldiers = static_cast<int>(m_vars[kVarSoldiers]);
    facts.soldiersLost = static_cast<int>(m_vars[kVarLevelSoldiers] - m_vars[kVarSoldiers]);
    // Every rule not yet earned is tested on each call; one whose flag is set is skipped without
    // testing.
    for (const BadgeRule& rule : kBadgeRules) {
        if (!m_badgeFlags[rule.number] && rule.met(facts)) p_AwardBadge(rule.number);
    }
}

// The badge screen takes the options box's place while it is open: every defined badge, a page
// at a time, earned ones in colour, the rest dimmed with how to earn them.
int c_MyApp::p_BadgeScreen() {
    // Ceiling division: any partly filled page still counts as a page.
    const int pages = (kBadgeRuleCount + kRowsPerPage - 1) / kRowsPerPage;
    static_assert(sizeof kBadgeRules / sizeof kBadgeRules[0] <= kRowsPerPage * kMaxPages);
    // The screen's texts are made once, so paging through it allocates nothing.
    struct Texts {
        String title{"Badges"}, previous{"<"}, next{">"};
        String names[kRowsPerPage * kMaxPages], details[kRowsPerPage * kMaxPages], pageLines[kMaxPages];
    };
    // Built on the first call only; the rule table and page count are constant, so the prepared
    // texts never go stale.
    static const Texts texts = [pages] {
        Texts t;
        for (int i = 0; i < kBadgeRuleCount; ++i) {
            t.names[i] = String(kBadgeRules[i].name);
            t.details[i] = String(kBadgeRules[i].detail);
        }
        for (int p = 0; p < pages; ++p) t.pageLines[p] = String("Page ") + String(p + 1) + String(" of ") + String(pages);
        return t;
    }();
    const float w = kv_Tol_jscrw, h = kv_Tol_jscrh;
    const float top = 56, bottom = h - 56;
    const float rowH = (bottom - top) / kRowsPerPage;
    const float arrowY = h - 28;

    // A key acts only when none of the three was seen on the previous call, so holding right turns
    // a single page rather than one each frame.
    const bool left = p_PlayKeyAll(kActLeft, 1) > 0, right = p_PlayKeyAll(kActRight, 1) > 0;
    const bool back = p_PlayKeyAll(kActBack, 1) > 0 || p_PlayKeyAll(kActFire2, 1) > 0;
    const bool anyKey = left || right || back;
    const bool tap = m_pointerHit > 0;
    int turn = 0;
    bool close = false;
    if (m_badgeKeyLatch == 0) {
        if (left) turn = -1;
        if (right) turn = 1;
        close = back;
    }
    m_badgeKeyLatch = anyKey ? 1 : 0;
    // The bottom band, 48 pixels tall around the arrow line, splits into the left 30% for
    // previous, the right 30% for next and the middle 40% for closing; a tap there overrides the
    // keys' turn.
    if (tap) {
        if (p_MouseIn(0, arrowY - 24, w * 0.3f, 48)) turn = -1;
        else if (p_MouseIn(w * 0.7f, arrowY - 24, w * 0.3f, 48)) turn = 1;
        else if (p_MouseIn(w * 0.3f, arrowY - 24, w * 0.4f, 48)) close = true;
    }
    // An out-of-range page left from before falls back to the first.
    if (m_badgePage < 0 || m_badgePage >= pages) m_badgePage = 0;
    if (turn != 0) {
        // Wraps both ways: on page 0 with turn -1 and 5 pages, (0 - 1 + 5) % 5 gives page 4.
        m_badgePage = (m_badgePage + turn + pages) % pages;
        p_PlaySFX(kSfxMove, 1, 1, 0);
    }

    p_ResetDraw();
    p_SetCol(0, 0, 40, 0.92f);
    p_Rect(0, 0, w, h);
    m_drawGroup = kGroupBadgeList;
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2);
    p_Text(w * 0.5f, 28, texts.title, 1, 1, 0);
    p_SetSize(1);
    // Row height shrinks with the window: at 480 pixels high, rowH is (480 - 112) / 6, about 61,
    // so the icon is 48 and drawn at 48 / 64 = 0.75 of the 64-pixel badge frame.
    const float iconSize = std::fmin(48.0f, rowH - 4);
    for (int i = 0; i < kRowsPerPage; ++i) {
        const int index = m_badgePage * kRowsPerPage + i;
        if (index >= kBadgeRuleCount) break;
        const BadgeRule& rule = kBadgeRules[index];
        const bool earned = m_badgeFlags[rule.number];
        const float y = top + rowH * i + rowH * 0.5f;
        // A locked badge's icon is dimmed and padlocked; its texts stay plain to read, in greys.
        p_SetCol(255, 255, 255, earned ? 1.0f : 0.35f);
        p_SetSize(iconSize / 64);
        p_DrawImg(kImgBadges, 16 + iconSize * 0.5f, y, static_cast<float>(rule.number));
        if (!earned) {
            p_SetCol(255, 255, 255, 1);
            p_SetSize(iconSize / 64);
            // The padlock sits a quarter of the icon right of and below its centre, over the
            // dimmed badge.
            p_DrawImg(kImgIcons, 16 + iconSize * 0.75f, y + iconSize * 0.25f, kIconLock);
        }
        p_SetSize(1);
        if (earned) {
            p_SetCol(255, 220, 80, 1);
        } else {
            p_SetCol(205, 210, 225, 1);
        }
        // Name 6 pixels above the row's centre and how to earn it 8 below, both starting just past
        // the icon.
        p_Text(24 + iconSize, y - 6, texts.names[index], 0, 1, 0);
        if (earned) {
            p_SetCol(255, 255, 255, 1);
        } else {
            p_SetCol(165, 175, 200, 1);
        }
        p_Text(24 + iconSize, y + 8, texts.details[index], 0, 1, 0);
    }
    p_SetCol(255, 255, 255, 1);
    p_Text(24, arrowY, texts.previous, 0, 1, 0);
    p_Text(w - 24, arrowY, texts.next, 2, 1, 0);
    p_Text(w * 0.5f, arrowY, texts.pageLines[m_badgePage], 1, 1, 0);
    p_ResetDraw();
    m_drawGroup = kGroupBackdrop;

    // Closing comes after the drawing, so this frame still shows the screen; both option latches
    // are set before the options box is back.
    if (close) {
        m_badgeScreen = 0;
        m_optionLatchA = m_optionLatchB = 1;
        p_PlaySFX(kSfxMove, 1, 1, 0);
    }
    // A tap anywhere on the screen is marked taken, even one outside the three bands.
    if (tap) m_pointerTaken = 1;
    return 0;
}
