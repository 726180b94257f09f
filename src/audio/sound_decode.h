// Sound file decoding: RIFF WAVE with uncompressed PCM and Ogg Vorbis, each read whole into
// interleaved samples (format 1: unsigned 8-bit, 2: signed 16-bit little-endian) in a block
// from malloc that the caller frees, and Ogg Vorbis decoded piece by piece for music.
#pragma once

#include <cstddef>
#include <cstdio>

// Both decoders read from the file's current position and leave it open. On success they set
// length (sample frames), channels, format (bytes per sample) and hertz, and the block holds
// length * channels * format bytes; on any failure they return null. They do not report the
// block to the collector (no gc_ext_malloced): whoever hands it on does the counting once.
unsigned char* LoadWAV(FILE* file, int* length, int* channels, int* format, int* hertz);
unsigned char* LoadOGG(FILE* file, int* length, int* channels, int* format, int* hertz);

// The WAVE reader over bytes already in memory: the same reader LoadWAV uses once it has the
// file's bytes. Never reads outside bytes[0, size).
unsigned char* LoadWAVFromMemory(const unsigned char* bytes, size_t size, int* length, int* channels, int* format,
                                 int* hertz);

struct stb_vorbis;

// An Ogg Vorbis file decoded a piece at a time, so that music holds only the pieces about to
// be heard: the file's bytes are read once and kept (the shipped tunes compress to a fifteenth),
// checked as LoadOGG checks them, and nothing is allocated after open.
class VorbisStream {
public:
    VorbisStream() = default;
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Reads the rest of the file (which stays open) and readies its first frame; false, holding
    // nothing, when the bytes are not a stream that can be decoded. Closes any earlier stream.
    bool open(FILE* file);
    void close();
    bool is_open() const { return vorbis_ != nullptr; }
    int channels() const { return channels_; }
    int hertz() const { return hertz_; }

    // Up to `frames` frames of interleaved 16-bit samples into out, which has room for
    // frames * channels() of them; fewer only where the stream ends, and 0 from then on.
    int read(short* out, int frames);
    // Back to the first frame: the reads that follow give the very samples the first ones gave.
    bool rewind();
    // The file's bytes and the decoder's tables, all of it allocated by open.
    size_t held_bytes() const;

private:
    unsigned char* bytes_ = nullptr;
    size_t size_ = 0;
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0;
    int hertz_ = 0;
};
