// Hostile saved-state files through the host's state loading: whatever bytes the file holds,
// loading must not fault, and the loaded state must come back unchanged after a save and a
// second load (a leading U+FEFF excepted: it reads back as a byte-order mark).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/game.h"
#include "support/scratch.h"

namespace {

// The state file lives in the working directory, so each input runs in a folder of our own;
// the fuzzer's working directory comes back after it, since the fuzzer's paths are relative.
const std::string& scratch_folder() {
    static const std::string path = make_scratch_folder("tolvane-state-fuzz");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KvGame& host = *new KvGame;  // never destroyed: exit needs no order among statics
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(scratch_folder());
    FILE* file = std::fopen(".tarvikstate", "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    String state = host.LoadState();
    if (host.SaveState(state) != 0) std::abort();
    String again = host.LoadState();
    bool leading_bom = state.Length() > 0 && state[0] == 0xFEFF;
    if (!leading_bom && again != state) std::abort();
    std::filesystem::current_path(home);
    return 0;
}
