// Hostile gamepad mapping lines, as a player's file or environment may hold them: checking must
// never read outside the line, and a line let through to GLFW must fit GLFW's line buffer, hold
// no zero byte, and start with a GUID of 32 characters, beginning with a hex digit, and a comma.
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
    if (text.size() > 1023 || text.find(',') != 32 || !is_hex(text[0])) std::abort();
    if (text.find('\0') != std::string_view::npos) std::abort();
    return 0;
}
