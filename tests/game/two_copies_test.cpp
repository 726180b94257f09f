// Two running copies of the game on one state file, as two processes: each loads the file when it
// starts, then they record games and save in turns, each reading the file before its save and
// replacing it after, as the desktop host does. No game either copy recorded may be lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "test_host.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void replace_file(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".tmp";
    std::ofstream(temporary, std::ios::binary) << bytes;
    std::rename(temporary.c_str(), path.c_str());
}

[[noreturn]] void run_copy(const std::string& file, FILE* commands, int replies) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    host.savedState = from_utf8(read_file(file));
    c_MyApp* app = new c_MyApp;
    app->p_Load();
    int difficulty = 0, score = 0, level = 0;
    char initials[4] = {};
    while (std::fscanf(commands, "%d %d %3s %d", &difficulty, &score, initials, &level) == 4) {
        host.savedState = from_utf8(read_file(file));
        app->m_difficulty = difficulty;
        app->m_score = score;
        const int letters[3] = {initials[0] - 'A' + 1, initials[1] - 'A' + 1, initials[2] - 'A' + 1};
        app->m_gameInitials = initials_code(letters);
        app->m_vars[kVarLevel] = static_cast<float>(level);
        app->p_LoadMenu();
        replace_file(file, to_utf8(host.savedState));
        char done = 1;
        if (write(replies, &done, 1) != 1) _exit(2);
    }
    _exit(0);
}

// The test's ends of the pipes of the copies started so far: a later child closes its copies of
// them, or an earlier copy would never see its commands end.
std::vector<int> parent_ends;

// One copy of the game in a child process. It takes "difficulty score initials level" lines,
// records each game on the way back to the menu (which saves), and answers with one byte per line.
struct Copy {
    pid_t pid = -1;
    FILE* commands = nullptr;
    int replies = -1;

    void record(int difficulty, int score, const char* initials, int level) {
        std::fprintf(commands, "%d %d %s %d\n", difficulty, score, initials, level);
        std::fflush(commands);
        char done = 0;
        ASSERT_EQ(read(replies, &done, 1), 1) << "the copy answers";
    }

    int finish() {
        std::erase(parent_ends, fileno(commands));
        std::erase(parent_ends, replies);
        std::fclose(commands);
        close(replies);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

Copy start_copy(const std::string& file) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) std::abort();
    Copy copy;
    copy.pid = fork();
    if (copy.pid == 0) {
        for (int end : parent_ends) close(end);
        close(down[1]);
        close(up[0]);
        run_copy(file, fdopen(down[0], "r"), up[1]);
    }
    close(down[0]);
    close(up[1]);
    parent_ends.push_back(down[1]);
    parent_ends.push_back(up[0]);
    copy.commands = fdopen(down[1], "w");
    copy.replies = up[0];
    return copy;
}

c_MyApp* reader_of(const std::string& state) {
    HeadlessGameHost& host = HeadlessGameHost::Start();
    host.savedState = from_utf8(state);
    c_MyApp* reader = new c_MyApp;
    reader->p_Load();
    host.savedState = String();
    return reader;
}

std::vector<int> table_in(const std::string& state, int start) {
    c_MyApp* reader = reader_of(state);
    return std::vector<int>(&reader->m_scores[start], &reader->m_scores[start] + kScoreTableSize);
}

// A table's entries as "score initials level", empty slots left out.
std::vector<std::string> entries_in(const std::string& state, int start) {
    c_MyApp* reader = reader_of(state);
    std::vector<std::string> entries;
    for (int j = start; j < start + kScoreTableSize && reader->m_scores[j] > 0; ++j) {
        std::string initials;
        for (int k = 0; k < 3; ++k) initials += char('A' - 1 + initials_letter(reader->m_initials[j], k));
        entries.push_back(std::to_string(reader->m_scores[j]) + " " + initials + " " + std::to_string(reader->m_levels[j]));
    }
    return entries;
}

TEST(TwoProcesses, EachCopysGamesSurviveTheOthersSaves) {
    char folder[] = "/tmp/tolvane-two-copies-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/.tarvikstate";

    // A first copy plays one game on Normal and quits.
    Copy earlier = start_copy(file);
    earlier.record(2, 900, "ERL", 5);
    ASSERT_EQ(earlier.finish(), 0);
    const std::string before = read_file(file);

    // Two copies start from that state and take turns.
    Copy first = start_copy(file);
    Copy second = start_copy(file);
    first.record(2, 700, "ONE", 3);
    second.record(2, 800, "TWO", 4);
    first.record(2, 500, "ONE", 2);
    second.record(2, 500, "TWO", 2);
    first.record(1, 250, "ONE", 1);
    second.record(3, 4000, "TWO", 9);
    ASSERT_EQ(first.finish(), 0);
    ASSERT_EQ(second.finish(), 0);
    const std::string after = read_file(file);
    std::printf("state before the two copies:\n%s\nstate after:\n%s\n", before.c_str(), after.c_str());

    using Ten = std::vector<int>;
    EXPECT_EQ(table_in(after, 10), (Ten{900, 800, 700, 500, 500, 0, 0, 0, 0, 0})) << "Normal's top ten";
    EXPECT_EQ(table_in(after, 40), (Ten{500, 500, 800, 700, 900, 0, 0, 0, 0, 0})) << "Normal's recent games, newest first";
    EXPECT_EQ(table_in(after, 0)[0], 250) << "Easy";
    EXPECT_EQ(table_in(after, 20)[0], 4000) << "Hard";
    using Entries = std::vector<std::string>;
    EXPECT_EQ(entries_in(after, 10), (Entries{"900 ERL 5", "800 TWO 4", "700 ONE 3", "500 ONE 2", "500 TWO 2"}))
        << "each score with its initials and level";
    EXPECT_EQ(entries_in(after, 20), (Entries{"4000 TWO 9"}));

    std::remove(file.c_str());
    rmdir(folder);
}

}  // namespace
