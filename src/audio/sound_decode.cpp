// The WAVE reader (a bounds-checked chunk walk over the file's bytes) and the Ogg Vorbis
// stream (stb_vorbis over the file's bytes, a piece at a time: all at once for a sound, as it
// plays for music). The chunk sizes, comment lengths and codebook sizes a file declares are
// checked against the bytes it really holds before anything is allocated or read for them.
#include "audio/sound_decode.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

struct DecodedInfo {
    int length = 0;
    int channels = 0;
    int format = 0;
    int hertz = 0;
};

void publish(const DecodedInfo& info, int* length, int* channels, int* format, int* hertz) {
    *length = info.length;
    *channels = info.channels;
    *format = info.format;
    *hertz = info.hertz;
}

// A read cursor that refuses to move past the end instead of reading beyond it.
class ByteReader {
public:
    ByteReader(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t remaining() const { return size_ - at_; }
    size_t offset() const { return at_; }

    bool skip(size_t count) {
        if (count > remaining()) return false;
        at_ += count;
        return true;
    }
    bool u8(uint32_t* out) {
        if (remaining() < 1) return false;
        *out = bytes_[at_++];
        return true;
    }
    bool copy(size_t count, std::vector<unsigned char>* out) {
        if (count > remaining()) return false;
        out->insert(out->end(), bytes_ + at_, bytes_ + at_ + count);
        at_ += count;
        return true;
    }
    bool tag(char out[4]) {
        if (remaining() < 4) return false;
        std::memcpy(out, bytes_ + at_, 4);
        at_ += 4;
        return true;
    }
    bool u16(uint32_t* out) {
        if (remaining() < 2) return false;
        *out = bytes_[at_] | bytes_[at_ + 1] << 8;
        at_ += 2;
        return true;
    }
    bool u32(uint32_t* out) {
        if (remaining() < 4) return false;
        *out = uint32_t(bytes_[at_]) | uint32_t(bytes_[at_ + 1]) << 8 | uint32_t(bytes_[at_ + 2]) << 16 |
               uint32_t(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t at_ = 0;
};

bool is_tag(const char tag[4], const char* want) { return std::memcmp(tag, want, 4) == 0; }

// Chunks are padded to an even size; the pad byte is not counted in the chunk's size field.
size_t padded(uint32_t size) { return size_t(size) + (size & 1); }

// Finds the sample data of a WAVE file held in bytes: on success its offset and byte count
// (whole frames only) and the stream's shape. Refuses anything the file does not fully hold.
bool parse_wave(const unsigned char* bytes, size_t size, size_t* data_at, size_t* data_size, DecodedInfo* info) {
    ByteReader in(bytes, size);
    char tag[4];
    uint32_t riff_size, fmt_size, compression, channels, hertz, byte_rate, block_align, bits;
    if (!in.tag(tag) || !is_tag(tag, "RIFF") || !in.u32(&riff_size)) return false;
    if (!in.tag(tag) || !is_tag(tag, "WAVE")) return false;

    if (!in.tag(tag) || !is_tag(tag, "fmt ") || !in.u32(&fmt_size)) return false;
    if (fmt_size < 16 || padded(fmt_size) > in.remaining()) return false;
    in.u16(&compression);
    in.u16(&channels);
    in.u32(&hertz);
    in.u32(&byte_rate);
    in.u16(&block_align);
    in.u16(&bits);
    in.skip(padded(fmt_size) - 16);
    if (compression != 1) return false;
    int format = int(bits / 8);
    if (channels == 0 || format == 0 || hertz == 0 || hertz > INT_MAX) return false;

    for (;;) {
        uint32_t chunk_size;
        if (!in.tag(tag) || !in.u32(&chunk_size)) return false;
        if (is_tag(tag, "data")) {
            // The frame count travels as an int, so the data must fit one as well.
            if (chunk_size > in.remaining() || chunk_size > INT_MAX) return false;
            size_t frame = size_t(channels) * size_t(format);
            info->length = int(chunk_size / frame);
            info->channels = int(channels);
            info->format = format;
            info->hertz = int(hertz);
            *data_at = in.offset();
            *data_size = size_t(info->length) * frame;
            return true;
        }
        if (!in.skip(padded(chunk_size))) return false;
    }
}

// Packet `index` (from 0) of an Ogg stream, gathered across its pages; false when the bytes
// stop being pages before the packet ends. A lacing value below 255 ends a packet.
bool ogg_packet(const unsigned char* bytes, size_t size, int index, std::vector<unsigned char>* packet) {
    ByteReader in(bytes, size);
    int current = 0;
    for (;;) {
        char tag[4];
        uint32_t segments;
        // After the capture pattern: version, flags, position, serial, sequence and checksum.
        if (!in.tag(tag) || !is_tag(tag, "OggS") || !in.skip(22) || !in.u8(&segments)) return false;
        ByteReader lacing(bytes + in.offset(), segments);
        if (!in.skip(segments)) return false;
        for (uint32_t i = 0; i < segments; ++i) {
            uint32_t length;
            if (!lacing.u8(&length)) return false;
            bool ok = current == index ? in.copy(length, packet) : in.skip(length);
            if (!ok) return false;
            if (length < 255 && current++ == index) return true;
        }
    }
}

// The decoder allocates, and then reads byte by byte, whatever string lengths the comment
// header states: a 4 GiB promise in a 200-byte file. Every length must fit inside the packet.
bool comment_lengths_fit(const unsigned char* bytes, size_t size) {
    std::vector<unsigned char> packet;
    if (!ogg_packet(bytes, size, 1, &packet)) return false;
    ByteReader in(packet.data(), packet.size());
    uint32_t length, count;
    // The packet type and "vorbis", the vendor's string, then the count and the comments.
    if (!in.skip(7) || !in.u32(&length) || !in.skip(length) || !in.u32(&count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.u32(&length) || !in.skip(length)) return false;
    }
    return true;
}

// Vorbis packs its setup header in bits, least significant first.
class BitReader {
public:
    // A start beyond the bytes leaves nothing to read.
    BitReader(const std::vector<unsigned char>& bytes, size_t from_byte)
        : bytes_(bytes), at_(8 * uint64_t(from_byte < bytes.size() ? from_byte : bytes.size())) {}

    uint64_t remaining() const { return 8 * uint64_t(bytes_.size()) - at_; }
    bool read(int count, uint32_t* out) {
        if (uint64_t(count) > remaining()) return false;
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++at_) value |= uint32_t(bytes_[at_ / 8] >> (at_ % 8) & 1) << i;
        *out = value;
        return true;
    }
    bool skip(uint64_t count) {
        if (count > remaining()) return false;
        at_ += count;
        return true;
    }

private:
    const std::vector<unsigned char>& bytes_;
    uint64_t at_;
};

int bit_count(uint32_t value) {
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

// The largest r with r to the power `dimensions` at most `entries`.
uint64_t lookup1_values(uint32_t entries, uint32_t dimensions) {
    auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        for (uint32_t i = 0; i < dimensions && power <= entries; ++i) power *= r;
        return power <= entries;
    };
    if (dimensions == 0) return 0;
    uint64_t r = uint64_t(std::pow(double(entries), 1.0 / dimensions));
    while (r > 0 && !fits(r)) --r;
    while (fits(r + 1)) ++r;
    return r;
}

// The decoder fills a codebook entry by entry and value by value, reading on past the end
// of its packet as if zeros followed: a setup header that claims 16 million entries in a few
// bytes costs it seconds. Every codebook must fit in the bits its packet really holds. Where
// a codebook is malformed the walk stops and leaves the refusal to the decoder.
bool codebooks_fit(const unsigned char* bytes, size_t size) {
    std::vector<unsigned char> packet;
    if (!ogg_packet(bytes, size, 2, &packet)) return false;
    BitReader in(packet, 7);  // after the packet type and "vorbis"
    uint32_t books;
    if (!in.read(8, &books)) return false;
    for (uint32_t book = 0; book <= books; ++book) {
        uint32_t sync, dimensions, entries, ordered;
        if (!in.read(24, &sync) || !in.read(16, &dimensions) || !in.read(24, &entries) || !in.read(1, &ordered)) {
            return false;
        }
        if (sync != 0x564342) return true;
        if (ordered) {
            uint32_t length, count;
            if (!in.read(5, &length)) return false;
            for (uint32_t entry = 0; entry < entries; entry += count, ++length) {
                if (!in.read(bit_count(entries - entry), &count)) return false;
                if (length >= 31 || count > entries - entry) return true;
            }
        } else {
            uint32_t sparse, present = 1, length;
            if (!in.read(1, &sparse)) return false;
            if (uint64_t(entries) * (sparse ? 1 : 5) > in.remaining()) return false;
            for (uint32_t entry = 0; entry < entries; ++entry) {
                if ((sparse && !in.read(1, &present)) || (present && !in.read(5, &length))) return false;
            }
        }
        uint32_t lookup, minimum, delta, value_bits, sequence;
        if (!in.read(4, &lookup)) return false;
        if (lookup == 0) continue;
        if (lookup > 2) return true;
        if (!in.read(32, &minimum) || !in.read(32, &delta) || !in.read(4, &value_bits) || !in.read(1, &sequence)) {
            return false;
        }
        uint64_t values = lookup == 1 ? lookup1_values(entries, dimensions) : uint64_t(entries) * dimensions;
        if (!in.skip(values * (value_bits + 1))) return false;
    }
    return true;
}

// An empty data chunk still loads; malloc(0) may give null, which would read as a failure.
unsigned char* copy_block(const unsigned char* from, size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (block && size) std::memcpy(block, from, size);
    return block;
}

// The rest of the file, grown as bytes actually arrive, so a file that lies about its sizes
// can never make us allocate more than about twice what it holds.
unsigned char* read_rest(FILE* file, size_t* size) {
    size_t used = 0, room = 0;
    unsigned char* bytes = nullptr;
    for (;;) {
        if (used == room) {
            room = room ? room * 2 : 65536;
            auto* grown = static_cast<unsigned char*>(std::realloc(bytes, room));
            if (!grown) {
                std::free(bytes);
                return nullptr;
            }
            bytes = grown;
        }
        size_t got = std::fread(bytes + used, 1, room - used, file);
        used += got;
        if (got == 0) break;
    }
    if (std::ferror(file)) {
        std::free(bytes);
        return nullptr;
    }
    *size = used;
    return bytes;
}

}  // namespace

unsigned char* LoadWAVFromMemory(const unsigned char* bytes, size_t size, int* length, int* channels, int* format,
                                 int* hertz) {
    size_t data_at, data_size;
    DecodedInfo info;
    if (!parse_wave(bytes, size, &data_at, &data_size, &info)) return nullptr;
    unsigned char* block = copy_block(bytes + data_at, data_size);
    if (block) publish(info, length, channels, format, hertz);
    return block;
}

unsigned char* LoadWAV(FILE* file, int* length, int* channels, int* format, int* hertz) {
    size_t size;
    unsigned char* bytes = read_rest(file, &size);
    if (!bytes) return nullptr;
    unsigned char* block = LoadWAVFromMemory(bytes, size, length, channels, format, hertz);
    std::free(bytes);
    return block;
}

VorbisStream::~VorbisStream() { close(); }

bool VorbisStream::open(FILE* file) {
    close();
    size_t size;
    unsigned char* bytes = read_rest(file, &size);
    if (!bytes) return false;
    int error = 0;
    stb_vorbis* vorbis = size <= INT_MAX && comment_lengths_fit(bytes, size) && codebooks_fit(bytes, size)
                             ? stb_vorbis_open_memory(bytes, int(size), &error, nullptr)
                             : nullptr;
    stb_vorbis_info stream = vorbis ? stb_vorbis_get_info(vorbis) : stb_vorbis_info{};
    // The rate travels as an int, and a stream of no (or a negative) rate cannot be played.
    if (!vorbis || stream.channels <= 0 || stream.sample_rate == 0 || stream.sample_rate > unsigned(INT_MAX)) {
        if (vorbis) stb_vorbis_close(vorbis);
        std::free(bytes);
        return false;
    }
    bytes_ = bytes;
    size_ = size;
    vorbis_ = vorbis;
    channels_ = stream.channels;
    hertz_ = int(stream.sample_rate);
    return true;
}

void VorbisStream::close() {
    if (vorbis_) stb_vorbis_close(vorbis_);
    std::free(bytes_);
    vorbis_ = nullptr;
    bytes_ = nullptr;
    size_ = 0;
    channels_ = hertz_ = 0;
}

int VorbisStream::read(short* out, int frames) {
    if (!vorbis_ || frames <= 0) return 0;
    return stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, out, frames * channels_);
}

bool VorbisStream::rewind() { return vorbis_ && stb_vorbis_seek_start(vorbis_); }

size_t VorbisStream::held_bytes() const {
    if (!vorbis_) return 0;
    // The decoder's tables come from malloc as it opens and do not grow while it decodes.
    return size_ + stb_vorbis_get_info(vorbis_).setup_memory_required;
}

// Read into a doubling block, a step at a time, until the stream gives less than was asked.
unsigned char* LoadOGG(FILE* file, int* length, int* channels, int* format, int* hertz) {
    VorbisStream stream;
    if (!stream.open(file)) return nullptr;
    const size_t c = size_t(stream.channels());
    const size_t step = c * 4096;
    size_t room = step, used = 0;
    short* samples = static_cast<short*>(std::malloc(room * sizeof(short)));
    bool ok = samples != nullptr;
    while (ok) {
        if (used + step > room) {
            // Sizes travel as ints (frame counts, byte counts for OpenAL): stop well short.
            ok = room <= INT_MAX / 4;
            if (!ok) break;
            room *= 2;
            auto* grown = static_cast<short*>(std::realloc(samples, room * sizeof(short)));
            ok = grown != nullptr;
            if (!ok) break;
            samples = grown;
        }
        const int wanted = int((room - used) / c);
        const int frames = stream.read(samples + used, wanted);
        used += size_t(frames) * c;
        if (frames < wanted) break;
    }
    if (!ok) {
        std::free(samples);
        return nullptr;
    }

    // Shrinking never fails in practice, but when it does the larger block is still good.
    auto* block = static_cast<short*>(std::realloc(samples, used ? used * sizeof(short) : 1));
    if (!block) block = samples;
    DecodedInfo info;
    info.length = int(used / c);
    info.channels = int(c);
    info.format = 2;
    info.hertz = stream.hertz();
    publish(info, length, channels, format, hertz);
    return reinterpret_cast<unsigned char*>(block);
}
