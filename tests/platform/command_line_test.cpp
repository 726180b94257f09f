// The command line: which arguments start the game, which answer and end, with what exit code
// and on which stream.
#include "platform/command_line.h"
#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Everything written to a stream so far.
std::string contents(FILE* stream) {
    // The same FILE is written and then read, so it is rewound before reading starts.
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    return text;
}

// -1 comes with no output, as for no arguments or "--replay" with a file. 0 is an answer and 2 a
// refusal.
struct ArgumentCase {
    std::vector<const char*> arguments;  // after the program's name
    int want_code;
    const char* want_out;  // how standard output starts; "" when nothing is written
    const char* want_err;  // how standard error starts; "" when nothing is written
};

// Only one argument, or "--replay" with its file, is accepted. With more, the first one that does
// not fit is named: "--version" after "--help", "level3" before it. A bare "--replay", "-h" and
// the empty string are all refused.
const ArgumentCase kArguments[] = {
    {{}, -1, "", ""},
    {{"--help"}, 0, "Usage: tolvane [--help | --version | --replay FILE]\n", ""},
    {{"--replay", "run.tolvane"}, -1, "", ""},
    {{"--replay"}, 2, "", "tolvane: unknown argument '--replay'\nUsage: tolvane"},
    {{"--version"}, 0, "tolvane " TOLVANE_VERSION "\n", ""},
    {{"--fullscreen"}, 2, "", "tolvane: unknown argument '--fullscreen'\nUsage: tolvane"},
    {{"-h"}, 2, "", "tolvane: unknown argument '-h'\nUsage: tolvane"},
    {{""}, 2, "", "tolvane: unknown argument ''\nUsage: tolvane"},
    {{"--help", "--version"}, 2, "", "tolvane: unknown argument '--version'\nUsage: tolvane"},
    {{"level3", "--help"}, 2, "", "tolvane: unknown argument 'level3'\nUsage: tolvane"},
};

TEST(CommandLine, AnswersHelpAndVersionAndRefusesAnythingElse) {
    for (const ArgumentCase& c : kArguments) {
        // argv is built the way main receives it: the program name first and a null terminator
        // that argc does not count.
        std::vector<char*> argv{const_cast<char*>("tolvane")};
        for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        int code = run_command_line(static_cast<int>(argv.size() - 1), argv.data(), out, err);
        std::string said = contents(out), complained = contents(err);
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(code, c.want_code) << label;
        // Compares a prefix. The max with 1 makes an empty expectation fail on any output: with
        // want "" and said "x", substr(0, 1) is "x", not "".
        EXPECT_EQ(said.substr(0, std::max<size_t>(1, std::strlen(c.want_out))), c.want_out) << label;
        EXPECT_EQ(complained.substr(0, std::max<size_t>(1, std::strlen(c.want_err))), c.want_err) << label;
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(CommandLine, UsageNamesBothOptionsAndWhereTheStateLives) {
    // Writable arrays, because argv holds char*.
    char name[] = "tolvane", help[] = "--help";
    char* argv[] = {name, help, nullptr};
    FILE* out = std::tmpfile();
    // stderr is passed as it is, since nothing is expected there.
    ASSERT_EQ(run_command_line(2, argv, out, stderr), 0);
    std::string usage = contents(out);
    EXPECT_NE(usage.find("--help"), std::string::npos);
    EXPECT_NE(usage.find("--version"), std::string::npos);
    EXPECT_NE(usage.find("--replay FILE"), std::string::npos);
    EXPECT_NE(usage.find(kUserDataFolderHint), std::string::npos);
    std::fclose(out);
}

}  // namespace

namespace {

TEST(CommandLine, NamesTheReplayToWatchOnlyWhenGivenOne) {
    char name[] = "tolvane", replay[] = "--replay", file[] = "best.tolvane";
    char* given[] = {name, replay, file, nullptr};
    char* none[] = {name, nullptr};
    // Returns the argument that follows "--replay".
    EXPECT_STREQ(replay_argument(3, given), "best.tolvane");
    EXPECT_EQ(replay_argument(1, none), nullptr);
    // With argc 2 the file lies past argc, so the result is null even though argv holds it.
    EXPECT_EQ(replay_argument(2, given), nullptr);
}

}  // namespace
