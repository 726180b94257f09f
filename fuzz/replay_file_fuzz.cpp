// Hostile replay files through the game's reader: whatever the bytes, reading stays inside the
// replay's buffers; a file it takes writes back to the same bytes, and its steps decode without
// reading past the data; a file it refuses leaves the replay as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/replay.h"

namespace {

constexpr uint32_t kStepsDecoded = 100000;  // enough to run every entry of a fuzzed stream

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Replay* replay = new Replay;
    static std::vector<unsigned char> before, after;
    replay->Write(&before);
    if (replay->Read(data, size) != nullptr) {
        replay->Write(&after);
        if (after != before) std::abort();
        return 0;
    }
    replay->Write(&after);
    if (after.size() != size || !std::equal(after.begin(), after.end(), data)) std::abort();
    const uint32_t steps = replay->Steps() < kStepsDecoded ? replay->Steps() : kStepsDecoded;
    for (uint32_t i = 0; i < steps; ++i) replay->Next();
    return 0;
}
