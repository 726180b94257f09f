// A location is recognised by its first ":/" being where the first "/" is (so "tarvik://x"
// and "C:/x" qualify but "a/b:/c" does not), or by a leading "./" or "/". A data folder counts
// only when it holds the game's font, which every screen needs from the first frame on.
#include "host/data_path.h"

#include <filesystem>

#include "platform/executable_path.h"
#include "platform/files.h"

namespace {

const char kDataWitness[] = "/fonts/shadow_editundo.png";

// Paths are UTF-8 throughout the program; the library's own narrow form is the system's code page
// on Windows, so every conversion names UTF-8.
std::filesystem::path from_utf8_path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string to_utf8_path(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

String kv_data_FixDataPath(String path) {
    int colon = path.Find(String(":/"));
    if (colon != -1 && path.Find(String("/")) == colon + 1) return path;
    if (path.StartsWith(String("./")) || path.StartsWith(String("/"))) return path;
    return String("tarvik://data/") + path;
}

std::array<std::string, 2> data_folder_candidates(const std::string& program_folder) {
    std::filesystem::path folder = from_utf8_path(program_folder);
    return {to_utf8_path((folder / "data").lexically_normal()),
            to_utf8_path((folder / ".." / "share" / "games" / "tolvane").lexically_normal())};
}

std::string find_data_folder(const std::string& program_folder) {
    for (const std::string& candidate : data_folder_candidates(program_folder)) {
        if (file_readable((candidate + kDataWitness).c_str())) return candidate;
    }
    return std::string();
}

bool data_folder_present(FILE* report) {
    std::string program_folder = executable_folder();
    if (!find_data_folder(program_folder).empty()) return true;
    std::array<std::string, 2> tried = data_folder_candidates(program_folder);
    std::fprintf(report, "tolvane: the game data is missing; looked in %s and %s\n", tried[0].c_str(),
                 tried[1].c_str());
    return false;
}
