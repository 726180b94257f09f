// Checking and adding the player's gamepad mappings. GLFW itself drops most bad lines without
// a word, so each line is checked here first and a bad one is named to the player; whatever
// the text holds, the game starts.
#include "host/gamepad_mappings.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/user_data_folder.h"

namespace {

// GLFW copies a line into a buffer of 1024 bytes and skips longer ones unseen.
constexpr size_t kMaxLine = 1023;
constexpr size_t kGuidLength = 32;
// GLFW keeps a name of up to 127 bytes and refuses a longer one.
constexpr size_t kMaxName = 127;
// A mapping file is a few hundred kilobytes; anything far beyond that is not one.
constexpr long kMaxFileBytes = 4L << 20;
// The name GLFW's "platform:" field must start with for a line to count on this system.
constexpr std::string_view kThisPlatform = "Linux";
constexpr std::string_view kPlatformKey = "platform:";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Takes the next comma-separated field off the front of `rest`, as GLFW sees it: untrimmed.
std::string_view take_field(std::string_view& rest) {
    const size_t end = rest.find(',');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// The fields after the GUID and the name hold the platform, wherever it stands.
bool for_another_platform(std::string_view line) {
    take_field(line);
    take_field(line);
    while (!line.empty()) {
        const std::string_view field = take_field(line);
        if (field.starts_with(kPlatformKey) && !field.substr(kPlatformKey.size()).starts_with(kThisPlatform)) {
            return true;
        }
    }
    return false;
}

MappingLine malformed(const char** why, const char* reason) {
    *why = reason;
    return MappingLine::kMalformed;
}

std::string read_capped_file(const std::string& path, std::FILE* messages) {
    std::string text;
    std::FILE* file = open_file(path.c_str(), "rb");
    if (!file) return text;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
        if (static_cast<long>(text.size()) > kMaxFileBytes) {
            std::fprintf(messages, "%s: larger than %ld bytes, not read\n", path.c_str(), kMaxFileBytes);
            text.clear();
            break;
        }
    }
    std::fclose(file);
    return text;
}

}  // namespace

// GLFW drops a line for another system quietly, so that is decided before anything else. What
// it drops from a line for this one is named; element values it cannot read it leaves unmapped
// and keeps the line, so they are let through as well.
MappingLine check_mapping_line(std::string_view line, const char** why) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#' || for_another_platform(line)) return MappingLine::kNotForUs;
    if (line.size() > kMaxLine) return malformed(why, "is longer than the 1023 characters GLFW reads");
    // The line reaches GLFW as a C string, which would end at the zero byte.
    if (line.find('\0') != std::string_view::npos) return malformed(why, "holds a zero byte");
    if (!is_hex(line.front())) return malformed(why, "does not start with a GUID, so GLFW does not read it");
    if (line.find(',') != kGuidLength) return malformed(why, "has a GUID that is not 32 characters followed by a comma");
    std::string_view rest = line.substr(kGuidLength + 1);
    const size_t nameEnd = rest.find(',');
    if (nameEnd == std::string_view::npos) return malformed(why, "has no comma after the name");
    if (nameEnd > kMaxName) return malformed(why, "has a name longer than the 127 bytes GLFW keeps");
    rest.remove_prefix(nameEnd + 1);
    while (!rest.empty()) {
        const std::string_view field = take_field(rest);
        if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
            return malformed(why, "maps half an output axis (+leftx:, -lefty:), which GLFW 3.3 does not read");
        }
    }
    return MappingLine::kMapping;
}

int add_gamepad_mappings(std::string_view text, const char* origin, std::FILE* messages) {
    int added = 0;
    int number = 0;
    while (!text.empty()) {
        // A line ends where GLFW ends it, at either break; a CR LF pair is one break.
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);
        ++number;
        const char* why = nullptr;
        const MappingLine kind = check_mapping_line(line, &why);
        if (kind == MappingLine::kNotForUs) continue;
        if (kind == MappingLine::kMalformed) {
            std::fprintf(messages, "%s line %d: skipped, it %s\n", origin, number, why);
            continue;
        }
        // An error left over from earlier would otherwise be taken for this line's.
        glfwGetError(nullptr);
        glfwUpdateGamepadMappings(std::string(trimmed(line)).c_str());
        if (glfwGetError(nullptr) != GLFW_NO_ERROR) {
            std::fprintf(messages, "%s line %d: skipped, GLFW refused it\n", origin, number);
            continue;
        }
        ++added;
    }
    return added;
}

int load_gamepad_mappings(std::FILE* messages) {
    int added = 0;
    const std::string folder = user_data_folder();
    if (!folder.empty()) {
        const std::string path = folder + "/gamecontrollerdb.txt";
        added += add_gamepad_mappings(read_capped_file(path, messages), path.c_str(), messages);
    }
    if (const char* variable = std::getenv("SDL_GAMECONTROLLERCONFIG")) {
        added += add_gamepad_mappings(variable, "SDL_GAMECONTROLLERCONFIG", messages);
    }
    return added;
}
