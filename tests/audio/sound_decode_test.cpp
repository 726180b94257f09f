// The sound decoders on files written here: WAVE shapes that must load with their exact
// samples, broken WAVE files that must give none without reading or allocating past their
// end, and Ogg Vorbis streams encoded on the spot, decoded whole or piece by piece.
#include "audio/sound_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/sound_fixtures.h"

namespace {

struct Decoded {
    unsigned char* data = nullptr;
    int length = -1, channels = -1, format = -1, hertz = -1;
    ~Decoded() { std::free(data); }
};

// The reader sees exactly the file's bytes in a heap block of that size, so AddressSanitizer
// catches a read one past the end.
void decode_from_memory(const Bytes& file, Decoded* out) {
    std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size() ? file.size() : 1]);
    if (!file.empty()) std::memcpy(exact.get(), file.data(), file.size());
    out->data = LoadWAVFromMemory(exact.get(), file.size(), &out->length, &out->channels, &out->format, &out->hertz);
}

using FileLoader = unsigned char* (*)(FILE*, int*, int*, int*, int*);

// A temporary file holding the bytes, to be read from its start.
FILE* file_holding(const Bytes& bytes) {
    FILE* handle = std::tmpfile();
    if (!handle) return nullptr;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), handle);
    std::rewind(handle);
    return handle;
}

void decode_from_file(FileLoader load, const Bytes& file, Decoded* out) {
    FILE* handle = file_holding(file);
    ASSERT_NE(handle, nullptr);
    out->data = load(handle, &out->length, &out->channels, &out->format, &out->hertz);
    // The decoders leave the file open for the caller.
    EXPECT_EQ(std::fclose(handle), 0);
}

Bytes counting_bytes(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

struct GoodWave {
    const char* name;
    WaveShape shape;
    size_t data_bytes;
    int want_length;
};

const GoodWave kGoodWaves[] = {
    {"8-bit mono", {.channels = 1, .bits = 8, .hertz = 11025}, 100, 100},
    {"16-bit stereo with a LIST chunk", {.channels = 2, .bits = 16, .hertz = 44100, .list_size = 26}, 4000, 1000},
    {"18-byte format chunk", {.channels = 1, .bits = 16, .hertz = 22050, .format_extra = 2}, 64, 32},
    {"odd LIST chunk with its pad byte", {.channels = 1, .bits = 8, .hertz = 8000, .list_size = 5}, 10, 10},
    {"odd format chunk with its pad byte", {.channels = 2, .bits = 8, .hertz = 8000, .format_extra = 3}, 10, 5},
    {"data cut mid-frame keeps whole frames", {.channels = 2, .bits = 16, .hertz = 22050}, 4003, 1000},
    {"24-bit loads as format 3", {.channels = 1, .bits = 24, .hertz = 48000}, 30, 10},
    {"empty data chunk", {.channels = 1, .bits = 16, .hertz = 22050}, 0, 0},
};

TEST(WaveReader, LoadsEveryWellFormedShapeWithItsExactSamples) {
    for (const GoodWave& c : kGoodWaves) {
        SCOPED_TRACE(c.name);
        Bytes data = counting_bytes(c.data_bytes);
        Bytes file = wave_file(c.shape, data);
        Decoded from_memory, from_file;
        decode_from_memory(file, &from_memory);
        decode_from_file(LoadWAV, file, &from_file);
        for (Decoded* d : {&from_memory, &from_file}) {
            ASSERT_NE(d->data, nullptr);
            EXPECT_EQ(d->length, c.want_length);
            EXPECT_EQ(d->channels, c.shape.channels);
            EXPECT_EQ(d->format, c.shape.bits / 8);
            EXPECT_EQ(d->hertz, c.shape.hertz);
            size_t bytes = size_t(d->length) * d->channels * d->format;
            if (bytes) {
                EXPECT_EQ(std::memcmp(d->data, data.data(), bytes), 0);
            }
        }
    }
}

TEST(WaveReader, ReadsFromTheFilesCurrentPosition) {
    Bytes file = counting_bytes(9);
    Bytes wave = wave_file({.channels = 1, .bits = 8, .hertz = 8000}, counting_bytes(12));
    file.insert(file.end(), wave.begin(), wave.end());
    FILE* handle = std::tmpfile();
    ASSERT_NE(handle, nullptr);
    std::fwrite(file.data(), 1, file.size(), handle);
    std::fseek(handle, 9, SEEK_SET);
    Decoded d;
    d.data = LoadWAV(handle, &d.length, &d.channels, &d.format, &d.hertz);
    std::fclose(handle);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.length, 12);
}

// A plain 16-bit mono file to break in one place at a time.
Bytes plain_wave() { return wave_file({.channels = 1, .bits = 16, .hertz = 22050}, counting_bytes(40)); }

Bytes with_u32(Bytes file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    return file;
}

Bytes with_u16(Bytes file, size_t at, uint32_t value) {
    file[at] = value & 0xff;
    file[at + 1] = value >> 8 & 0xff;
    return file;
}

Bytes cut(Bytes file, size_t keep) {
    file.resize(keep);
    return file;
}

// Offsets in plain_wave(): RIFF 0, WAVE 8, "fmt " 12, its size 16, compression 20, channels 22,
// rate 24, bits 34, "data" 36, data size 40, samples 44.
struct BrokenWave {
    const char* name;
    Bytes file;
};

std::vector<BrokenWave> broken_waves() {
    Bytes plain = plain_wave();
    Bytes list_first = RiffWriter().tag("RIFF").u32(100).tag("WAVE").tag("LIST").u32(4).tag("INFO").bytes;
    Bytes tail(plain.begin() + 12, plain.end());
    list_first.insert(list_first.end(), tail.begin(), tail.end());

    Bytes huge_list = RiffWriter().tag("RIFF").u32(100).tag("WAVE").bytes;
    Bytes format_chunk(plain.begin() + 12, plain.begin() + 36);
    huge_list.insert(huge_list.end(), format_chunk.begin(), format_chunk.end());
    RiffWriter after_format;
    after_format.tag("LIST").u32(0xfffffff0).fill(8, 'x').tag("data").u32(4).fill(4, 1);
    huge_list.insert(huge_list.end(), after_format.bytes.begin(), after_format.bytes.end());

    Bytes unpadded = RiffWriter().tag("RIFF").u32(100).tag("WAVE").bytes;
    unpadded.insert(unpadded.end(), format_chunk.begin(), format_chunk.end());
    RiffWriter odd;
    odd.tag("LIST").u32(3).fill(3, 'x').tag("data").u32(4).fill(4, 1);
    unpadded.insert(unpadded.end(), odd.bytes.begin(), odd.bytes.end());

    return {
        {"empty file", {}},
        {"not RIFF", with_u32(plain, 0, 0x46464952u + 1)},
        {"not WAVE", with_u32(plain, 8, 0x45564157u + 1)},
        {"first chunk is not fmt", list_first},
        {"compressed (not PCM)", with_u16(plain, 20, 2)},
        {"zero channels", with_u16(plain, 22, 0)},
        {"zero bits per sample", with_u16(plain, 34, 0)},
        {"four bits per sample", with_u16(plain, 34, 4)},
        {"zero sample rate", with_u32(plain, 24, 0)},
        {"sample rate beyond an int", with_u32(plain, 24, 0x80000000u)},
        {"format chunk under 16 bytes", with_u32(plain, 16, 14)},
        {"format chunk larger than the file", with_u32(plain, 16, 0x7ffffff0)},
        {"data chunk larger than the file", with_u32(plain, 40, 41)},
        {"data chunk of 4 GiB", with_u32(plain, 40, 0xffffffffu)},
        {"chunk larger than the rest of the file", huge_list},
        {"odd chunk without its pad byte", unpadded},
        {"no data chunk", cut(plain, 36)},
        {"cut inside the data chunk header", cut(plain, 42)},
        {"cut inside the format chunk", cut(plain, 30)},
        {"cut inside the samples", cut(plain, 60)},
    };
}

TEST(WaveReader, RefusesBrokenFilesWithoutReadingPastThem) {
    for (const BrokenWave& c : broken_waves()) {
        SCOPED_TRACE(c.name);
        Decoded from_memory, from_file;
        decode_from_memory(c.file, &from_memory);
        decode_from_file(LoadWAV, c.file, &from_file);
        EXPECT_EQ(from_memory.data, nullptr);
        EXPECT_EQ(from_file.data, nullptr);
        // Nothing is reported for a file that did not load.
        EXPECT_EQ(from_memory.length, -1);
        EXPECT_EQ(from_file.length, -1);
    }
}

double rms16(const Decoded& d) {
    const auto* samples = reinterpret_cast<const int16_t*>(d.data);
    double sum = 0;
    int count = d.length * d.channels;
    for (int i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0;
}

TEST(OggReader, DecodesAMonoStreamToSixteenBitSamples) {
    const int frames = 11025;
    Decoded d;
    decode_from_file(LoadOGG, sine_ogg(frames, 22050, 440, 0.5f), &d);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.format, 2);
    EXPECT_EQ(d.hertz, 22050);
    EXPECT_EQ(d.length, frames);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) of full scale.
    EXPECT_NEAR(rms16(d), 0.5 / std::sqrt(2.0) * 32767, 1500);
}

TEST(OggReader, DecodesStreamsLongerThanItsFirstBlock) {
    const int frames = 22050 * 3;
    Decoded d;
    decode_from_file(LoadOGG, sine_ogg(frames, 22050, 220, 0.25f), &d);
    ASSERT_NE(d.data, nullptr);
    EXPECT_EQ(d.length, frames);
    EXPECT_NEAR(rms16(d), 0.25 / std::sqrt(2.0) * 32767, 1000);
}

// Where the comment header's vendor length sits: the first page is 58 bytes (its header, one
// lacing value, the 30-byte identification packet); the second page's payload starts with the
// packet type and "vorbis". The decoder does not check page checksums, so the patch stands.
size_t vendor_length_at(const Bytes& ogg) { return 58 + 27 + ogg[58 + 26] + 7; }
// The comment count follows the vendor string.
size_t comment_count_at(const Bytes& ogg) {
    size_t at = vendor_length_at(ogg);
    return at + 4 + (ogg[at] | ogg[at + 1] << 8 | ogg[at + 2] << 16 | size_t(ogg[at + 3]) << 24);
}

// The first codebook's entry count: the setup packet starts with its type and "vorbis", then
// the codebook count (a byte), the codebook's sync pattern (3 bytes) and dimensions (2 bytes).
size_t first_codebook_entries_at(const Bytes& ogg) {
    const unsigned char setup[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    auto at = std::search(ogg.begin(), ogg.end(), std::begin(setup), std::end(setup));
    return size_t(at - ogg.begin()) + 7 + 1 + 3 + 2;
}

TEST(OggReader, RefusesWhatIsNotOggVorbis) {
    Bytes ogg = sine_ogg(4000, 22050, 440, 0.5f);
    const size_t vendor = vendor_length_at(ogg);
    const size_t entries = first_codebook_entries_at(ogg);
    const BrokenWave cases[] = {
        {"empty file", {}},
        {"a WAVE file", plain_wave()},
        {"only the first page", cut(ogg, 58)},
        {"vendor string of 4 GiB", with_u32(ogg, vendor, 0xfffffff0u)},
        {"vendor string past its packet", with_u32(ogg, vendor, 0x00100000u)},
        {"a billion comments", with_u32(ogg, comment_count_at(ogg), 1000000000u)},
        // The byte after the 3-byte count carries on with the codebook's next fields.
        {"a codebook of 16 million entries", with_u32(ogg, entries, 0xffffffu | uint32_t(ogg[entries + 3]) << 24)},
    };
    for (const BrokenWave& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        decode_from_file(LoadOGG, c.file, &d);
        EXPECT_EQ(d.data, nullptr);
    }
}

// Music decodes a buffer's worth at a time and loops by rewinding: pieces of any size must add
// up to the whole decode, and a rewind must give the first samples again.
TEST(OggStream, PiecesOfAnySizeAddUpToTheWholeTuneAndRewindRepeatsItsStart) {
    const Bytes ogg = sine_ogg(22050, 22050, 330, 0.5f);
    Decoded whole;
    decode_from_file(LoadOGG, ogg, &whole);
    ASSERT_NE(whole.data, nullptr);
    const auto* want = reinterpret_cast<const short*>(whole.data);
    for (int piece : {1, 333, 4096, 8192, 30000}) {
        SCOPED_TRACE(piece);
        FILE* file = file_holding(ogg);
        ASSERT_NE(file, nullptr);
        VorbisStream stream;
        ASSERT_TRUE(stream.open(file));
        EXPECT_EQ(std::fclose(file), 0) << "the stream keeps the bytes, not the file";
        EXPECT_EQ(stream.channels(), 1);
        EXPECT_EQ(stream.hertz(), 22050);
        EXPECT_GT(stream.held_bytes(), ogg.size());

        std::vector<short> got(size_t(whole.length + piece));
        int total = 0;
        for (int frames; (frames = stream.read(got.data() + total, piece)) > 0;) total += frames;
        EXPECT_EQ(total, whole.length);
        EXPECT_TRUE(std::equal(want, want + whole.length, got.begin()));

        ASSERT_TRUE(stream.rewind());
        const int first = stream.read(got.data(), piece);
        EXPECT_EQ(first, std::min(piece, whole.length));
        EXPECT_TRUE(std::equal(want, want + first, got.begin()));
        stream.close();
        EXPECT_EQ(stream.held_bytes(), 0u);
    }
}

}  // namespace
