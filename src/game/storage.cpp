// Everything the game remembers between runs, as one string of "|"-separated numbers in five
// checksummed blocks (settings, badges, highscore tables, the badges' running totals, the
// tables' initials and levels): a damaged block is reset on its own while the others survive.
// A save merges in what another copy of the game stored meanwhile.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

#include "game/app.h"
#include "game/badges.h"
#include "game/globals.h"

namespace {

constexpr int kBadgeWords = 8;
constexpr int kBadgesPerWord = 32;
constexpr int kTablesWritten = 8;  // tables 3..7 repeat entries of 0..2 and are never read back
constexpr int kTablesRead = 3;

// Sums wrap around at 32 bits, as the stored checksums were computed.
int wrap_add(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int wrap_mul(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

int settings_checksum(const Array<int>& settings) {
    int sum = 0;
    for (int i = 0; i < kSettingsCount; ++i) sum = wrap_add(sum, wrap_mul(i, settings[i]));
    return sum;
}

int badge_word(const Array<bool>& flags, int word) {
    uint32_t bits = 0;
    for (int j = 0; j < kBadgesPerWord; ++j) {
        if (flags[kBadgesPerWord * word + j]) bits |= 1u << j;
    }
    return static_cast<int>(bits);
}

int table_checksum(const Array<int>& scores, int table) {
    int sum = 0;
    for (int j = 0; j < kScoreTableSize; ++j) {
        sum = wrap_add(sum, wrap_mul(j + 4, scores[kScoreTableSize * table + j]));
        sum = wrap_add(sum, wrap_mul(table + 3 + j, scores[kRecentBase + kScoreTableSize * table + j]));
    }
    return sum;
}

// The totals block comes last, so strings written before it existed load with zero totals and
// older readers, which stop after the tables, still read newer strings.
int totals_checksum(const Array<int>& scores) {
    int sum = 0;
    for (int i = kTotalsFirst; i < kTotalsEnd; ++i) sum = wrap_add(sum, wrap_mul(i - kTotalsFirst + 1, scores[i]));
    return sum;
}

// The initials block comes after the totals, for the same reason. Its sum takes in the scores
// beside which the initials stand, so a block left behind by a table another writer changed is
// not put beside scores it does not belong to.
int entries_checksum(const Array<int>& scores, const Array<int>& initials, const Array<int>& levels, int lastInitials) {
    int sum = wrap_mul(11, lastInitials);
    for (int i = 0; i < kTableEntries; ++i) {
        int entry = wrap_add(wrap_add(wrap_mul(3, initials[i]), wrap_mul(5, levels[i])), wrap_mul(7, scores[i]));
        sum = wrap_add(sum, wrap_mul(i + 1, entry));
    }
    return sum;
}

void reset_settings(Array<int>& settings) {
    for (int i = 0; i < kSettingsCount; ++i) settings[i] = 0;
    settings[kSetSoundMode] = 1;
}

// Which blocks of a state string were present with a matching checksum.
struct StoredBlocks {
    bool settings = false;
    bool badges = false;
    bool tables[kTablesRead] = {};
    bool totals = false;
    bool entries = false;
};

// The tables as a state string holds them: the scores with the spare entries' totals, and the
// initials and level beside each table entry.
struct Tables {
    Array<int>& scores;
    Array<int>& initials;
    Array<int>& levels;
    int& lastInitials;
};

// Reads a state string's blocks into the three tables. A block with a wrong checksum resets its
// part of the tables, a missing block leaves it as it was. `report` prints what was loaded.
StoredBlocks read_state(const String& state, Array<int>& settings, Array<bool>& badges, const Tables& tables,
                        bool report) {
    Array<int>& scores = tables.scores;
    StoredBlocks found;
    auto say = [report](const char* line) {
        if (report) kvPrint(String(line));
    };
    Array<String> fields = state.Split(String("|"));
    const int count = fields.Length();

    int badgeStart = 0;
    if (count >= kSettingsCount) {
        for (int i = 0; i < kSettingsCount; ++i) settings[i] = fields[i].ToInt();
        // A block cut off right before its checksum counts as damaged, not as a read past the end.
        found.settings = count > kSettingsCount && settings_checksum(settings) == fields[kSettingsCount].ToInt();
        say(found.settings ? "Settings Loaded" : "Settings Checksum Invalid");
        if (!found.settings) reset_settings(settings);
        badgeStart = kSettingsCount + 1;
    }

    int scoreStart = badgeStart;
    const int badgeChecksum = badgeStart + kBadgeWords;
    if (count > badgeChecksum) {
        int sum = 0;
        for (int b = 0; b < kBadgeWords; ++b) {
            uint32_t word = static_cast<uint32_t>(fields[badgeStart + b].ToInt());
            for (int j = 0; j < kBadgesPerWord; ++j) badges[kBadgesPerWord * b + j] = (word >> j) & 1u;
            sum = wrap_add(sum, static_cast<int>(word));
        }
        found.badges = sum == fields[badgeChecksum].ToInt();
        say(found.badges ? "Badges Loaded" : "Badge Checksum Invalid");
        if (!found.badges) {
            for (int i = 0; i < kBadgeCount; ++i) badges[i] = false;
        }
        scoreStart = badgeStart + kBadgeWords + 1;
    }

    int tablesRead = 0;
    for (int t = 0; t < kTablesRead; ++t) {
        if (count <= scoreStart + 20) continue;
        ++tablesRead;
        for (int j = 0; j < kScoreTableSize; ++j) {
            scores[kScoreTableSize * t + j] = fields[scoreStart + 2 * j].ToInt();
            scores[kRecentBase + kScoreTableSize * t + j] = fields[scoreStart + 2 * j + 1].ToInt();
        }
        found.tables[t] = table_checksum(scores, t) == fields[scoreStart + 20].ToInt();
        if (!found.tables[t]) {
            for (int j = 0; j < kScoreTableSize; ++j) {
                scores[kScoreTableSize * t + j] = scores[kRecentBase + kScoreTableSize * t + j] = 0;
            }
        }
        scoreStart += 21;
    }
    say("Highscores Loaded");

    const int totalsStart = scoreStart + 21 * (kTablesWritten - kTablesRead);
    const int totalsChecksum = totalsStart + kTotalsEnd - kTotalsFirst;
    if (tablesRead == kTablesRead && count > totalsChecksum) {
        for (int i = kTotalsFirst; i < kTotalsEnd; ++i) scores[i] = fields[totalsStart + i - kTotalsFirst].ToInt();
        found.totals = totals_checksum(scores) == fields[totalsChecksum].ToInt();
        if (!found.totals) {
            for (int i = kTotalsFirst; i < kTotalsEnd; ++i) scores[i] = 0;
        }
    }

    const int entriesStart = totalsChecksum + 1;
    const int entriesChecksum = entriesStart + 2 * kTableEntries + 1;
    if (tablesRead == kTablesRead && count > entriesChecksum) {
        for (int i = 0; i < kTableEntries; ++i) {
            tables.initials[i] = fields[entriesStart + 2 * i].ToInt();
            tables.levels[i] = fields[entriesStart + 2 * i + 1].ToInt();
        }
        tables.lastInitials = fields[entriesStart + 2 * kTableEntries].ToInt();
        found.entries = entries_checksum(scores, tables.initials, tables.levels, tables.lastInitials) ==
                        fields[entriesChecksum].ToInt();
        // A summed block can still be hand-made: what is no name or no level counts as none.
        for (int i = 0; i < kTableEntries; ++i) {
            if (!found.entries || !initials_valid(tables.initials[i])) tables.initials[i] = 0;
            if (!found.entries || tables.levels[i] < 0 || tables.levels[i] > kHighestLevel) tables.levels[i] = 0;
        }
        if (!found.entries || !initials_valid(tables.lastInitials)) tables.lastInitials = 0;
    }
    return found;
}

// One table entry: a score with the initials and the level reached beside it.
struct Entry {
    int score = 0;
    int initials = 0;
    int level = 0;
    bool operator==(const Entry&) const = default;
};

Entry entry_at(const Tables& t, int i) { return {t.scores[i], t.initials[i], t.levels[i]}; }
void put_entry(const Tables& t, int i, const Entry& e) {
    t.scores[i] = e.score;
    t.initials[i] = e.initials;
    t.levels[i] = e.level;
}

// A state from a version that kept no initials holds this copy's entries without them: each of
// its scores takes the initials and level of an entry of this copy with that score, so the merge
// sees one entry rather than two.
void adopt_entries(const Tables& stored, const Tables& mine, int from, int length) {
    bool used[kScoreTableSize] = {};
    for (int j = from; j < from + length; ++j) {
        if (stored.scores[j] <= 0) continue;
        for (int k = 0; k < length; ++k) {
            if (used[k] || mine.scores[from + k] != stored.scores[j]) continue;
            used[k] = true;
            stored.initials[j] = mine.initials[from + k];
            stored.levels[j] = mine.levels[from + k];
            break;
        }
    }
}

// How often `entry` stands in the first `length` entries from `from`.
int occurrences(const Tables& table, int from, int length, const Entry& entry) {
    int n = 0;
    for (int j = from; j < from + length; ++j) n += entry_at(table, j) == entry ? 1 : 0;
    return n;
}

// One difficulty's top ten after a merge: every entry either copy already had, as often as the
// copy that has it more often (both copies hold what was stored before them), and the games this
// copy has entered since its last save on top; the best ten, highest first, empty slots 0. Equal
// scores keep the stored entry first, so a new game goes below an older one it only equals.
void merge_top_table(const Tables& mine, const Tables& stored, int top, int recent, int unsaved) {
    // At most ten entries of each table and ten new games.
    Entry merged[3 * kScoreTableSize] = {};
    int length = 0;
    auto consider = [&](const Entry& entry) {
        if (entry.score <= 0 || std::find(merged, merged + length, entry) != merged + length) return;
        int newGames = occurrences(mine, recent, unsaved, entry);
        int mineBefore = occurrences(mine, top, kScoreTableSize, entry) - newGames;
        int times = std::max(std::max(mineBefore, 0), occurrences(stored, top, kScoreTableSize, entry)) + newGames;
        for (int k = 0; k < times && length < static_cast<int>(std::size(merged)); ++k) merged[length++] = entry;
    };
    for (int j = 0; j < kScoreTableSize; ++j) consider(entry_at(stored, top + j));
    for (int j = 0; j < kScoreTableSize; ++j) consider(entry_at(mine, top + j));
    for (int j = 0; j < unsaved; ++j) consider(entry_at(mine, recent + j));
    std::stable_sort(merged, merged + length, [](const Entry& a, const Entry& b) { return a.score > b.score; });
    for (int j = 0; j < kScoreTableSize; ++j) put_entry(mine, top + j, j < length ? merged[j] : Entry());
}

}  // namespace

void c_MyApp::MergeStoredState() {
    Array<int> settings(kSettingsCount);
    Array<bool> badges(kBadgeCount);
    Array<int> storedScores(kScoresCount), storedInitials(kTableEntries), storedLevels(kTableEntries);
    int storedLast = 0;
    const Tables stored{storedScores, storedInitials, storedLevels, storedLast};
    const Tables mine{m_scores, m_initials, m_levels, m_lastInitials};
    StoredBlocks found = read_state(kv_app_LoadState(), settings, badges, stored, false);
    if (found.badges) {
        for (int i = 0; i < kBadgeCount; ++i) m_badgeFlags[i] = m_badgeFlags[i] || badges[i];
    }
    for (int t = 0; t < kTablesRead; ++t) {
        if (!found.tables[t]) continue;
        const int top = kScoreTableSize * t;
        std::copy(&storedScores[top], &storedScores[top] + kScoreTableSize, &m_filedTop[top]);
        const int recent = kRecentBase + top;
        const int unsaved = std::min(m_unsavedGames[t], kScoreTableSize);
        if (!found.entries) {
            adopt_entries(stored, mine, top, kScoreTableSize);
            adopt_entries(stored, mine, recent, kScoreTableSize);
        }
        merge_top_table(mine, stored, top, recent, unsaved);
        // The newest games are this copy's unsaved ones; the stored list follows them.
        for (int j = unsaved; j < kScoreTableSize; ++j) put_entry(mine, recent + j, entry_at(stored, recent + j - unsaved));
    }
    if (found.totals) {
        for (int i = kTotalsFirst; i < kTotalsEnd; ++i) m_scores[i] = std::max(m_scores[i], storedScores[i]);
    }
    if (m_lastInitials == 0) m_lastInitials = storedLast;
}

// Another copy of the game may have saved since this one loaded: what it stored is merged in
// first, so neither copy's scores, badges or totals are lost to the other's save.
int c_MyApp::p_Save() {
    MergeStoredState();
    String text;
    auto field = [&text](int value) { text += String(value) + String("|"); };
    for (int i = 0; i < kSettingsCount; ++i) field(m_settings[i]);
    field(settings_checksum(m_settings));
    int badgeSum = 0;
    for (int b = 0; b < kBadgeWords; ++b) {
        field(badge_word(m_badgeFlags, b));
        badgeSum = wrap_add(badgeSum, badge_word(m_badgeFlags, b));
    }
    field(badgeSum);
    for (int t = 0; t < kTablesWritten; ++t) {
        for (int j = 0; j < kScoreTableSize; ++j) {
            field(m_scores[kScoreTableSize * t + j]);
            field(m_scores[kRecentBase + kScoreTableSize * t + j]);
        }
        field(table_checksum(m_scores, t));
    }
    for (int i = kTotalsFirst; i < kTotalsEnd; ++i) field(m_scores[i]);
    field(totals_checksum(m_scores));
    for (int i = 0; i < kTableEntries; ++i) {
        field(m_initials[i]);
        field(m_levels[i]);
    }
    field(m_lastInitials);
    field(entries_checksum(m_scores, m_initials, m_levels, m_lastInitials));
    if (kv_Tol_DebugMode == 1) kvPrint(text);
    // A failed save leaves the games unsaved, so the next save still puts them in front. The kept
    // runs stay filed as the stored tables are, and the finished game's goes unkept.
    if (kv_app_SaveState(text) == 0) {
        for (int& games : m_unsavedGames) games = 0;
        FileKeptRuns();
    } else if (m_saveFailureShown == 0) {
        // The player cannot fix it mid-game, but should know that what is earned now is not kept.
        m_saveFailureShown = 1;
        m_saveFailure = kv_app_SaveFailure();
        QueueBanner(kSaveFailedBanner);
    }
    m_runToFile = 0;
    return 0;
}

int c_MyApp::p_Load() {
    String state = kv_app_LoadState();
    if (kv_Tol_DebugMode == 1) kvPrint(state);
    read_state(state, m_settings, m_badgeFlags, Tables{m_scores, m_initials, m_levels, m_lastInitials}, true);
    std::copy(&m_scores[0], &m_scores[0] + kTablesRead * kScoreTableSize, m_filedTop);

    if (m_settings[kSetPadX] < 64) m_settings[kSetPadX] = 64;
    if (m_settings[kSetPadHeight] < 64) m_settings[kSetPadHeight] = 64;
    if (m_settings[kSetPadSize] < 8) m_settings[kSetPadSize] = 10;
    if (m_settings[kSetOverscan] < kOverscanLow) m_settings[kSetOverscan] = 64;
    if (m_settings[kSetOverscan] > kOverscanHigh) m_settings[kSetOverscan] = kOverscanHigh;
    if (kv_Tol_isOuya == 1) {
        kv_Tol_overscan = static_cast<float>(m_settings[kSetOverscan]);
    } else {
        m_settings[kSetOverscan] = 1;
        kv_Tol_overscan = 0;
    }
    return 0;
}
