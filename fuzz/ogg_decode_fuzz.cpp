// Hostile Ogg Vorbis files through the sound loader's Vorbis reader: anything must give
// samples or none without a fault, and samples that come back must be 16-bit, of a sane
// channel count and rate, and readable to the last byte the loader says it decoded. Then the
// same bytes as music: read in pieces, rewound, and the first piece must come back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sound_decode.h"

namespace {

constexpr int kPieceSamples = 4096;

void stream_as_music(FILE* file) {
    VorbisStream stream;
    if (!stream.open(file)) return;
    static short first[kPieceSamples], piece[kPieceSamples];
    const int frames = kPieceSamples / stream.channels();
    if (frames == 0) return;
    const int first_frames = stream.read(first, frames);
    // Through to the end, as a tune played once, then back to its start, as a loop goes on.
    for (int got = first_frames; got == frames;) got = stream.read(piece, frames);
    if (!stream.rewind()) return;
    const int again = stream.read(piece, frames);
    const size_t bytes = size_t(first_frames) * size_t(stream.channels()) * sizeof(short);
    if (again != first_frames || std::memcmp(first, piece, bytes) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // a memory stream cannot be empty; an empty file is a plain miss
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) std::abort();
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* samples = LoadOGG(file, &length, &channels, &format, &hertz);
    if (!samples) {
        std::fclose(file);
        return 0;
    }
    if (format != 2 || channels < 1 || channels > 255 || length < 0 || hertz < 0) std::abort();
    size_t bytes = size_t(length) * size_t(channels) * size_t(format);
    if (bytes > 0) {
        volatile unsigned sum = 0;
        sum = sum + samples[0] + samples[bytes - 1];
    }
    std::free(samples);
    std::rewind(file);
    stream_as_music(file);
    std::fclose(file);
    return 0;
}
