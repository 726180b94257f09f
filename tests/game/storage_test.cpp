// The saved state: the exact string the game writes, a full round trip, and each checksummed
// block failing on its own while the others load.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "game/badges.h"
#include "game/globals.h"
#include "test_host.h"

namespace {

class Storage : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = new c_MyApp;  // a bare app: loading and saving only touch its tables
        for (int i = 0; i < kSettingsCount; ++i) app->m_settings[i] = 0;
        app->m_settings[kSetSoundMode] = 1;
    }
    void TearDown() override { host->savedState = String(); }

    Array<String> saved_fields() {
        app->p_Save();
        return host->savedState.Split(String("|"));
    }

    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
};

TEST_F(Storage, DefaultsAreWrittenWithTheirChecksums) {
    Array<String> fields = saved_fields();
    // 203 fields of settings, badges and tables, then 90 totals and their checksum, then 60
    // initials and levels, the last initials and their checksum.
    ASSERT_EQ(fields.Length(), 417);
    EXPECT_EQ(text_of(fields[416]), "") << "every field ends with the separator";
    EXPECT_EQ(text_of(host->savedState.Slice(0, 52)), "0|0|0|0|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|5|");
}

TEST_F(Storage, EverythingSurvivesARoundTrip) {
    for (int i = 0; i < kSettingsCount; ++i) app->m_settings[i] = 100 + i;
    app->m_badgeFlags[31] = true;  // makes the first badge word negative
    app->m_badgeFlags[200] = true;
    for (int i = 0; i < 60; ++i) app->m_scores[i] = 1000 * i + 7;
    app->p_Save();
    EXPECT_EQ(text_of(host->savedState.Split(String("|"))[26]), "-2147483648");

    c_MyApp* loaded = new c_MyApp;
    loaded->p_Load();
    for (int i = 0; i < kSettingsCount; ++i) {
        if (i != kSetOverscan) {
            EXPECT_EQ(loaded->m_settings[i], 100 + i) << i;
        }
    }
    EXPECT_EQ(loaded->m_settings[kSetOverscan], 1) << "desktops always load overscan 1";
    EXPECT_TRUE(loaded->m_badgeFlags[31]);
    EXPECT_TRUE(loaded->m_badgeFlags[200]);
    EXPECT_FALSE(loaded->m_badgeFlags[30]);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(loaded->m_scores[i], 1000 * i + 7) << i;
}

// Replaces field `index` of the saved string.
String with_field(const String& state, int index, const char* value) {
    Array<String> fields = state.Split(String("|"));
    fields[index] = String(value);
    return String("|").Join(fields);
}

TEST_F(Storage, ADamagedBlockResetsOnlyItself) {
    app->m_settings[3] = 9;
    app->m_badgeFlags[5] = true;
    for (int i = 0; i < 60; ++i) app->m_scores[i] = 50 + i;
    app->p_Save();
    String good = host->savedState;

    struct Damage {
        int field;
        bool settings, badges, table0, table1;
    };
    for (Damage d : {Damage{3, false, true, true, true}, Damage{27, true, false, true, true},
                     Damage{35, true, true, false, true}, Damage{57, true, true, true, false}}) {
        host->savedState = with_field(good, d.field, "12345");
        c_MyApp* loaded = new c_MyApp;
        loaded->p_Load();
        EXPECT_EQ(loaded->m_settings[3] == 9, d.settings) << d.field;
        EXPECT_EQ(loaded->m_settings[kSetSoundMode], 1) << d.field;
        EXPECT_EQ(loaded->m_badgeFlags[5], d.badges) << d.field;
        EXPECT_EQ(loaded->m_scores[0] == 50, d.table0) << d.field;
        EXPECT_EQ(loaded->m_scores[30] == 80, d.table0) << d.field;
        EXPECT_EQ(loaded->m_scores[10] == 60, d.table1) << d.field;
        EXPECT_EQ(loaded->m_scores[20], 70) << d.field;
    }
}

TEST_F(Storage, ShortStringsLoadWhatTheyHold) {
    for (int i = 0; i < 60; ++i) app->m_scores[i] = 3 + i;
    app->p_Save();
    Array<String> fields = host->savedState.Split(String("|"));
    // Three highscore tables end at field 97: 98 fields load as fully as the whole string.
    host->savedState = String("|").Join(Array<String>(fields.begin(), 98));
    c_MyApp* loaded = new c_MyApp;
    loaded->p_Load();
    EXPECT_EQ(loaded->m_scores[29], 3 + 29);
    EXPECT_EQ(loaded->m_scores[59], 3 + 59);

    // A string cut right after the settings has no checksum to trust.
    host->savedState = String("|").Join(Array<String>(fields.begin(), 25));
    loaded = new c_MyApp;
    loaded->m_settings[7] = 4;
    loaded->p_Load();
    EXPECT_EQ(loaded->m_settings[7], 0);
    EXPECT_EQ(loaded->m_settings[kSetSoundMode], 1);
}

TEST_F(Storage, BadgeTotalsSurviveAndOldStringsLoadThemAsZero) {
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 11 + i;
    app->p_Save();
    const String full = host->savedState;
    Array<String> fields = full.Split(String("|"));

    struct Case {
        const char* what;
        String state;
        bool totalsKept;
    };
    const Case cases[] = {
        {"the whole string", full, true},
        {"a string from before the totals", String("|").Join(Array<String>(fields.begin(), 203)) + String("|"), false},
        {"a damaged total", with_field(full, 250, "7"), false},
    };
    for (const Case& c : cases) {
        host->savedState = c.state;
        c_MyApp* loaded = new c_MyApp;
        loaded->p_Load();
        for (int i = 0; i < 60; ++i) EXPECT_EQ(loaded->m_scores[i], 11 + i) << c.what << " " << i;
        for (int i = 60; i < kScoresCount; ++i) EXPECT_EQ(loaded->m_scores[i], c.totalsKept ? 11 + i : 0) << c.what << " " << i;
    }
}

// Initials and levels for every entry of the tables: "ABC" for entry 0, "BCD" for entry 1, ...
int initials_of(int entry) {
    const int letters[3] = {entry % 24 + 1, entry % 24 + 2, entry % 24 + 3};
    return initials_code(letters);
}

TEST_F(Storage, InitialsAndLevelsStayBesideTheirScores) {
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 20 + i;
    for (int i = 0; i < kTableEntries; ++i) {
        app->m_initials[i] = initials_of(i);
        app->m_levels[i] = i % 7 + 1;
    }
    app->m_lastInitials = initials_of(5);
    app->p_Save();
    const String full = host->savedState;
    Array<String> fields = full.Split(String("|"));
    EXPECT_EQ(text_of(fields[294]), "10203") << "entry 0's initials, ABC, come first after the totals";
    EXPECT_EQ(text_of(fields[295]), "1") << "then its level";

    // The same tables saved with other scores: their initials block belongs to other scores.
    for (int i = 0; i < kTableEntries; ++i) app->m_scores[i] += 1;
    app->p_Save();
    Array<String> moved = host->savedState.Split(String("|"));
    for (int i = 0; i < 294; ++i) moved[i] = fields[i];
    const String foreignBlock = String("|").Join(moved);
    for (int i = 0; i < kTableEntries; ++i) app->m_scores[i] -= 1;

    struct Case {
        const char* what;
        String state;
        bool entriesKept;
        bool totalsKept;
    };
    const Case cases[] = {
        {"the whole string", full, true, true},
        {"a string from before the initials", String("|").Join(Array<String>(fields.begin(), 294)) + String("|"), false, true},
        {"a string from before the totals", String("|").Join(Array<String>(fields.begin(), 203)) + String("|"), false, false},
        {"a damaged initial", with_field(full, 294 + 2 * 13, "10101"), false, true},
        {"a damaged level", with_field(full, 295 + 2 * 40, "9"), false, true},
        {"the block cut before its checksum", String("|").Join(Array<String>(fields.begin(), 415)), false, true},
        {"a block beside other scores", foreignBlock, false, true},
    };
    for (const Case& c : cases) {
        host->savedState = c.state;
        c_MyApp* loaded = new c_MyApp;
        loaded->p_Load();
        for (int i = 0; i < kTableEntries; ++i) {
            ASSERT_EQ(loaded->m_scores[i], 20 + i) << c.what << ": the tables load whatever the block holds, " << i;
            EXPECT_EQ(loaded->m_initials[i], c.entriesKept ? initials_of(i) : 0) << c.what << " " << i;
            EXPECT_EQ(loaded->m_levels[i], c.entriesKept ? i % 7 + 1 : 0) << c.what << " " << i;
        }
        EXPECT_EQ(loaded->m_lastInitials, c.entriesKept ? initials_of(5) : 0) << c.what;
        EXPECT_EQ(loaded->m_scores[kTotalEnemiesShot], c.totalsKept ? 20 + kTotalEnemiesShot : 0) << c.what;
    }
}

// A reader from before the initials reads fields by position and stops after the totals: the
// fields it reads are the ones it would have written itself.
TEST_F(Storage, TheInitialsGoAfterEverythingAnOlderReaderReads) {
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 30 + i;
    app->p_Save();
    const std::string without = text_of(host->savedState);
    for (int i = 0; i < kTableEntries; ++i) {
        app->m_initials[i] = initials_of(i);
        app->m_levels[i] = 3;
    }
    host->savedState = String();  // written afresh, not merged with the save above
    app->p_Save();
    const std::string with = text_of(host->savedState);
    size_t end = 0;
    for (int field = 0; field < 294; ++field) end = without.find('|', end) + 1;
    EXPECT_EQ(with.substr(0, end), without.substr(0, end));
}

TEST_F(Storage, HandMadeInitialsAndLevelsOutsideTheirRangeLoadAsNone) {
    for (int i = 0; i < kScoresCount; ++i) app->m_scores[i] = 40 + i;
    // Stored as they stand, with a matching checksum: the loader is what must refuse them.
    app->m_initials[0] = 272727;
    app->m_initials[1] = 10100;
    app->m_initials[2] = initials_of(2);
    app->m_levels[0] = -4;
    app->m_levels[1] = kHighestLevel + 1;
    app->m_levels[2] = kHighestLevel;
    app->m_lastInitials = 5;
    app->p_Save();
    c_MyApp* loaded = new c_MyApp;
    loaded->p_Load();
    EXPECT_EQ(loaded->m_initials[0], 0);
    EXPECT_EQ(loaded->m_initials[1], 0);
    EXPECT_EQ(loaded->m_initials[2], initials_of(2));
    EXPECT_EQ(loaded->m_levels[0], 0);
    EXPECT_EQ(loaded->m_levels[1], 0);
    EXPECT_EQ(loaded->m_levels[2], kHighestLevel);
    EXPECT_EQ(loaded->m_lastInitials, 0);
}

TEST_F(Storage, EmptyStateKeepsTheDefaultsAndClampsThePad) {
    host->savedState = String();
    c_MyApp* loaded = new c_MyApp;
    loaded->m_settings[kSetSoundMode] = 1;
    loaded->p_Load();
    EXPECT_EQ(loaded->m_settings[kSetSoundMode], 1);
    EXPECT_EQ(loaded->m_settings[kSetPadX], 64);
    EXPECT_EQ(loaded->m_settings[kSetPadHeight], 64);
    EXPECT_EQ(loaded->m_settings[kSetPadSize], 10);
}

struct StoredOverscan {
    int stored, loaded;
};
const StoredOverscan kStoredOverscans[] = {{1, 1}, {96, 96}, {97, 96}, {5000, 96}, {0, 64}, {-7, 64}};

TEST_F(Storage, ConsoleOverscanLoadsInsideTheRangeTheOptionsSet) {
    kv_Tol_isOuya = 1;
    for (const StoredOverscan& c : kStoredOverscans) {
        app->m_settings[kSetOverscan] = c.stored;
        app->p_Save();
        c_MyApp* loaded = new c_MyApp;
        loaded->p_Load();
        EXPECT_EQ(loaded->m_settings[kSetOverscan], c.loaded) << c.stored;
        EXPECT_EQ(kv_Tol_overscan, float(c.loaded)) << c.stored;
    }
    kv_Tol_isOuya = 0;
    kv_Tol_overscan = 0;
}


// Two copies of the game on one state file: each loaded the same state, then they record games
// and save in turns. Every game either recorded stays in the tables.
class TwoCopies : public Storage {
protected:
    // A copy started now: it loads whatever is stored.
    c_MyApp* start_copy() {
        c_MyApp* copy = new c_MyApp;
        copy->p_Load();
        return copy;
    }
    // A finished game on the way back to the menu, which records it and saves.
    static void record(c_MyApp* copy, int difficulty, int score, const char* initials = nullptr, int level = 0) {
        copy->m_difficulty = difficulty;
        copy->m_score = score;
        copy->m_gameInitials = initials ? code_of(initials) : 0;
        copy->m_vars[kVarLevel] = static_cast<float>(level);
        copy->p_LoadMenu();
    }
    // The same with the game's run recorded: a run of one step whose level seed is its score
    // times 100 plus the game's number, so a kept file tells which game it holds.
    static void record_with_run(c_MyApp* copy, int difficulty, int score, int game = 0) {
        copy->m_replay.Begin(difficulty, "test");
        copy->m_replay.LevelStart(100 * score + game);
        copy->m_replay.Step(PlayInput());
        copy->m_replay.Finish(score);
        copy->m_replayMode = c_MyApp::kReplayRecorded;
        record(copy, difficulty, score);
        copy->m_replayMode = c_MyApp::kReplayOff;
    }
    static int code_of(const char* initials) {
        const int letters[3] = {initials[0] - 'A' + 1, initials[1] - 'A' + 1, initials[2] - 'A' + 1};
        return initials_code(letters);
    }
    // A table's entries as "score initials level", empty slots left out.
    std::vector<std::string> stored_entries(int start) {
        c_MyApp* reader = start_copy();
        std::vector<std::string> entries;
        for (int j = start; j < start + kScoreTableSize; ++j) {
            if (reader->m_scores[j] == 0) continue;
            std::string initials;
            for (int k = 0; k < 3 && reader->m_initials[j] != 0; ++k) initials += char('A' - 1 + initials_letter(reader->m_initials[j], k));
            entries.push_back(std::to_string(reader->m_scores[j]) + " " + (initials.empty() ? "-" : initials) + " " +
                              std::to_string(reader->m_levels[j]));
        }
        return entries;
    }
    std::vector<int> stored_table(int start) {
        c_MyApp* reader = start_copy();
        return std::vector<int>(&reader->m_scores[start], &reader->m_scores[start] + kScoreTableSize);
    }
};

TEST_F(TwoCopies, NeitherLosesTheOthersScores) {
    record(app, 2, 900);
    c_MyApp* first = start_copy();
    c_MyApp* second = start_copy();
    record(second, 2, 700);
    record(first, 2, 800);
    record(second, 2, 500);
    record(first, 2, 500);  // the same score in both copies is two games, not one
    record(second, 1, 300);

    using Ten = std::vector<int>;
    EXPECT_EQ(stored_table(10), (Ten{900, 800, 700, 500, 500, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored_table(40), (Ten{500, 500, 800, 700, 900, 0, 0, 0, 0, 0})) << "newest first, each copy's in its order";
    EXPECT_EQ(stored_table(0), (Ten{300, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored_table(30), (Ten{300, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The copy that saved last shows both copies' games too.
    EXPECT_EQ(second->m_scores[10 + 2], 700);
    EXPECT_EQ(second->m_scores[10 + 1], 800);
}

// Each copy files the runs of its games by its own view of the table, which the other copy's
// games have made stale; after each save's merge every kept run must stand at its score's rank.
TEST_F(TwoCopies, KeptRunsFollowTheMergedRanks) {
    host->files.clear();
    for (int score : {900, 850, 600, 400, 300, 200, 150, 100}) record_with_run(app, 2, score);
    c_MyApp* first = start_copy();
    c_MyApp* second = start_copy();
    struct Game {
        c_MyApp* copy;
        int difficulty, score;
        bool recorded;
    };
    const Game games[] = {
        {second, 2, 700, true},
        {first, 2, 800, true},
        {second, 2, 500, false},  // too long to record: its row has no run
        {first, 2, 650, true},    // 150 leaves the table, and its run with it
        {second, 2, 600, true},   // level with the first copy's 600, and below it
        {second, 3, 4000, true},
        {first, 1, 250, true},
    };
    for (int n = 0; n < static_cast<int>(std::size(games)); ++n) {
        const Game& game = games[n];
        if (game.recorded) {
            record_with_run(game.copy, game.difficulty, game.score, n + 1);
        } else {
            record(game.copy, game.difficulty, game.score);
        }
    }

    using Ten = std::vector<int>;
    ASSERT_EQ(stored_table(10), (Ten{900, 850, 800, 700, 650, 600, 600, 500, 400, 300}));
    c_MyApp* reader = start_copy();
    std::vector<int> tied;  // the games in the rows of 600, top to bottom
    for (int d = 1; d <= 3; ++d) {
        int runs = 0;
        for (int rank = 1; rank <= kScoreTableSize; ++rank) {
            const int score = reader->m_scores[kScoreTableSize * (d - 1) + rank - 1];
            const std::string name = kept_replay_name(d, rank);
            const bool kept = host->files.count(name) == 1;
            runs += kept;
            EXPECT_EQ(kept, score > 0 && score != 500) << name << " beside the score " << score;
            if (!kept) continue;
            Replay run;
            const std::vector<unsigned char>& bytes = host->files[name];
            ASSERT_EQ(run.Read(bytes.data(), bytes.size()), nullptr) << name;
            EXPECT_EQ(run.Level(0).seed / 100, score) << name << ": the run of the game in that row";
            if (d == 2 && score == 600) tied.push_back(run.Level(0).seed % 100);
            EXPECT_TRUE(reader->LoadKeptReplay(d, rank)) << name << ": the row is marked and plays its run";
        }
        EXPECT_EQ(static_cast<size_t>(runs), std::count_if(host->files.begin(), host->files.end(), [d](const auto& file) {
                      return file.first.rfind("replay-" + std::to_string(d) + "-", 0) == 0;
                  })) << "no run is left beside a row it is not the run of, difficulty " << d;
    }
    EXPECT_EQ(tied, (std::vector<int>{0, 5})) << "the earlier 600 above the later one";
    host->files.clear();
}

TEST_F(TwoCopies, BadgesOfEitherAndTheLargerTotalsSurvive) {
    app->p_Save();
    c_MyApp* first = start_copy();
    c_MyApp* second = start_copy();
    second->m_badgeFlags[7] = true;
    second->m_scores[kTotalEnemiesShot] = 40;
    second->m_scores[kTotalFlagsHome] = 2;
    second->p_Save();
    first->m_badgeFlags[9] = true;
    first->m_scores[kTotalEnemiesShot] = 25;
    first->m_scores[kTotalFlagsHome] = 6;
    first->p_Save();

    c_MyApp* reader = start_copy();
    EXPECT_TRUE(reader->m_badgeFlags[7]);
    EXPECT_TRUE(reader->m_badgeFlags[9]);
    EXPECT_FALSE(reader->m_badgeFlags[8]);
    EXPECT_EQ(reader->m_scores[kTotalEnemiesShot], 40);
    EXPECT_EQ(reader->m_scores[kTotalFlagsHome], 6);
}

TEST_F(TwoCopies, InitialsAndLevelsGoWithTheirScores) {
    record(app, 2, 900, "OLD", 4);
    c_MyApp* first = start_copy();
    c_MyApp* second = start_copy();
    record(second, 2, 700, "SEC", 2);
    record(first, 2, 800, "FIR", 3);
    record(second, 2, 500, "SEC", 1);
    record(first, 2, 500, "FIR", 1);  // equal scores with other initials: two entries
    record(first, 2, 100);            // a game that asked for none
    using Entries = std::vector<std::string>;
    EXPECT_EQ(stored_entries(10), (Entries{"900 OLD 4", "800 FIR 3", "700 SEC 2", "500 SEC 1", "500 FIR 1", "100 - 0"}));
    EXPECT_EQ(stored_entries(40), (Entries{"100 - 0", "500 FIR 1", "500 SEC 1", "800 FIR 3", "700 SEC 2", "900 OLD 4"}));
}

// A copy of an older version, which writes no initials, saves between two saves of this one:
// its tables hold this copy's games without initials, and they must not come back as second
// entries with no name.
TEST_F(TwoCopies, AnOlderCopysSaveDoesNotDoubleTheEntries) {
    record(app, 1, 600, "NEW", 2);
    record(app, 1, 400, "NEW", 1);
    Array<String> fields = host->savedState.Split(String("|"));
    host->savedState = String("|").Join(Array<String>(fields.begin(), 294)) + String("|");
    record(app, 1, 500, "TOO", 3);
    using Entries = std::vector<std::string>;
    EXPECT_EQ(stored_entries(0), (Entries{"600 NEW 2", "500 TOO 3", "400 NEW 1"}));
    EXPECT_EQ(stored_entries(30), (Entries{"500 TOO 3", "400 NEW 1", "600 NEW 2"}));
}

TEST_F(TwoCopies, ADamagedStoredTableIsNotTakenForScores) {
    record(app, 3, 640);
    record(app, 3, 320);
    // Hard's top score in the file is changed by hand: its checksum no longer holds.
    host->savedState = with_field(host->savedState, 35 + 2 * 21, "999999");
    record(app, 3, 480);
    using Ten = std::vector<int>;
    EXPECT_EQ(stored_table(20), (Ten{640, 480, 320, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stored_table(50), (Ten{480, 320, 640, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
