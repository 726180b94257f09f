// Hostile replay files through the game's reader: whatever the bytes, reading stays inside the
// replay's buffers; a file it takes writes back to the same bytes, and its steps decode without
// reading past the data; a file it refuses leaves the replay as it was. Each input is also read
// with its closing checksum made right, so the mutations reach the checks and the decoder behind it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/replay.h"

namespace {

constexpr uint32_t kStepsDecoded = 100000;  // enough to run every entry of a fuzzed stream

void read_one(const unsigned char* data, size_t size) {
    static Replay* replay = new Replay;
    static std::vector<unsigned char> before, after;
    replay->Write(&before);
    if (replay->Read(data, size) != nullptr) {
        replay->Write(&after);
        if (after != before) std::abort();
        return;
    }
    replay->Write(&after);
    if (after.size() != size || std::memcmp(after.data(), data, size) != 0) std::abort();
    const uint32_t steps = replay->Steps() < kStepsDecoded ? replay->Steps() : kStepsDecoded;
    for (uint32_t i = 0; i < steps; ++i) replay->Next();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    read_one(data, size);
    if (size < 4) return 0;
    static std::vector<unsigned char> sealed;
    sealed.assign(data, data + size);
    const uint32_t sum = replay_file_checksum(sealed.data(), size - 4);
    for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<unsigned char>(sum >> (8 * i));
    read_one(sealed.data(), size);
    return 0;
}
