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
constexpr int kMaxIndex = 255;
constexpr int kMaxHat = 15;

// The gamepad's elements; other names in a line (a checksum, hints, extra paddles) are kept
// for other readers and ignored by GLFW.
constexpr std::string_view kElements[] = {
    "a", "b", "x", "y", "back", "start", "guide", "leftshoulder", "rightshoulder", "leftstick", "rightstick",
    "dpup", "dpright", "dpdown", "dpleft", "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Reads the decimal number at the front of `text` and removes it; -1 when there is none or it
// exceeds `limit`.
int take_number(std::string_view& text, int limit) {
    if (text.empty() || !is_digit(text.front())) return -1;
    int value = 0;
    while (!text.empty() && is_digit(text.front())) {
        value = value * 10 + (text.front() - '0');
        if (value > limit) return -1;
        text.remove_prefix(1);
    }
    return value;
}

// A joystick element: an optional half-axis sign, then an axis "a3" (optionally inverted,
// "a3~"), a button "b7", or a hat direction "h0.4" whose bit is one of 1, 2, 4 and 8.
bool valid_element(std::string_view value) {
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) value.remove_prefix(1);
    if (value.empty()) return false;
    const char kind = value.front();
    value.remove_prefix(1);
    if (kind == 'a') {
        if (take_number(value, kMaxIndex) < 0) return false;
        return value.empty() || value == "~";
    }
    if (kind == 'b') return take_number(value, kMaxIndex) >= 0 && value.empty();
    if (kind != 'h' || take_number(value, kMaxHat) < 0 || value.empty() || value.front() != '.') return false;
    value.remove_prefix(1);
    const int bit = take_number(value, 8);
    return value.empty() && (bit == 1 || bit == 2 || bit == 4 || bit == 8);
}

bool is_element_name(std::string_view key) {
    for (std::string_view name : kElements) {
        if (key == name) return true;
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

MappingLine check_mapping_line(std::string_view line, const char** why) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return MappingLine::kNotForUs;
    if (line.size() > kMaxLine) return malformed(why, "is longer than 1023 characters");
    for (char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return malformed(why, "holds a control character");
    }
    if (line.size() <= kGuidLength || line[kGuidLength] != ',') {
        return malformed(why, "does not start with a 32-digit pad id and a comma");
    }
    for (size_t i = 0; i < kGuidLength; ++i) {
        if (!is_hex(line[i])) return malformed(why, "does not start with a 32-digit pad id and a comma");
    }
    std::string_view rest = line.substr(kGuidLength + 1);
    const size_t nameEnd = rest.find(',');
    if (nameEnd == std::string_view::npos) return malformed(why, "has no comma after the pad's name");
    if (nameEnd > kMaxName) return malformed(why, "has a pad name longer than 127 characters");
    rest.remove_prefix(nameEnd + 1);

    bool forUs = true;
    while (!rest.empty()) {
        const size_t end = rest.find(',');
        const std::string_view field = trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (field.empty()) continue;
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0) return malformed(why, "has a field that is not name:value");
        const std::string_view key = field.substr(0, colon), value = field.substr(colon + 1);
        if (key.front() == '+' || key.front() == '-') {
            return malformed(why, "maps onto half an axis, which this version of GLFW cannot read");
        }
        if (key == "platform") {
            forUs = forUs && value == "Linux";
        } else if (is_element_name(key) && !valid_element(value)) {
            return malformed(why, "maps an element onto something that is not a0, a0~, b0 or h0.1");
        }
    }
    return forUs ? MappingLine::kMapping : MappingLine::kNotForUs;
}

int add_gamepad_mappings(std::string_view text, const char* origin, std::FILE* messages) {
    int added = 0;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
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
