// The music ring: buffers move from the free list to the source's queue as they are filled and
// come back once heard. The decoder, the scratch and the ring all exist before the first pump,
// so a pump allocates nothing of its own.
#include "audio/music_stream.h"

#include <algorithm>

ALint source_state(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void MusicStream::create_ring() {
    alGetError();
    alGenBuffers(kBuffers, ring_);
    if (alGetError() != AL_NO_ERROR) std::fill(ring_, ring_ + kBuffers, 0);
    std::copy(ring_, ring_ + kBuffers, free_);
    free_count_ = kBuffers;
}

void MusicStream::delete_ring() {
    decoder_.close();
    if (ring_[0]) alDeleteBuffers(kBuffers, ring_);
    std::fill(ring_, ring_ + kBuffers, 0);
    free_count_ = 0;
}

bool MusicStream::open(FILE* file, bool loop) {
    loop_ = loop;
    decoded_all_ = false;
    return decoder_.open(file);
}

bool MusicStream::start(ALuint source) {
    if (!source || !ring_[0]) return false;
    // The source may hold a sample or an earlier tune's queue; and a looping source would replay
    // its queue rather than ask for more.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourceRewind(source);
    std::copy(ring_, ring_ + kBuffers, free_);
    free_count_ = kBuffers;
    refill(source);
    play(source);
    return true;
}

void MusicStream::stop(ALuint source) {
    if (!is_open()) return;
    if (source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    std::copy(ring_, ring_ + kBuffers, free_);
    free_count_ = kBuffers;
    decoder_.close();
}

void MusicStream::pump(ALuint source, bool playing) {
    if (!is_open() || !source) return;
    recycle(source);
    if (free_count_ > 0 && !decoded_all_) refill(source);
    if (playing && queued() > 0 && source_state(source) == AL_INITIAL) alSourcePlay(source);
}

void MusicStream::play(ALuint source) {
    recycle(source);
    if (queued() > 0) alSourcePlay(source);
}

bool MusicStream::ended(ALuint source) const {
    return is_open() && decoded_all_ && (queued() == 0 || source_state(source) == AL_STOPPED);
}

size_t MusicStream::decoded_bytes() const { return (kBuffers + 1) * sizeof scratch_; }

size_t MusicStream::held_bytes() const { return decoded_bytes() + decoder_.held_bytes(); }

void MusicStream::recycle(ALuint source) {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    played = std::min(played, ALint(queued()));
    if (played > 0) {
        alSourceUnqueueBuffers(source, played, free_ + free_count_);
        free_count_ += played;
    }
    // A stopped source counts its whole queue as played, even a buffer queued after it stopped;
    // a rewound one counts none, and plays the queue from its head.
    if (source_state(source) == AL_STOPPED) alSourceRewind(source);
}

void MusicStream::refill(ALuint source) {
    const int channels = decoder_.channels();
    int filled = 0;
    for (bool rewound = false; filled < kBufferFrames;) {
        const int got = decoder_.read(scratch_ + filled * channels, kBufferFrames - filled);
        filled += got;
        if (filled == kBufferFrames) break;
        // At the tune's end a loop carries on from its first frame inside the same buffer, so
        // the join is as seamless as the tune itself. A tune that gives nothing even from its
        // start is empty or broken: it ends rather than spin.
        if (!loop_ || (rewound && got == 0) || !decoder_.rewind()) {
            decoded_all_ = true;
            break;
        }
        rewound = true;
    }
    if (filled == 0) return;
    ALuint buffer = free_[--free_count_];
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_,
                 ALsizei(filled * channels * sizeof(short)), decoder_.hertz());
    alSourceQueueBuffers(source, 1, &buffer);
}
