// Hostile gamepad mapping lines, as a player's file or environment may hold them: checking must
// never read outside the line, and a line let through to GLFW must fit GLFW's line buffer and
// start with a 32-digit pad id and a comma, with no control character anywhere.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/gamepad_mappings.h"

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const char* why = nullptr;
    const MappingLine kind = check_mapping_line(line, &why);
    if ((kind == MappingLine::kMalformed) != (why != nullptr)) std::abort();
    if (kind != MappingLine::kMapping) return 0;
    const size_t start = line.find_first_not_of(" \t\r\n");
    const std::string_view text = line.substr(start, line.find_last_not_of(" \t\r\n") + 1 - start);
    if (text.size() > 1023 || text.size() < 33 || text[32] != ',') std::abort();
    for (size_t i = 0; i < 32; ++i) {
        if (!is_hex(text[i])) std::abort();
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') std::abort();
    }
    return 0;
}
