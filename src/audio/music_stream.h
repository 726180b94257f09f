// The music channel's stream: an Ogg Vorbis tune decoded a buffer at a time into a fixed ring
// of OpenAL buffers queued on the music source, one refill per update, so a tune costs a few
// buffers of samples instead of all of them and starting one decodes a single buffer.
#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdio>

#include "audio/sound_decode.h"

// A failed query (no context, no source) reads as stopped, so nothing waits on a source that
// is gone.
ALint source_state(ALuint source);

class MusicStream {
public:
    // Four buffers of 8192 frames hold 0.74 s of a 44.1 kHz tune: one refill per update keeps
    // far ahead of the source, and a load frame of half a second does not run it dry.
    static constexpr int kBuffers = 4;
    static constexpr int kBufferFrames = 8192;
    static constexpr int kMaxChannels = 2;

    // The ring lives as long as the device's context: made once when the device opens and
    // deleted when it closes, so no tune allocates OpenAL buffers. Without a context the ring
    // stays empty and nothing ever starts.
    void create_ring();
    void delete_ring();

    // Reads the tune from the file (which stays open) and readies its first frame. Loops at
    // its end when `loop` is set: the next buffer carries on from the tune's first frame.
    bool open(FILE* file, bool loop);
    bool is_open() const { return decoder_.is_open(); }
    int channels() const { return decoder_.channels(); }

    // Queues the tune's first buffer on the source and plays it; false when there is no source
    // or no ring to play on.
    bool start(ALuint source);
    // Stops the source, takes every buffer back and lets go of the tune.
    void stop(ALuint source);
    // One update's work: takes back the buffers the source has played, decodes one more if any
    // is free and the tune has more, and starts a source of a playing channel that ran dry.
    void pump(ALuint source, bool playing);
    // Plays what is queued and not yet heard (a resume by the game).
    void play(ALuint source);
    // Every frame decoded and every queued buffer heard. A source also stops whenever it runs
    // dry between two pumps; that is not the end, and the next pump restarts it.
    bool ended(ALuint source) const;

    // Decoded samples held at most: the ring's buffers inside OpenAL, each no larger than the
    // decode scratch, and the scratch.
    size_t decoded_bytes() const;
    // Those and the tune's file bytes and decoder tables: all the memory a playing tune holds.
    size_t held_bytes() const;

private:
    int queued() const { return kBuffers - free_count_; }
    // Takes back the buffers the source has played; a source that stopped is rewound, so the
    // buffers queued after it ran dry count as not yet played.
    void recycle(ALuint source);
    // Decodes the next buffer's worth into a free buffer and queues it.
    void refill(ALuint source);

    VorbisStream decoder_;
    bool loop_ = false;
    bool decoded_all_ = false;
    ALuint ring_[kBuffers] = {};
    ALuint free_[kBuffers] = {};
    int free_count_ = 0;
    short scratch_[kBufferFrames * kMaxChannels] = {};
};
