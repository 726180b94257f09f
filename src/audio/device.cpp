// The audio device over OpenAL: opening it (or carrying on silently), the channel state
// machine, sources borrowed from idle effect channels when OpenAL grants no more, buffer
// deletion deferred until no source holds the buffer, and music streamed or loaded whole.
#include "audio/device.h"

#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/game.h"
#include "platform/process.h"
#include "runtime/errors.h"

gxtkAudio* gxtkAudio::audio = nullptr;

namespace {

// Buffers of discarded or destroyed samples whose deletion OpenAL has not yet accepted.
std::vector<ALuint> pending_deletions;
// Samples that hold a buffer, so closing the device can delete every one of them.
std::vector<gxtkSample*> samples_with_buffers;
// The process that opened the device: a forked child shares the parent's device but not its
// mixer thread, and closing it there would wait for that thread for ever.
pid_t device_owner = 0;

gc_roots roots([] { gc_mark_q(gxtkAudio::audio); });

// Every channel holds one source at most, so no more voices are mixed than there are channels;
// OpenAL's default of 256 voices, each with its own mixing state, and effect sends that nothing
// uses would hold megabytes. A stereo tune takes the one stereo source.
const ALCint kContextAttributes[] = {ALC_MONO_SOURCES, kAudioChannels - 1, ALC_STEREO_SOURCES, 1,
                                     ALC_MAX_AUXILIARY_SENDS, 0, 0};

// Channel numbers come from the game unchecked; anything outside the 33 records is ignored.
gxtkChannel* channel_at(gxtkAudio* audio, int channel) {
    return channel >= 0 && channel < kAudioChannels ? &audio->channels[channel] : nullptr;
}

ALenum buffer_format(int format, int channels) {
    if (format == 1 && channels == 1) return AL_FORMAT_MONO8;
    if (format == 1 && channels == 2) return AL_FORMAT_STEREO8;
    if (format == 2 && channels == 1) return AL_FORMAT_MONO16;
    if (format == 2 && channels == 2) return AL_FORMAT_STEREO16;
    return 0;
}

// OpenAL would take such samples and keep them silent: they are refused where the reason is
// still known, with one line saying why. stdio locks the stream, so this may run off the main
// thread.
void report_unplayable(String path, int format, int channels) {
    std::fprintf(stderr, "%s: %d-bit samples in %d channels cannot be played\n", path.ToCString().c_str(),
                 8 * format, channels);
}

bool is_streaming(gxtkAudio* audio, const gxtkChannel* chan) {
    return chan == &audio->channels[kAudioMusicChannel] && audio->music.is_open();
}

// A sample has been heard to its end once its source stops. A streamed tune's source also stops
// whenever it plays out its queue before the next pump refills it, so only the stream can say.
bool heard_to_the_end(gxtkAudio* audio, gxtkChannel* chan) {
    if (is_streaming(audio, chan)) return audio->music.ended(chan->source);
    return source_state(chan->source) == AL_STOPPED;
}

// OpenAL refuses to delete a buffer a source still holds, so finished sources let go of
// theirs first and whatever is still refused waits for the next flush.
void flush_pending_deletions(gxtkAudio* audio) {
    if (pending_deletions.empty()) return;
    for (gxtkChannel& chan : audio->channels) {
        // A streamed tune's source holds only the stream's ring, which the stream takes back.
        if (chan.state != kChannelStopped && !is_streaming(audio, &chan) && source_state(chan.source) == AL_STOPPED) {
            alSourcei(chan.source, AL_BUFFER, 0);
        }
    }
    // Compacted in place: this runs with every sound played, and must not allocate.
    size_t kept = 0;
    for (size_t i = 0; i < pending_deletions.size(); ++i) {
        ALuint buffer = pending_deletions[i];
        alGetError();
        alDeleteBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) pending_deletions[kept++] = buffer;
    }
    pending_deletions.resize(kept);
}

void discard_buffer(gxtkSample* sample) {
    if (!sample->buffer) return;
    pending_deletions.push_back(sample->buffer);
    sample->buffer = 0;
    samples_with_buffers.erase(std::remove(samples_with_buffers.begin(), samples_with_buffers.end(), sample),
                               samples_with_buffers.end());
}

void close_device() {
    if (gxtkAudio::audio) gxtkAudio::audio->Close();
}

}  // namespace

ALuint gxtkChannel::AL_Source() {
    if (source) return source;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) return source;

    // The music channel is never robbed: it takes its source at start-up and keeps it.
    source = 0;
    gxtkAudio* audio = gxtkAudio::audio;
    for (int i = 0; i < kAudioEffectChannels; ++i) {
        gxtkChannel& other = audio->channels[i];
        if (other.source && audio->ChannelState(i) == kChannelStopped) {
            source = other.source;
            other.source = 0;
            break;
        }
    }
    return source;
}

gxtkSample::gxtkSample() {}

gxtkSample::gxtkSample(ALuint buffer) { SetBuffer(buffer); }

gxtkSample::~gxtkSample() { discard_buffer(this); }

void gxtkSample::SetBuffer(ALuint value) {
    discard_buffer(this);
    buffer = value;
    if (buffer) samples_with_buffers.push_back(this);
}

void gxtkSample::Discard() { discard_buffer(this); }

gxtkAudio::gxtkAudio() {
    audio = this;
    alcDevice = alcOpenDevice(nullptr);
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Hardware");
    if (!alcDevice) alcDevice = alcOpenDevice("Generic Software");
    kvDebugLog(String("opening openal device"));
    if (!alcDevice) {
        kvDebugLog(String("OpenAl error: alcOpenDevice failed"));
    } else if (!(alcContext = alcCreateContext(alcDevice, kContextAttributes))) {
        kvDebugLog(String("OpenAl error: alcCreateContext failed"));
    } else if (!alcMakeContextCurrent(alcContext)) {
        kvDebugLog(String("OpenAl error: alcMakeContextCurrent failed"));
    }
    // Positions only give a direction (the pan); distance never attenuates.
    alDistanceModel(AL_NONE);
    channels[kAudioMusicChannel].AL_Source();
    music.create_ring();
    // The device is closed at exit, whether the program quits or returns from main: a device left
    // open when the library unloads faults in its clean-up on some systems. The exit closes
    // whichever device is the current one, so the first device's handler serves all.
    if (device_owner == 0) std::atexit(close_device);
    device_owner = process_id();
}

void gxtkAudio::Close() {
    if (!alcDevice || device_owner != process_id()) return;
    for (gxtkChannel& chan : channels) {
        if (chan.source) {
            alSourceStop(chan.source);
            alSourcei(chan.source, AL_BUFFER, 0);
            alDeleteSources(1, &chan.source);
        }
        chan = gxtkChannel();
    }
    music.delete_ring();
    while (!samples_with_buffers.empty()) discard_buffer(samples_with_buffers.back());
    flush_pending_deletions(this);
    alcMakeContextCurrent(nullptr);
    if (alcContext) alcDestroyContext(alcContext);
    alcCloseDevice(alcDevice);
    alcContext = nullptr;
    alcDevice = nullptr;
}

void gxtkAudio::mark() {
    // A sample stays alive while it is heard, even after the game has let go of it.
    for (gxtkChannel& chan : channels) {
        if (chan.state != kChannelStopped && source_state(chan.source) != AL_STOPPED) gc_mark_q(chan.sample);
    }
}

void gxtkAudio::Suspend() {
    for (gxtkChannel& chan : channels) {
        if (chan.state == kChannelPlaying && source_state(chan.source) == AL_PLAYING) alSourcePause(chan.source);
    }
}

void gxtkAudio::Resume() {
    for (gxtkChannel& chan : channels) {
        if (chan.state == kChannelPlaying && source_state(chan.source) == AL_PAUSED) alSourcePlay(chan.source);
    }
}

gxtkSample* gxtkAudio::LoadSample(String path) {
    flush_pending_deletions(this);
    gxtkSample* sample = new gxtkSample();
    return LoadSample__UNSAFE__(sample, path) ? sample : nullptr;
}

bool gxtkAudio::LoadSample__UNSAFE__(gxtkSample* sample, String path) {
    if (!KvGame::_game) return false;
    int length = 0, channel_count = 0, format = 0, hertz = 0;
    unsigned char* data = KvGame::_game->LoadAudioData(path, &length, &channel_count, &format, &hertz);
    if (!data) return false;
    ALenum al_format = buffer_format(format, channel_count);
    if (!al_format) {
        report_unplayable(path, format, channel_count);
        std::free(data);
        return false;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, al_format, data, format * channel_count * length, hertz);
    std::free(data);
    sample->SetBuffer(buffer);
    return true;
}

void gxtkAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    gxtkChannel* chan = channel_at(this, channel);
    if (!chan || !sample) return;
    flush_pending_deletions(this);
    ALuint source = chan->AL_Source();
    if (!source) return;
    // A sample cuts off whatever the channel played, a streamed tune included.
    if (channel == kAudioMusicChannel) music.stop(source);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(sample->buffer));
    alSourcei(source, AL_LOOPING, flags ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    gc_assign(chan->sample, sample);
    chan->flags = flags;
    chan->state = kChannelPlaying;
}

void gxtkAudio::StopChannel(int channel) {
    gxtkChannel* chan = channel_at(this, channel);
    if (!chan) return;
    // Even a tune that has ended on its own still holds its file's bytes until now.
    if (channel == kAudioMusicChannel) music.stop(chan->source);
    if (chan->state == kChannelStopped) return;
    alSourceStop(chan->source);
    chan->state = kChannelStopped;
}

void gxtkAudio::PauseChannel(int channel) {
    gxtkChannel* chan = channel_at(this, channel);
    if (!chan || chan->state != kChannelPlaying) return;
    if (heard_to_the_end(this, chan)) {
        chan->state = kChannelStopped;
        return;
    }
    alSourcePause(chan->source);
    chan->state = kChannelPaused;
}

void gxtkAudio::ResumeChannel(int channel) {
    gxtkChannel* chan = channel_at(this, channel);
    if (!chan || chan->state != kChannelPaused) return;
    if (is_streaming(this, chan)) {
        music.play(chan->source);
    } else {
        alSourcePlay(chan->source);
    }
    chan->state = kChannelPlaying;
}

int gxtkAudio::ChannelState(int channel) {
    gxtkChannel* chan = channel_at(this, channel);
    if (!chan) return kChannelStopped;
    if (chan->state == kChannelPlaying && heard_to_the_end(this, chan)) chan->state = kChannelStopped;
    return chan->state;
}

void gxtkAudio::SetVolume(int channel, float volume) {
    if (gxtkChannel* chan = channel_at(this, channel)) alSourcef(chan->AL_Source(), AL_GAIN, volume);
}

void gxtkAudio::SetPan(int channel, float pan) {
    if (gxtkChannel* chan = channel_at(this, channel)) {
        alSource3f(chan->AL_Source(), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
    }
}

void gxtkAudio::SetRate(int channel, float rate) {
    if (gxtkChannel* chan = channel_at(this, channel)) alSourcef(chan->AL_Source(), AL_PITCH, rate);
}

int gxtkAudio::PlayMusic(String path, int flags) {
    StopMusic();
    // WAV music (the game ships none) still loads whole into a sample, and the sample loader
    // refuses any name that is neither WAV nor Ogg.
    if (!path.ToLower().EndsWith(String(".ogg"))) {
        gxtkSample* sample = LoadSample(path);
        if (!sample) return -1;
        PlaySample(sample, kAudioMusicChannel, flags);
        return 0;
    }
    FILE* file = KvGame::_game ? KvGame::_game->OpenFile(path, String("rb")) : nullptr;
    if (!file) return -1;
    const bool opened = music.open(file, flags != 0);
    std::fclose(file);
    if (!opened) return -1;
    if (!buffer_format(2, music.channels())) {
        report_unplayable(path, 2, music.channels());
        music.stop(0);
        return -1;
    }
    gxtkChannel& chan = channels[kAudioMusicChannel];
    // Without a device the tune counts as started, as a loaded sample does, and nothing plays.
    if (!music.start(chan.source)) {
        music.stop(0);
        return 0;
    }
    gc_assign(chan.sample, static_cast<gxtkSample*>(nullptr));
    chan.flags = flags;
    chan.state = kChannelPlaying;
    return 0;
}

void gxtkAudio::StopMusic() { StopChannel(kAudioMusicChannel); }

void gxtkAudio::PauseMusic() { PauseChannel(kAudioMusicChannel); }

void gxtkAudio::ResumeMusic() { ResumeChannel(kAudioMusicChannel); }

int gxtkAudio::MusicState() { return ChannelState(kAudioMusicChannel); }

void gxtkAudio::SetMusicVolume(float volume) { SetVolume(kAudioMusicChannel, volume); }

void gxtkAudio::PumpMusic() {
    gxtkChannel& chan = channels[kAudioMusicChannel];
    // A one-shot tune heard to its end is stopped, which lets go of its bytes at once.
    if (music.ended(chan.source)) {
        StopMusic();
    } else {
        music.pump(chan.source, chan.state == kChannelPlaying);
    }
}
