// The highscore tables and badges: a finished game's entry into its difficulty's top ten and
// recent list, the save on the way back to the menu, the rank words, the badge catalogue, and
// the badge banners' slide, stacking and lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/globals.h"
#include "test_host.h"

namespace {

// Sets every score entry apart by a marker, so a write outside the expected tables shows.
void mark_scores(c_MyApp* app) {
    // Each entry gets its own negative marker, entry 0 -1000 and entry 5 -1005, so no real score
    // matches it and any stray write to a table that should be untouched shows up as a changed
    // value.
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = -1000 - i;
}

// A bare app object, not the running one.
c_MyApp* score_app() {
    // The host is started first because the bare app made here saves through it: the tests below
    // read its savedState and its saves count after this app's p_LoadMenu.
    HeadlessGameHost::Start();
    c_MyApp* app = new c_MyApp;
    mark_scores(app);
    return app;
}

// Reads the ten entries from start on. Each difficulty's top ten begins at 10 * (difficulty - 1)
// and its recent list 30 entries later, so Hard's top ten is 20 to 29 and its recent list 50 to
// 59.
std::vector<int> table(const c_MyApp* app, int start) {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i) out.push_back(app->m_scores[start + i]);
    return out;
}

// Writes the first ten of values from start on; values must hold at least ten.
void fill(c_MyApp* app, int start, const std::vector<int>& values) {
    for (int i = 0; i < 10; ++i) app->m_scores[start + i] = values[i];
}

using Ten = std::vector<int>;
const Ten kZeros = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Counting up from 1, so the shift of the recent list by one place and the drop of its last entry
// are both visible.
const Ten kRecent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const Ten kTop = {900, 800, 700, 600, 500, 400, 300, 200, 100, 50};

struct EntryCase {
    const char* what;
    int difficulty;
    Ten top;
    int score;
    Ten wantTop;
};
// Worked case: 500 into kTop finds the existing 500 at index 4, goes to index 5 below it, and the
// 50 falls off the end.
const EntryCase kEntries[] = {
    {"first game on an empty table", 2, kZeros, 500, {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"a score of 0 makes no place", 2, kZeros, 0, kZeros},
    {"a tie goes below the earlier score", 2, kTop, 500, {900, 800, 700, 600, 500, 500, 400, 300, 200, 100}},
    {"exactly the best goes second", 1, kTop, 900, {900, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    {"a new best pushes the last out", 3, kTop, 1000, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
    {"below every entry", 3, kTop, 10, kTop},
    {"between the last two", 1, kTop, 75, {900, 800, 700, 600, 500, 400, 300, 200, 100, 75}},
};

TEST(HighscoreTables, FinishedGameEntersItsDifficultysTables) {
    c_MyApp* app = score_app();
    for (const EntryCase& c : kEntries) {
        // Nothing stored by another copy of the game: the save merges nothing in.
        HeadlessGameHost::Start().savedState = String();
        // Re-marked for each case so the previous case's writes cannot pass as untouched entries.
        mark_scores(app);
        const int top = 10 * (c.difficulty - 1);
        fill(app, top, c.top);
        fill(app, 30 + top, kRecent);
        app->m_difficulty = c.difficulty;
        app->m_score = c.score;
        // Taken before p_LoadMenu so every entry outside this difficulty's two tables can be
        // compared with its value from before the game was recorded.
        std::vector<int> before(&app->m_scores[0], &app->m_scores[0] + kScoresCount);
        app->p_LoadMenu();

        EXPECT_EQ(table(app, top), c.wantTop) << c.what;
        // The recent list takes the score even when it is 0 and places nowhere in the top ten.
        Ten recent = {c.score, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(table(app, 30 + top), recent) << c.what << ": newest first, oldest dropped";
        for (int i = 0; i < kScoresCount; ++i) {
            bool mine = (i >= top && i < top + 10) || (i >= 30 + top && i < 40 + top);
            if (!mine) {
                EXPECT_EQ(app->m_scores[i], before[i]) << c.what << ": entry " << i;
            }
        }
    }
}

// 0, 4 and -1 lie outside difficulties 1 to 3: the scores stay as they were, no rank is named, yet
// each of the three calls still counts a save.
TEST(HighscoreTables, DifficultyOutsideTheTablesRecordsNothingButStillSaves) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    c_MyApp* app = score_app();
    std::vector<int> before(&app->m_scores[0], &app->m_scores[0] + kScoresCount);
    int saves = host.saves;
    for (int difficulty : {0, 4, -1}) {
        host.savedState = String();
        app->m_difficulty = difficulty;
        app->m_score = 500;
        app->p_LoadMenu();
        EXPECT_EQ(std::vector<int>(&app->m_scores[0], &app->m_scores[0] + kScoresCount), before) << difficulty;
        EXPECT_EQ(text_of(app->p_MyNth()), "") << difficulty;
        EXPECT_EQ(app->m_n, 0) << difficulty;
    }
    EXPECT_EQ(host.saves, saves + 3);
}

TEST(HighscoreTables, ReturnToTheMenuRecordsTheGameAndSaves) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    c_MyApp* app = host.app;
    host.FinishLoading();
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 0;
    // Normal's best is 2000, so 1234 ranks second and should land at index 11, with its recent
    // entry at index 40.
    app->m_scores[10] = 2000;
    app->m_menuRow = 1;  // the menu keeps the difficulty on Normal
    app->m_difficulty = 2;
    app->m_score = 1234;
    app->p_AwardBadge(5);
    host.savedState = String();
    int saves = host.saves;
    // One frame in this state moves to the initials entry without saving; the three typed letters
    // and the next frame record the game and save once.
    app->m_gameState = kStateReturnToMenu;
    host.Frame();
    EXPECT_EQ(app->m_gameState, kStateInitials) << "the score enters the table: its initials first";
    EXPECT_EQ(host.saves, saves) << "nothing is recorded before them";
    host.Type('a');
    host.Type('b');
    host.Type('c');
    host.Frame();

    EXPECT_EQ(app->m_gameState, kStateMenu);
    EXPECT_EQ(host.saves, saves + 1);
    EXPECT_EQ(app->m_scores[11], 1234);
    EXPECT_EQ(app->m_scores[40], 1234);
    std::string saved = text_of(host.savedState);
    std::vector<std::string> fields;
    // Only text before each bar becomes a field, so anything after the last bar is not counted
    // among the 416.
    for (size_t start = 0, bar; (bar = saved.find('|', start)) != std::string::npos; start = bar + 1) {
        fields.push_back(saved.substr(start, bar - start));
    }
    ASSERT_EQ(fields.size(), 416u);
    // 32 is 1 << 5, the bit of badge 5 awarded above.
    EXPECT_EQ(fields[26], "32") << "badge 5 is bit 5 of the first badge word";
    // Normal's table: ten (top, recent) pairs after Easy's 21 fields.
    EXPECT_EQ(fields[35 + 21 + 0], "2000");
    // Field 56 is Normal's pair 0 (top 2000, recent 1234) and fields 58 and 59 are pair 1 (top
    // 1234, recent 0).
    EXPECT_EQ(fields[35 + 21 + 1], "1234");
    EXPECT_EQ(fields[35 + 21 + 2], "1234");
    EXPECT_EQ(fields[35 + 21 + 3], "0");
}

struct NthCase {
    int n;
    const char* word;
};
// Ordinals run from 1 to 30 only; 11 to 13 take "th" while 21 to 23 take "st", "nd" and "rd", and
// 0, 31 and -1 give an empty word.
const NthCase kNths[] = {
    {0, ""},      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"}, {11, "11th"},
    {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {24, "24th"},
    {30, "30th"}, {31, ""},     {-1, ""},
};

TEST(RankWords, OrdinalsFromOneToThirty) {
    c_MyApp* app = score_app();
    for (const NthCase& c : kNths) EXPECT_EQ(text_of(app->p_Nth(c.n)), c.word) << c.n;
}

// The rank named is the place the score is stored in: before the first entry it beats.
struct RankCase {
    const char* what;
    Ten top;
    int score;
    const char* word;
    int rank;
};
// A score equal to the last entry would go below it, eleventh, so it makes no place; a score of 0
// never does, even below a single stored score.
const RankCase kRanks[] = {
    {"a new best", kTop, 1000, "1st!", 1},
    {"exactly the best goes second", kTop, 900, "2nd", 2},
    {"between the first two", kTop, 850, "2nd", 2},
    {"a tie goes below the earlier score", kTop, 800, "3rd", 3},
    {"above the last", kTop, 75, "10th", 10},
    {"equal to the last makes no place", kTop, 50, "", 0},
    {"below every entry", kTop, 49, "", 0},
    {"first game on an empty table", kZeros, 500, "1st!", 1},
    {"0 points on an empty table", kZeros, 0, "", 0},
    {"0 points below one score", {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, "", 0},
    {"below one score", {500, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 20, "2nd", 2},
};

TEST(RankWords, RankNamesThePlaceTheScoreIsStoredIn) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    for (const RankCase& c : kRanks) {
        host.savedState = String();
        c_MyApp* app = score_app();
        fill(app, 10, c.top);
        app->m_difficulty = 2;
        app->m_score = c.score;
        // Set to a value no case expects so the check below proves p_MyNth writes m_n itself, 0
        // included.
        app->m_n = -7;
        EXPECT_EQ(text_of(app->p_MyNth()), c.word) << c.what << ": before the game is recorded";
        EXPECT_EQ(app->m_n, c.rank) << c.what;
        app->p_LoadMenu();
        EXPECT_EQ(text_of(app->p_MyNth()), c.word) << c.what << ": once recorded";
        EXPECT_EQ(app->m_n, c.rank) << c.what;
        // The rank maps to index 10 + rank - 1; 850 against kTop gives rank 2, stored at index 11.
        if (c.rank > 0) {
            EXPECT_EQ(app->m_scores[10 + c.rank - 1], c.score) << c.what << ": stored there";
        } else {
            EXPECT_EQ(table(app, 10), c.top) << c.what << ": not stored";
        }
    }
    host.savedState = String();
}

TEST(Badges, CatalogueNamesAndDetails) {
    c_MyApp* app = score_app();
    EXPECT_EQ(text_of(app->p_BadgeName(0)), "Test Badge");
    EXPECT_EQ(text_of(app->p_BadgeDetail(0)), "This is a Test Badge which has no purpose.");
    // Ids with no catalogue entry, 99 and 255 here, fall back to the same name and detail.
    EXPECT_EQ(text_of(app->p_BadgeName(99)), "Odd Badge");
    EXPECT_EQ(text_of(app->p_BadgeDetail(99)), "This badge hasn't been defined!");
    EXPECT_EQ(text_of(app->p_BadgeName(1)), "Homecoming");
    EXPECT_EQ(text_of(app->p_BadgeDetail(1)), "Carry a flag home to the base");
    EXPECT_EQ(text_of(app->p_BadgeName(255)), "Odd Badge");
}

// A bare app with the game's font metrics, drawing one frame of banners at a time.
c_MyApp* banner_app() {
    c_MyApp* app = score_app();
    app->m_font = kImgFont;
    app->m_imageInfo[3 * kImgFont] = 7;
    app->m_imageInfo[3 * kImgFont + 1] = 10;
    // A 480-pixel screen, so slot 0's banner sits at 480 - 34 = 446.
    kv_Tol_jscrh = 480;
    return app;
}

struct Banner {
    float x, y;
};
// The banner boxes drawn by one frame, in slot order.
std::vector<Banner> banners(c_MyApp* app) {
    // The draw list is cleared first so it holds only this frame's banners; each call also moves
    // the banners' timers on one frame.
    app->p_CLS2D(0, 0, 0, 1);
    app->p_ShowBadges();
    std::vector<Banner> out;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        if (r[kDrawKind] == kDrawRect) out.push_back({r[kDrawX], r[kDrawY]});
    }
    return out;
}

TEST(Badges, BannerSlidesInRestsAndSlidesOutOver240Frames) {
    c_MyApp* app = banner_app();
    EXPECT_EQ(app->p_AwardBadge(1), 1);  // a name that fits the narrowest banner
    EXPECT_TRUE(app->m_badgeFlags[1]);
    EXPECT_EQ(app->m_badgeTimers[0], 1);
    EXPECT_EQ(app->m_badgeIds[0], 1);

    // Frame f of the banner's life draws it at these x positions.
    const struct {
        int frame;
        float x;
    } path[] = {{1, -128}, {2, -112}, {9, 0}, {10, 0}, {120, 0}, {229, 0}, {230, -16}, {239, -160}, {240, -176}};
    int frame = 0;
    for (const auto& at : path) {
        std::vector<Banner> drawn;
        // Every frame up to at.frame is drawn, and only the last one's boxes are checked.
        while (frame < at.frame) {
            drawn = banners(app);
            ++frame;
        }
        ASSERT_EQ(drawn.size(), 1u) << "frame " << at.frame;
        EXPECT_EQ(drawn[0].x, at.x) << "frame " << at.frame;
        EXPECT_EQ(drawn[0].y, 480 - 34) << "slot 0 sits at the bottom";
    }
    EXPECT_EQ(app->m_badgeTimers[0], 0) << "idle after 240 frames";
    EXPECT_TRUE(banners(app).empty());
    EXPECT_TRUE(app->m_badgeFlags[1]) << "the badge stays earned";
}

TEST(Badges, ALongNameWidensItsBannerAndSlidesInWithIt) {
    c_MyApp* app = banner_app();
    app->p_AwardBadge(5);  // "Nobody Left Behind"
    app->p_CLS2D(0, 0, 0, 1);
    app->p_ShowBadges();
    float boxX = 0, boxW = 0, iconX = 0;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        if (r[kDrawKind] == kDrawRect) boxX = r[kDrawX], boxW = r[kDrawSizeX];
        if (r[kDrawKind] == float(kImgBadges)) iconX = r[kDrawX];
    }
    EXPECT_GT(boxW, 160) << "the narrowest banner would not hold the name";
    // With boxW over 160 the start shifts left too, so the first frame still shows 32 pixels.
    EXPECT_EQ(boxX, 32 - boxW) << "its first frame shows 32 pixels of it, as of any banner";
    EXPECT_EQ(iconX, boxX + boxW - 16) << "the icon keeps to the right end";
}

TEST(Badges, BannerShowsNameAndIconForTheFirst64) {
    c_MyApp* app = banner_app();
    app->p_AwardBadge(0);
    app->p_AwardBadge(100);
    app->p_CLS2D(0, 0, 0, 1);
    app->p_ShowBadges();
    std::string names;
    std::vector<int> icons;
    for (int k = 0; k < app->m_drawCount; k += kDrawRecordSize) {
        const float* r = &app->m_drawList[k];
        // Font frames count from character 32, so adding 32 gives the letter back; spaces draw
        // nothing, hence no gaps in the expected names.
        if (r[kDrawKind] == float(kImgFont)) names += char(r[kDrawFrame] + 32);
        if (r[kDrawKind] == float(kImgBadges)) {
            icons.push_back(int(r[kDrawFrame]));
            EXPECT_EQ(r[kDrawSizeX], 0.5f);
        }
    }
    EXPECT_EQ(names, "TestBadgeOddBadge");
    // Only badges below 64 get an icon, drawn at half size.
    EXPECT_EQ(icons, std::vector<int>{0}) << "badge 100 has no icon";
}

TEST(Badges, EarnedOnceAndStackedInThirteenShownSlots) {
    c_MyApp* app = banner_app();
    EXPECT_EQ(app->p_AwardBadge(3), 1);
    EXPECT_EQ(app->p_AwardBadge(3), 0) << "a badge is earned once";
    EXPECT_EQ(app->p_AwardBadge(-1), 0);
    EXPECT_EQ(app->p_AwardBadge(kBadgeCount), 0);
    // Badge 3 and these twelve fill slots 0 to 12, the thirteen shown slots.
    for (int n = 10; n < 22; ++n) app->p_AwardBadge(n);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(app->m_badgeTimers[k], 1) << "slot " << k;
    // A fourteenth badge is still earned and returns 1, but slots 13 and 14 stay idle, so no
    // banner is drawn for it.
    EXPECT_EQ(app->p_AwardBadge(40), 1);
    EXPECT_TRUE(app->m_badgeFlags[40]) << "earned even with no room for its banner";
    EXPECT_EQ(app->m_badgeTimers[13], 0);
    EXPECT_EQ(app->m_badgeTimers[14], 0);

    std::vector<Banner> drawn = banners(app);
    ASSERT_EQ(drawn.size(), 13u);
    // Slots stack upward, 34 pixels apart: slot 0 at 446, slot 12 at 480 - 442 = 38.
    for (int k = 0; k < 13; ++k) EXPECT_EQ(drawn[k].y, 480 - 34 * (k + 1)) << "slot " << k;
}

}  // namespace
