// The device's channel bookkeeping against OpenAL Soft's null output: restarts, sounds that end
// on their own, the game's pauses across suspend and resume, deferred buffer deletion, pan
// positions, buffer formats, and samples kept alive while they are heard.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "audio/audio_harness.h"
#include "audio/device.h"
#include "audio/sound_fixtures.h"

namespace {

class Device : public ::testing::Test {
protected:
    // The suite shares this process's single null-output device, so each test must leave the
    // device as it found it; TearDown handles the channels.
    static void SetUpTestSuite() {
        audio = null_output().audio;
        ASSERT_NE(audio->alcContext, nullptr);
        tone_path = temp_path("tone.wav");
        write_file(tone_path, wave_file({.channels = 1, .bits = 16, .hertz = 22050}, sine_pcm16(22050, 1, 440, 22050, 0.5f)));
        blip_path = temp_path("blip.wav");
        // The blip is 5512 bytes of 8-bit mono at 22050 Hz, a quarter second of one constant
        // value, so waits for its end stay short.
        write_file(blip_path, wave_file({.channels = 1, .bits = 8, .hertz = 22050}, Bytes(5512, 200)));
    }

    // Every channel index below kAudioChannels is resumed and then stopped, so the next test
    // starts with nothing playing or paused.
    void TearDown() override {
        for (int channel = 0; channel < kAudioChannels; ++channel) {
            audio->ResumeChannel(channel);
            audio->StopChannel(channel);
        }
    }

    gxtkSample* load(const std::string& path) { return audio->LoadSample(String(path.c_str())); }

    // Asks OpenAL for the source's state directly, apart from the state the device records for the
    // channel.
    ALint source_state(int channel) {
        ALint state = 0;
        alGetSourcei(audio->channels[channel].source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Waits (at most two seconds) for a one-shot sound to end in OpenAL.
    void wait_until_stopped(int channel) {
        // If the sound is still going after 200 polls of 10 ms, the assertion fails the test.
        for (int i = 0; i < 200 && source_state(channel) != AL_STOPPED; ++i) sleep_ms(10);
        ASSERT_EQ(source_state(channel), AL_STOPPED);
    }

    static gxtkAudio* audio;
    static std::string tone_path, blip_path;
};

gxtkAudio* Device::audio;
std::string Device::tone_path, Device::blip_path;

TEST_F(Device, MusicChannelHasItsSourceFromTheStart) {
    EXPECT_NE(audio->channels[kAudioMusicChannel].source, 0u);
    // The class-wide gxtkAudio::audio pointer must name the device that null_output made.
    EXPECT_EQ(gxtkAudio::audio, audio);
}

TEST_F(Device, PlayingOnABusyChannelRestartsItWithTheNewSample) {
    gxtkSample* first = load(tone_path);
    gxtkSample* second = load(blip_path);
    // The second play on the same channel drops looping and swaps in the new buffer, sample and
    // flags without a stop in between.
    audio->PlaySample(first, 2, 1);
    audio->PlaySample(second, 2, 0);
    ALint buffer = 0, looping = -1;
    alGetSourcei(audio->channels[2].source, AL_BUFFER, &buffer);
    alGetSourcei(audio->channels[2].source, AL_LOOPING, &looping);
    EXPECT_EQ(ALuint(buffer), second->buffer);
    EXPECT_EQ(looping, AL_FALSE);
    EXPECT_EQ(audio->channels[2].sample, second);
    EXPECT_EQ(audio->channels[2].flags, 0);
    EXPECT_EQ(audio->ChannelState(2), kChannelPlaying);
}

TEST_F(Device, EndedOneShotReadsStoppedAndStaysStoppedWhenPaused) {
    audio->PlaySample(load(blip_path), 1, 0);
    EXPECT_EQ(audio->channels[1].state, kChannelPlaying);
    wait_until_stopped(1);
    // The device only learns of the end when it asks.
    EXPECT_EQ(audio->channels[1].state, kChannelPlaying);
    // Pausing a channel whose sound already ended makes the device look, and it then reports
    // stopped rather than paused.
    audio->PauseChannel(1);
    EXPECT_EQ(audio->ChannelState(1), kChannelStopped);
    // This time ChannelState alone is asked, and it too notices the end.
    audio->PlaySample(load(blip_path), 1, 0);
    wait_until_stopped(1);
    EXPECT_EQ(audio->ChannelState(1), kChannelStopped);
}

struct Transition {
    const char* name;
    // A member-function pointer lets one table drive pause, resume and stop on channel 6. Each
    // step starts from the state the previous one left, so their order matters.
    void (gxtkAudio::*operation)(int);
    int want_state;
    ALint want_source_state;
};

TEST_F(Device, PauseResumeAndStopMoveTheChannelThroughItsStates) {
    const Transition steps[] = {
        {"pause a playing channel", &gxtkAudio::PauseChannel, kChannelPaused, AL_PAUSED},
        {"pause again changes nothing", &gxtkAudio::PauseChannel, kChannelPaused, AL_PAUSED},
        {"resume a paused channel", &gxtkAudio::ResumeChannel, kChannelPlaying, AL_PLAYING},
        {"resume again changes nothing", &gxtkAudio::ResumeChannel, kChannelPlaying, AL_PLAYING},
        {"pause once more", &gxtkAudio::PauseChannel, kChannelPaused, AL_PAUSED},
        {"stop a paused channel", &gxtkAudio::StopChannel, kChannelStopped, AL_STOPPED},
        {"resume a stopped channel changes nothing", &gxtkAudio::ResumeChannel, kChannelStopped, AL_STOPPED},
    };
    audio->PlaySample(load(tone_path), 6, 1);
    for (const Transition& step : steps) {
        SCOPED_TRACE(step.name);
        (audio->*step.operation)(6);
        EXPECT_EQ(audio->ChannelState(6), step.want_state);
        EXPECT_EQ(source_state(6), step.want_source_state);
    }
}

TEST_F(Device, SuspendAndResumeKeepTheGamesOwnPause) {
    gxtkSample* tone = load(tone_path);
    audio->PlaySample(tone, 3, 1);
    audio->PlaySample(tone, 4, 1);
    audio->PauseChannel(4);

    // Suspend pauses every source but keeps the game's view: channel 3 still reads playing and
    // channel 4 paused.
    audio->Suspend();
    EXPECT_EQ(source_state(3), AL_PAUSED);
    EXPECT_EQ(source_state(4), AL_PAUSED);
    EXPECT_EQ(audio->ChannelState(3), kChannelPlaying);
    EXPECT_EQ(audio->ChannelState(4), kChannelPaused);

    // Resume restarts only channel 3; channel 4 stays paused because the game paused it.
    audio->Resume();
    EXPECT_EQ(source_state(3), AL_PLAYING);
    EXPECT_EQ(source_state(4), AL_PAUSED);
    EXPECT_EQ(audio->ChannelState(4), kChannelPaused);
}

TEST_F(Device, DiscardedSampleIsDeletedOnceNoSourceHoldsIt) {
    gxtkSample* blip = load(blip_path);
    gxtkSample* other = load(tone_path);
    ALuint buffer = blip->buffer;
    // Channel 7 plays the blip once, so its source still holds the buffer for about a quarter
    // second after Discard.
    audio->PlaySample(blip, 7, 0);
    blip->Discard();
    EXPECT_EQ(blip->buffer, 0u);

    // Still heard: OpenAL refuses the deletion and the buffer waits.
    audio->PlaySample(other, 8, 1);
    EXPECT_TRUE(alIsBuffer(buffer));

    wait_until_stopped(7);
    // Once the blip has ended, the next PlaySample is where the waiting deletion goes through, and
    // the earlier refusal leaves no OpenAL error behind.
    audio->PlaySample(other, 8, 1);
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

struct PanCase {
    float pan;
    float x, z;
};

// Each position is (sin pan, 0, -cos pan). Pan 1 gives x = 0.841471 and z = -0.540302, and pan 0
// puts the source straight ahead at z = -1.
const PanCase kPans[] = {
    {0.0f, 0.0f, -1.0f},
    {1.5708f, 1.0f, 0.0f},
    {-1.5708f, -1.0f, 0.0f},
    {1.0f, 0.841471f, -0.540302f},
    {-1.0f, -0.841471f, -0.540302f},
};

TEST_F(Device, PanPlacesTheSourceOnACircleAroundTheListener) {
    for (const PanCase& c : kPans) {
        SCOPED_TRACE(c.pan);
        audio->SetPan(9, c.pan);
        // The starting nines make a source that was never given a position fail every check.
        ALfloat x = 9, y = 9, z = 9;
        alGetSource3f(audio->channels[9].source, AL_POSITION, &x, &y, &z);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_EQ(y, 0.0f);
        EXPECT_NEAR(z, c.z, 1e-4);
    }
}

TEST_F(Device, VolumeAndRateStayOnTheSourceAcrossPlays) {
    // Volume and rate set before a play stay on the channel's source through PlaySample, and the
    // music volume goes to the music channel's source.
    audio->SetVolume(10, 0.25f);
    audio->SetRate(10, 1.5f);
    audio->PlaySample(load(tone_path), 10, 0);
    ALfloat gain = 0, pitch = 0;
    alGetSourcef(audio->channels[10].source, AL_GAIN, &gain);
    alGetSourcef(audio->channels[10].source, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    audio->SetMusicVolume(0.5f);
    alGetSourcef(audio->channels[kAudioMusicChannel].source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

struct FormatCase {
    const char* name;
    const char* file;
    Bytes bytes;
    int want_bits, want_channels, want_hertz, want_size;
};

TEST_F(Device, LoadedSamplesGetTheBufferFormatOfTheirData) {
    // Sizes are bytes of PCM: the Ogg's 2205 samples decode to 16-bit mono, which is 4410 bytes.
    // LOUD.WAV loads because the extension is compared lower-cased.
    const FormatCase cases[] = {
        {"8-bit mono", "mono8.wav", wave_file({.channels = 1, .bits = 8, .hertz = 11025}, Bytes(500, 128)), 8, 1, 11025, 500},
        {"16-bit stereo", "stereo16.wav", wave_file({.channels = 2, .bits = 16, .hertz = 44100}, Bytes(4000, 0)), 16, 2, 44100, 4000},
        {"upper-case extension", "LOUD.WAV", wave_file({.channels = 2, .bits = 8, .hertz = 8000}, Bytes(64, 128)), 8, 2, 8000, 64},
        {"mono Ogg Vorbis", "tune.ogg", sine_ogg(2205, 22050, 440, 0.5f), 16, 1, 22050, 4410},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = temp_path(c.file);
        write_file(path, c.bytes);
        gxtkSample* sample = load(path);
        ASSERT_NE(sample, nullptr);
        ALint bits = 0, channels = 0, hertz = 0, size = 0;
        alGetBufferi(sample->buffer, AL_BITS, &bits);
        alGetBufferi(sample->buffer, AL_CHANNELS, &channels);
        alGetBufferi(sample->buffer, AL_FREQUENCY, &hertz);
        alGetBufferi(sample->buffer, AL_SIZE, &size);
        EXPECT_EQ(bits, c.want_bits);
        EXPECT_EQ(channels, c.want_channels);
        EXPECT_EQ(hertz, c.want_hertz);
        EXPECT_EQ(size, c.want_size);
    }
}

struct UnplayableCase {
    const char* file;
    WaveShape shape;
    const char* reason;
};
// Each reason names the bits and channel count that the device cannot turn into an OpenAL format.
const UnplayableCase kUnplayable[] = {
    {"deep.wav", {.channels = 1, .bits = 24, .hertz = 22050}, "24-bit samples in 1 channels"},
    {"wide.wav", {.channels = 2, .bits = 32, .hertz = 22050}, "32-bit samples in 2 channels"},
    {"surround.wav", {.channels = 6, .bits = 16, .hertz = 22050}, "16-bit samples in 6 channels"},
};

TEST_F(Device, UnplayableSamplesAreRefusedWithALineSayingWhy) {
    for (const UnplayableCase& c : kUnplayable) {
        SCOPED_TRACE(c.file);
        std::string path = temp_path(c.file);
        write_file(path, wave_file(c.shape, Bytes(480, 1)));
        testing::internal::CaptureStderr();
        // Each file is loaded twice, once as a sample and once as music, and each load prints its
        // own line, so the message appears twice.
        EXPECT_EQ(load(path), nullptr);
        EXPECT_EQ(audio->PlayMusic(String(path.c_str()), 1), -1);
        std::string said = testing::internal::GetCapturedStderr();
        std::string line = path + ": " + c.reason + " cannot be played\n";
        EXPECT_EQ(said, line + line) << "one line per load";
    }
}

TEST_F(Device, UnloadableFilesGiveNoSample) {
    // The .mp3 holds a valid wave file but is refused by its extension alone. The broken file is
    // only the RIFF id, and the last path is never written.
    std::string mp3 = temp_path("song.mp3");
    write_file(mp3, wave_file({.channels = 1, .bits = 8, .hertz = 8000}, Bytes(10, 1)));
    std::string broken = temp_path("broken.wav");
    write_file(broken, Bytes{'R', 'I', 'F', 'F'});
    for (const std::string& path : {mp3, broken, temp_path("missing.wav")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(load(path), nullptr);
    }
    EXPECT_EQ(audio->PlayMusic(String(temp_path("missing.ogg").c_str()), 1), -1);
}

TEST_F(Device, ChannelNumbersOutsideTheDeviceAreIgnored) {
    gxtkSample* tone = load(tone_path);
    // Channels -1, 33 and 1000 lie outside the device. Every call must ignore them, and
    // ChannelState answers stopped.
    for (int channel : {-1, 33, 1000}) {
        SCOPED_TRACE(channel);
        audio->PlaySample(tone, channel, 1);
        audio->SetVolume(channel, 0.5f);
        audio->SetPan(channel, 1.0f);
        audio->SetRate(channel, 2.0f);
        audio->PauseChannel(channel);
        audio->ResumeChannel(channel);
        audio->StopChannel(channel);
        EXPECT_EQ(audio->ChannelState(channel), kChannelStopped);
    }
}

// A sample whose destruction the test can see.
int destroyed_samples;
// Counts its own destruction in destroyed_samples, which the test resets before collecting.
class WatchedSample : public gxtkSample {
public:
    ~WatchedSample() override { ++destroyed_samples; }
};

void collect_everything_unreachable() {
    // The allocation loop afterwards runs until gc_free_bytes is zero, so whatever the collections
    // found unreachable is destroyed before the counts are checked.
    for (int i = 0; i < 3; ++i) {
        gc_ext_malloced(kGcFullCollectBytes + 1);
        gc_collect(nullptr);
    }
    // Garbage is destroyed as new objects are allocated.
    while (gc_free_bytes > 0) new Object;
}

TEST_F(Device, SampleStaysAliveWhileItIsHeard) {
    auto* heard = new WatchedSample;
    auto* stopped = new WatchedSample;
    // LoadSample__UNSAFE__ fills a sample the test made itself, so the sample can be a
    // WatchedSample.
    ASSERT_TRUE(audio->LoadSample__UNSAFE__(heard, String(tone_path.c_str())));
    ASSERT_TRUE(audio->LoadSample__UNSAFE__(stopped, String(tone_path.c_str())));
    audio->PlaySample(heard, 11, 1);
    audio->PlaySample(stopped, 12, 1);
    // Only channel 12 is stopped, so of the two samples just the one on the playing channel 11
    // should survive the collection.
    audio->StopChannel(12);

    destroyed_samples = 0;
    collect_everything_unreachable();
    EXPECT_EQ(destroyed_samples, 1);
    EXPECT_EQ(source_state(11), AL_PLAYING);

    // Once channel 11 stops too, nothing keeps the second sample, and the count reaches 2.
    audio->StopChannel(11);
    collect_everything_unreachable();
    EXPECT_EQ(destroyed_samples, 2);
}

}  // namespace
