// A location is recognised by its first ":/" being where the first "/" is (so "tarvik://x"
// and "C:/x" qualify but "a/b:/c" does not), or by a leading "./" or "/". A data folder counts
// only when it holds the game's font, which every screen needs from the first frame on.
#include "host/data_path.h"

#include <unistd.h>

#include <filesystem>

#include "platform/executable_path.h"

namespace {

const char kDataWitness[] = "/fonts/shadow_editundo.png";

}  // namespace

String kv_data_FixDataPath(String path) {
    int colon = path.Find(String(":/"));
    if (colon != -1 && path.Find(String("/")) == colon + 1) return path;
    if (path.StartsWith(String("./")) || path.StartsWith(String("/"))) return path;
    return String("tarvik://data/") + path;
}

std::array<std::string, 2> data_folder_candidates(const std::string& program_folder) {
    namespace fs = std::filesystem;
    fs::path folder(program_folder);
    return {(folder / "data").lexically_normal().string(),
            (folder / ".." / "share" / "games" / "tolvane").lexically_normal().string()};
}

std::string find_data_folder(const std::string& program_folder) {
    for (const std::string& candidate : data_folder_candidates(program_folder)) {
        if (access((candidate + kDataWitness).c_str(), R_OK) == 0) return candidate;
    }
    return std::string();
}

bool data_folder_present(FILE* report) {
    std::string program_folder = std::filesystem::path(executable_path()).parent_path().string();
    if (!find_data_folder(program_folder).empty()) return true;
    std::array<std::string, 2> tried = data_folder_candidates(program_folder);
    std::fprintf(report, "tolvane: the game data is missing; looked in %s and %s\n", tried[0].c_str(),
                 tried[1].c_str());
    return false;
}
