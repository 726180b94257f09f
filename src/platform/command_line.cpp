// Only the first argument decides; a second one is refused rather than ignored, so a mistyped
// option never starts the game silently.
#include "platform/command_line.h"

#include <cstring>

#include "platform/user_data_folder.h"

namespace {

// -1 cannot be an exit code the program returns here, so it marks "start the game" apart from 0
// and 2.
constexpr int kPlay = -1;
constexpr int kMisuse = 2;

const char kUsage[] =
    "Usage: tolvane [--help | --version | --replay FILE]\n"
    "Plays Tolvane, a top-down arcade action game. Without arguments the game starts.\n"
    "\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  --replay FILE  watch the run recorded in FILE, then go on to the menu\n"
    "\n"
    "The saved state lives in %s.\n";

void print_usage(FILE* stream) { std::fprintf(stream, kUsage, kUserDataFolderHint); }

}  // namespace

int run_command_line(int argc, char** argv, FILE* out, FILE* err) {
    if (argc <= 1) return kPlay;
    // The same test as in replay_argument, so both functions always agree on when a replay is
    // asked for.
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return kPlay;
    bool help = std::strcmp(argv[1], "--help") == 0;
    bool version = std::strcmp(argv[1], "--version") == 0;
    if (argc == 2 && help) {
        print_usage(out);
        return 0;
    }
    if (argc == 2 && version) {
        std::fputs("tolvane " TOLVANE_VERSION "\n", out);
        return 0;
    }
    // Names the argument that is wrong. For "--help extra" that is "extra". For "--replay" without
    // a file, or for any other first word, it is argv[1].
    const char* unknown = help || version ? argv[2] : argv[1];
    std::fprintf(err, "tolvane: unknown argument '%s'\n", unknown);
    print_usage(err);
    return kMisuse;
}

const char* replay_argument(int argc, char** argv) {
    return argc == 3 && std::strcmp(argv[1], "--replay") == 0 ? argv[2] : nullptr;
}
