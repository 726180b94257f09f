// Everything the game remembers between runs, as one string of "|"-separated numbers in four
// checksummed blocks (settings, badges, highscore tables, the badges' running totals): a
// damaged block is reset on its own while the others survive. A save merges in what another
// copy of the game stored meanwhile.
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
};

// Reads a state string's blocks into the three tables. A block with a wrong checksum resets its
// part of the tables, a missing block leaves it as it was. `report` prints what was loaded.
StoredBlocks read_state(const String& state, Array<int>& settings, Array<bool>& badges, Array<int>& scores,
                        bool report) {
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
    return found;
}

// How often `value` stands in the first `length` entries from `from`.
int occurrences(const Array<int>& table, int from, int length, int value) {
    int n = 0;
    for (int j = from; j < from + length; ++j) n += table[j] == value ? 1 : 0;
    return n;
}

// One difficulty's top ten after a merge: every score either copy already had, as often as the
// copy that has it more often (both copies hold what was stored before them), and the games this
// copy has entered since its last save on top; the best ten, highest first, empty slots 0.
void merge_top_table(Array<int>& mine, const Array<int>& stored, int top, int recent, int unsaved) {
    // At most ten scores of each table and ten new games.
    int merged[3 * kScoreTableSize] = {};
    int length = 0;
    auto consider = [&](int value) {
        if (value <= 0 || std::find(merged, merged + length, value) != merged + length) return;
        int newGames = occurrences(mine, recent, unsaved, value);
        int mineBefore = occurrences(mine, top, kScoreTableSize, value) - newGames;
        int times = std::max(std::max(mineBefore, 0), occurrences(stored, top, kScoreTableSize, value)) + newGames;
        for (int k = 0; k < times && length < static_cast<int>(std::size(merged)); ++k) merged[length++] = value;
    };
    for (int j = 0; j < kScoreTableSize; ++j) consider(mine[top + j]);
    for (int j = 0; j < kScoreTableSize; ++j) consider(stored[top + j]);
    for (int j = 0; j < unsaved; ++j) consider(mine[recent + j]);
    std::sort(merged, merged + length, std::greater<int>());
    for (int j = 0; j < kScoreTableSize; ++j) mine[top + j] = j < length ? merged[j] : 0;
}

}  // namespace

void c_MyApp::MergeStoredState() {
    Array<int> settings(kSettingsCount);
    Array<bool> badges(kBadgeCount);
    Array<int> stored(kScoresCount);
    StoredBlocks found = read_state(kv_app_LoadState(), settings, badges, stored, false);
    if (found.badges) {
        for (int i = 0; i < kBadgeCount; ++i) m_badgeFlags[i] = m_badgeFlags[i] || badges[i];
    }
    for (int t = 0; t < kTablesRead; ++t) {
        if (!found.tables[t]) continue;
        const int top = kScoreTableSize * t;
        std::copy(&stored[top], &stored[top] + kScoreTableSize, &m_filedTop[top]);
        const int recent = kRecentBase + top;
        const int unsaved = std::min(m_unsavedGames[t], kScoreTableSize);
        merge_top_table(m_scores, stored, top, recent, unsaved);
        // The newest games are this copy's unsaved ones; the stored list follows them.
        for (int j = unsaved; j < kScoreTableSize; ++j) m_scores[recent + j] = stored[recent + j - unsaved];
    }
    if (found.totals) {
        for (int i = kTotalsFirst; i < kTotalsEnd; ++i) m_scores[i] = std::max(m_scores[i], stored[i]);
    }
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
    if (kv_Tol_DebugMode == 1) kvPrint(text);
    // A failed save leaves the games unsaved, so the next save still puts them in front. The kept
    // runs stay filed as the stored tables are, and the finished game's goes unkept.
    if (kv_app_SaveState(text) == 0) {
        for (int& games : m_unsavedGames) games = 0;
        FileKeptRuns();
    }
    m_runToFile = 0;
    return 0;
}

int c_MyApp::p_Load() {
    String state = kv_app_LoadState();
    if (kv_Tol_DebugMode == 1) kvPrint(state);
    read_state(state, m_settings, m_badgeFlags, m_scores, true);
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
