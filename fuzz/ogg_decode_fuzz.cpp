// Hostile Ogg Vorbis files through the sound loader's Vorbis reader: anything must give
// samples or none without a fault, and samples that come back must be 16-bit, of a sane
// channel count and rate, and readable to the last byte the loader says it decoded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // a memory stream cannot be empty; an empty file is a plain miss
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) std::abort();
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* samples = LoadOGG(file, &length, &channels, &format, &hertz);
    std::fclose(file);
    if (!samples) return 0;
    if (format != 2 || channels < 1 || channels > 255 || length < 0 || hertz < 0) std::abort();
    size_t bytes = size_t(length) * size_t(channels) * size_t(format);
    if (bytes > 0) {
        volatile unsigned sum = 0;
        sum = sum + samples[0] + samples[bytes - 1];
    }
    std::free(samples);
    return 0;
}
