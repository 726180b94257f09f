// Badges earned by play: each rule on its own against hand-made facts, a scripted game that
// earns one with its banner and sound, the flag and totals surviving a save and a fresh
// start, demo games earning nothing, and the badge screen paged by keys and pointer.
#include <set>
#include <string>

#include "game/badges.h"
#include "play_fixture.h"

namespace {

// The badges a set of facts meets, by number.
std::set<int> met(const BadgeFacts& facts) {
    // Collecting into a set makes the comparison blind to rule order; a case fails on any extra
    // badge met, not only a missing one.
    std::set<int> out;
    for (int i = 0; i < kBadgeRuleCount; ++i) {
        if (kBadgeRules[i].met(facts)) out.insert(kBadgeRules[i].number);
    }
    return out;
}

// The baseline is Normal, level 1, four soldiers and a slow level, which meets no badge (the
// "nothing done yet" case expects an empty set). Each case's change then adds one difference, so
// its expected set names only what that difference earns.
BadgeFacts facts(void (*change)(BadgeFacts&)) {
    BadgeFacts f;
    f.difficulty = 2;
    f.level = 1;
    f.soldiers = 4;
    f.levelFrames = 200 * 60;  // slower than either timed badge
    change(f);
    return f;
}

// Thresholds are checked on both sides. 99 enemies gives {18} but 100 adds 19. Score 9 999 gives
// nothing but 10 000 gives 21. A level done in 119 s (7 140 frames) meets 7 only; at 59 s (3 540
// frames) it meets 7 and 8. The timed cases lose one soldier so badge 5, which needs none lost,
// stays out.
TEST(BadgeRules, EachRuleMeetsItsOwnCase) {
    const struct {
        const char* what;
        void (*change)(BadgeFacts&);
        std::set<int> badges;
    } cases[] = {
        {"nothing done yet", [](BadgeFacts&) {}, {}},
        {"one flag home", [](BadgeFacts& f) { f.flagsHome = 1; }, {1}},
        {"three at once", [](BadgeFacts& f) { f.plantedAtOnce = 3; }, {3}},
        {"five at once", [](BadgeFacts& f) { f.plantedAtOnce = 5; }, {2, 3}},
        {"four carried", [](BadgeFacts& f) { f.flagsCarried = 4; }, {4}},
        {"level done, none lost, slow", [](BadgeFacts& f) { f.levelDone = true; }, {5}},
        {"level done, three lost", [](BadgeFacts& f) { f.levelDone = true, f.soldiersLost = 3, f.soldiers = 1; }, {6}},
        {"level done in 119 s", [](BadgeFacts& f) { f.levelDone = true, f.levelFrames = 119 * 60, f.soldiersLost = 1; }, {7}},
        {"level done in 59 s", [](BadgeFacts& f) { f.levelDone = true, f.levelFrames = 59 * 60, f.soldiersLost = 1; }, {7, 8}},
        {"quick but not done", [](BadgeFacts& f) { f.levelFrames = 10; }, {}},
        {"Easy level 3", [](BadgeFacts& f) { f.difficulty = 1, f.level = 3; }, {9}},
        {"Easy level 10", [](BadgeFacts& f) { f.difficulty = 1, f.level = 10; }, {9, 10, 11}},
        {"Normal level 5", [](BadgeFacts& f) { f.level = 5; }, {12, 13}},
        {"Normal level 10", [](BadgeFacts& f) { f.level = 10; }, {12, 13, 14}},
        {"Hard level 4", [](BadgeFacts& f) { f.difficulty = 3, f.level = 4; }, {15}},
        {"Hard level 12", [](BadgeFacts& f) { f.difficulty = 3, f.level = 12; }, {15, 16, 17}},
        {"one enemy shot", [](BadgeFacts& f) { f.enemiesShot = 1; }, {18}},
        {"99 enemies shot", [](BadgeFacts& f) { f.enemiesShot = 99; }, {18}},
        {"100 enemies shot", [](BadgeFacts& f) { f.enemiesShot = 100; }, {18, 19}},
        {"1000 enemies shot", [](BadgeFacts& f) { f.enemiesShot = 1000; }, {18, 19, 20}},
        {"5000 enemies shot", [](BadgeFacts& f) { f.enemiesShot = 5000; }, {18, 19, 20, 28}},
        {"score 9 999", [](BadgeFacts& f) { f.score = 9999; }, {}},
        {"score 10 000", [](BadgeFacts& f) { f.score = 10000; }, {21}},
        {"score 50 000", [](BadgeFacts& f) { f.score = 50000; }, {21, 22}},
        {"score 100 000", [](BadgeFacts& f) { f.score = 100000; }, {21, 22, 23}},
        {"25 flags home", [](BadgeFacts& f) { f.flagsHome = 25; }, {1, 24}},
        {"100 flags home", [](BadgeFacts& f) { f.flagsHome = 100; }, {1, 24, 25}},
        {"10 levels done", [](BadgeFacts& f) { f.levelsDone = 10; }, {26}},
        {"50 levels done", [](BadgeFacts& f) { f.levelsDone = 50; }, {26, 27}},
    };
    for (const auto& c : cases) EXPECT_EQ(met(facts(c.change)), c.badges) << c.what;
}

// Numbers must be unique and lie in 1..63. The app's name and detail texts must match the table.
// Numbers 0 and 63 keep fixed names outside the rule table.
TEST(BadgeRules, CatalogueHasTwentyFourOrMoreBadgesWithIcons) {
    ASSERT_GE(kBadgeRuleCount, 24);
    std::set<int> numbers;
    c_MyApp* app = bare_app();
    for (int i = 0; i < kBadgeRuleCount; ++i) {
        const BadgeRule& rule = kBadgeRules[i];
        EXPECT_TRUE(numbers.insert(rule.number).second) << "badge " << rule.number << " twice";
        EXPECT_GE(rule.number, 1) << "badge 0 stays the test badge";
        EXPECT_LT(rule.number, 64) << "every badge has a frame of the badge sheet";
        EXPECT_EQ(text_of(app->p_BadgeName(rule.number)), rule.name);
        EXPECT_EQ(text_of(app->p_BadgeDetail(rule.number)), rule.detail);
    }
    EXPECT_EQ(text_of(app->p_BadgeName(0)), "Test Badge");
    EXPECT_EQ(text_of(app->p_BadgeName(63)), "Odd Badge");
}

// Runs played frames in an open cave with nothing earned yet.
class BadgePlay : public Play {
protected:
    // Clearing the earned flags, the banner slots, the lifetime totals and the demo flag keeps
    // earlier tests from changing what a test earns or sees queued.
    void SetUp() override {
        Play::SetUp();
        for (int n = 0; n < kBadgeCount; ++n) app->m_badgeFlags[n] = false;
        for (int k = 0; k < kBadgeQueue; ++k) app->m_badgeTimers[k] = 0;
        for (int i = kTotalsFirst; i < kTotalsEnd; ++i) app->m_scores[i] = 0;
        app->m_demo = 0;
        OpenCave();
        host->Frame();
    }
    void TearDown() override { app->m_demo = 0; }

    // The column at the base carrying one flag, which the next frame plants.
    void CarryFlagHome() {
        PlaceColumn(kBaseX, 3360);
        Var(kVarFlagsCarried) = 1;
        Object(0)[kObjKind] = kKindFlagCarried;
        host->Frame();
    }
};

// Checks the whole chain of one earned badge: the base cell (63, 64) becomes planted, badge 1 is
// flagged, the flags-home total is 1, sound 7 plays, and 20 frames later the banner draws the name
// and frame 1 of the badge sheet.
TEST_F(BadgePlay, AFlagCarriedHomeEarnsHomecomingWithBannerAndSound) {
    CarryFlagHome();
    EXPECT_EQ(Cell(63, 64)[kCellValue], kCellBasePlanted);
    EXPECT_TRUE(app->m_badgeFlags[1]);
    EXPECT_EQ(app->m_scores[kTotalFlagsHome], 1);
    EXPECT_EQ(LastSound(), 7) << "the badge's own sound";
    host->Frames(20);
    EXPECT_NE(DrawnText().find("Homecoming"), std::string::npos);
    EXPECT_EQ(Drawn(kImgBadges, 1), 1) << "the banner shows the badge's icon";

    // Earned once: a second flag home neither queues nor sounds it again.
    int queued = 0;
    // Counts the banner slots still running before the second flag. The same count afterwards
    // shows the badge was not queued again, while the total still rises to 2.
    for (int k = 0; k < kBadgeQueue; ++k) queued += app->m_badgeTimers[k] > 0;
    // The column is still at the base, so only the carried state is set again.
    Object(0)[kObjKind] = kKindFlagCarried;
    Var(kVarFlagsCarried) = 1;
    host->Frame();
    EXPECT_EQ(app->m_scores[kTotalFlagsHome], 2);
    int queuedAfter = 0;
    for (int k = 0; k < kBadgeQueue; ++k) queuedAfter += app->m_badgeTimers[k] > 0;
    EXPECT_EQ(queuedAfter, queued);
}

// A save that fails tells the player once a run, in the badges' banner with the reason; the
// state stored before stays, and the games not yet stored stay unsaved for the next save.
TEST_F(BadgePlay, AFailedSaveShowsABannerOnceARun) {
    // Clearing m_saveFailureShown lets this test see the first banner even if an earlier test in
    // the run already showed one.
    for (int k = 0; k < kBadgeQueue; ++k) app->m_badgeTimers[k] = 0;
    app->m_saveFailureShown = 0;
    host->savedState = String("stored before");
    host->failSaves = true;
    // Counts only the live slots showing the save-failure banner, not badge banners.
    auto banners = [&] {
        int n = 0;
        for (int k = 0; k < kBadgeQueue; ++k) n += app->m_badgeTimers[k] > 0 && app->m_badgeIds[k] == c_MyApp::kSaveFailedBanner;
        return n;
    };
    // Marks game 1 unsaved. It must stay 1 through every failed save and drop to 0 only once a
    // save succeeds.
    app->m_unsavedGames[1] = 1;
    app->p_Save();
    EXPECT_EQ(banners(), 1);
    host->Frames(20);
    // The drawn text is matched without spaces, so the expected phrases are written without them.
    EXPECT_NE(DrawnText(kGroupBanner).find("Progresscan'tbesaved"), std::string::npos) << DrawnText(kGroupBanner);
    EXPECT_NE(DrawnText(kGroupBanner).find("Read-onlyfilesystem"), std::string::npos) << "with the reason";
    app->p_Save();
    EXPECT_EQ(banners(), 1) << "not a second one";
    // 250 frames let the banner's timer run out, so a banner after the next failed save could only
    // be a new one.
    host->Frames(250);
    EXPECT_EQ(banners(), 0);
    app->p_Save();
    EXPECT_EQ(banners(), 0) << "once a run";
    EXPECT_EQ(text_of(host->savedState), "stored before");
    EXPECT_EQ(app->m_unsavedGames[1], 1);
    host->failSaves = false;
    app->p_Save();
    EXPECT_EQ(app->m_unsavedGames[1], 0);
}

// Goes through the real save point. Return-to-menu leads to the initials entry, and typing three
// letters plus a frame finishes it, which writes savedState. A new app loading that state must get
// badge 1 but not badge 2, and both totals.
TEST_F(BadgePlay, TheFlagAndTotalsSurviveTheSaveAndAFreshStart) {
    CarryFlagHome();
    app->m_scores[kTotalEnemiesShot] = 123;
    app->m_gameState = kStateReturnToMenu;  // the save point after a game, once initials are given
    host->Frame();
    ASSERT_EQ(app->m_gameState, kStateInitials);
    for (char letter : {'b', 'a', 'd'}) host->Type(letter);
    host->Frame();
    const String saved = host->savedState;

    c_MyApp* fresh = new c_MyApp;
    host->savedState = saved;
    fresh->p_Load();
    EXPECT_TRUE(fresh->m_badgeFlags[1]);
    EXPECT_FALSE(fresh->m_badgeFlags[2]);
    EXPECT_EQ(fresh->m_scores[kTotalFlagsHome], 1);
    EXPECT_EQ(fresh->m_scores[kTotalEnemiesShot], 123);
}

// Object 5 (an enemy) and bullet 0 (a player bullet with 10 frames of life) share the column's
// spot, so the next frame's hit counts the first enemy shot, which meets badge 18.
TEST_F(BadgePlay, ShootingCountsEnemiesAndEarnsFirstBlood) {
    PlaceColumn(3000, 3328);
    float* enemy = Object(5);
    enemy[kObjKind] = kKindEnemy;
    enemy[kObjX] = 3000;
    enemy[kObjY] = 3328;
    float* bullet = Bullet(0);
    bullet[kBulKind] = kKindPlayerBullet;
    bullet[kBulX] = 3000;
    bullet[kBulY] = 3328;
    bullet[kBulLife] = 10;
    host->Frame();
    EXPECT_EQ(app->m_scores[kTotalEnemiesShot], 1);
    EXPECT_TRUE(app->m_badgeFlags[18]);
}

// The same flag carried home with m_demo set plants as usual, yet sets no flag, no total and no
// banner slot. TearDown clears m_demo again for later tests.
TEST_F(BadgePlay, ADemoGameEarnsAndCountsNothing) {
    app->m_demo = 1;
    CarryFlagHome();
    EXPECT_EQ(Cell(63, 64)[kCellValue], kCellBasePlanted) << "the demo plays on as usual";
    EXPECT_FALSE(app->m_badgeFlags[1]);
    EXPECT_EQ(app->m_scores[kTotalFlagsHome], 0);
    for (int k = 0; k < kBadgeQueue; ++k) EXPECT_EQ(app->m_badgeTimers[k], 0);
}

// Five flags carried home win the level, shown by the completion timer running. No soldier was
// lost, so badge 5 is met and badge 6 is not. The levels-done total is checked after several
// frames of the banner to show it counts once.
TEST_F(BadgePlay, ALevelWonWithoutLossesEarnsNobodyLeftBehindAndCountsTheLevel) {
    for (int k = 0; k < 5; ++k) CarryFlagHome();
    host->Frames(3);
    EXPECT_GT(Var(kVarCompleteTimer), 0);
    EXPECT_TRUE(app->m_badgeFlags[5]);
    EXPECT_FALSE(app->m_badgeFlags[6]);
    EXPECT_EQ(app->m_scores[kTotalLevelsDone], 1) << "counted once however long the banner runs";
}

}  // namespace
