// Streamed music, heard through OpenAL Soft's wave-file output in real time: loops without a
// gap, one-shot tunes that end, pauses, focus loss and stops, and a tune that ran dry picking up
// where it stopped. On the null output: the ring filling a buffer per update, refused tunes,
// WAV music beside streamed music, and the memory a playing tune holds.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "audio/audio_harness.h"
#include "audio/device.h"
#include "audio/sound_fixtures.h"

namespace {

constexpr int kRate = 22050;
// What the ring holds at this rate: the longest a tune keeps sounding without a pump.
constexpr double kRingSeconds = double(MusicStream::kBuffers) * MusicStream::kBufferFrames / kRate;

// A 330 Hz tone: 0.6 s is a whole number of its periods, so a loop of it joins without a click.
std::string write_tune(const std::string& name, double seconds, int rate = kRate) {
    std::string path = temp_path(name);
    write_file(path, sine_ogg(int(seconds * rate), rate, 330, 0.5f));
    return path;
}

// Every 20 ms stretch of [from, to) is louder than kLoud: a gap of even one buffer would show.
void expect_sounding(const Recording& heard, double from, double to) {
    for (double t = from; t + 0.02 <= to; t += 0.02) EXPECT_GT(heard.rms(t, t + 0.02), kLoud) << "at " << t;
}

// Seconds of the recording in 10 ms stretches louder than kLoud.
double seconds_sounding(const Recording& heard) {
    double total = 0;
    for (double t = 0; t + 0.01 <= heard.seconds(); t += 0.01) {
        if (heard.rms(t, t + 0.01) > kLoud) total += 0.01;
    }
    return total;
}

struct HeardCase {
    const char* name;
    double tune_seconds;
    int flags;
    double run_seconds;
};

const HeardCase kHeard[] = {
    // Four times round and seven buffers: every join of buffer to buffer and of end to start.
    {"looping tune", 0.6, 1, 2.6},
    // Nearly three buffers played once: the queue drains and the tune reads as stopped.
    {"one-shot tune", 1.0, 0, 1.8},
};

TEST(MusicStreamOutput, LoopingTuneNeverFallsSilentAndOneShotTuneEnds) {
    for (const HeardCase& c : kHeard) {
        SCOPED_TRACE(c.name);
        const std::string tune = write_tune(std::string(c.name) + ".ogg", c.tune_seconds);
        const bool loops = c.flags != 0;
        Recorded heard = record([&](gxtkAudio* audio, Timeline* timeline) {
            timeline->start();
            CHILD_CHECK(audio->PlayMusic(String(tune.c_str()), c.flags) == 0);
            run_updates(audio, int(c.run_seconds * 1000));
            CHILD_CHECK(audio->MusicState() == (loops ? kChannelPlaying : kChannelStopped));
            // An ended tune has let go of its file.
            CHILD_CHECK(audio->music.is_open() == loops);
        });
        ASSERT_GE(heard.onset, 0) << "nothing was heard";
        const double end = heard.sound.seconds();
        if (loops) {
            expect_sounding(heard.sound, heard.onset + 0.02, end - 0.1);
        } else {
            expect_sounding(heard.sound, heard.onset + 0.02, heard.onset + c.tune_seconds - 0.05);
            EXPECT_LT(heard.sound.rms(heard.onset + c.tune_seconds + kMargin, end), kSilent);
        }
    }
}

struct MusicStep {
    const char* name;  // one word: it travels as a timeline mark
    void (gxtkAudio::*operation)();
    int want_state;
    bool heard;
};

// Each step is followed by more than a buffer's worth of updates, which must neither restart
// a paused or suspended tune nor let a playing one run dry.
const MusicStep kSteps[] = {
    {"pause", &gxtkAudio::PauseMusic, kChannelPaused, false},
    {"resume", &gxtkAudio::ResumeMusic, kChannelPlaying, true},
    {"suspend", &gxtkAudio::Suspend, kChannelPlaying, false},
    {"refocus", &gxtkAudio::Resume, kChannelPlaying, true},
    {"stop", &gxtkAudio::StopMusic, kChannelStopped, false},
};

TEST(MusicStreamOutput, PauseSuspendAndStopSilenceTheTuneAndResumeBringsItBack) {
    const std::string tune = write_tune("steps.ogg", 0.6);
    Recorded heard = record([&](gxtkAudio* audio, Timeline* timeline) {
        timeline->start();
        CHILD_CHECK(audio->PlayMusic(String(tune.c_str()), 1) == 0);
        run_updates(audio, 500);
        for (const MusicStep& step : kSteps) {
            (audio->*step.operation)();
            timeline->mark(step.name);
            CHILD_CHECK(audio->MusicState() == step.want_state);
            run_updates(audio, 600);
        }
    });
    ASSERT_GE(heard.onset, 0) << "nothing was heard";
    expect_sounding(heard.sound, heard.onset + 0.02, heard.at(kSteps[0].name) - kMargin);
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE(kSteps[i].name);
        const double from = heard.at(kSteps[i].name) + kMargin;
        const double to = i + 1 < std::size(kSteps) ? heard.at(kSteps[i + 1].name) - kMargin : from + 0.4;
        if (kSteps[i].heard) {
            expect_sounding(heard.sound, from, to);
        } else {
            EXPECT_LT(heard.sound.rms(from, to), kSilent);
        }
    }
}

TEST(MusicStreamOutput, TuneThatRanDryCarriesOnWhereItStopped) {
    constexpr double kTuneSeconds = 2.0;
    const std::string tune = write_tune("stalled.ogg", kTuneSeconds);
    Recorded heard = record([&](gxtkAudio* audio, Timeline* timeline) {
        timeline->start();
        CHILD_CHECK(audio->PlayMusic(String(tune.c_str()), 0) == 0);
        run_updates(audio, 300);
        // A load that holds the updates up for longer than the ring lasts.
        timeline->mark("stall");
        sleep_ms(int((kRingSeconds + 1) * 1000));
        CHILD_CHECK(audio->MusicState() == kChannelPlaying);
        timeline->mark("updates");
        run_updates(audio, 1500);
        CHILD_CHECK(audio->MusicState() == kChannelStopped);
    });
    ASSERT_GE(heard.onset, 0) << "nothing was heard";
    EXPECT_LT(heard.sound.rms(heard.at("stall") + kRingSeconds, heard.at("updates") - kMargin), kSilent);
    expect_sounding(heard.sound, heard.at("updates") + kMargin, heard.at("updates") + 0.3);
    // Replaying the buffers heard before the stall would add up to the ring's length.
    EXPECT_NEAR(seconds_sounding(heard.sound), kTuneSeconds, 0.1);
}

// The device on the null output, where only its state and OpenAL's can be seen.
class MusicStreamState : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        audio = null_output().audio;
        ASSERT_NE(audio->alcContext, nullptr);
        tune_path = write_tune("state.ogg", 3.0);
    }

    void TearDown() override { audio->StopMusic(); }

    static String tune() { return String(tune_path.c_str()); }

    static ALint music_source(ALenum what) {
        ALint value = -1;
        alGetSourcei(audio->channels[kAudioMusicChannel].source, what, &value);
        return value;
    }

    static gxtkAudio* audio;
    static std::string tune_path;
};

gxtkAudio* MusicStreamState::audio;
std::string MusicStreamState::tune_path;

TEST_F(MusicStreamState, RingFillsOneBufferPerUpdateAndNoMore) {
    ASSERT_EQ(audio->PlayMusic(tune(), 1), 0);
    EXPECT_EQ(music_source(AL_BUFFERS_QUEUED), 1) << "starting decodes a single buffer";
    EXPECT_EQ(music_source(AL_SOURCE_STATE), AL_PLAYING);
    for (int update = 1; update <= 6; ++update) {
        audio->PumpMusic();
        EXPECT_EQ(music_source(AL_BUFFERS_QUEUED), std::min(update + 1, MusicStream::kBuffers)) << update;
    }
    EXPECT_EQ(audio->MusicState(), kChannelPlaying);
}

struct RefusedTune {
    const char* name;
    bool written;
    Bytes bytes;
};

Bytes first_bytes(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

TEST_F(MusicStreamState, RefusedTuneReturnsMinusOneAndLeavesNoMusic) {
    const Bytes good = sine_ogg(4410, kRate, 330, 0.5f);
    const RefusedTune cases[] = {
        {"missing.ogg", false, {}},
        {"empty.ogg", true, {}},
        {"wave-inside.ogg", true,
         wave_file({.channels = 1, .bits = 16, .hertz = kRate}, sine_pcm16(2205, 1, 440, kRate, 0.5f))},
        {"first-page-only.ogg", true, first_bytes(good, 58)},
        {"setup-cut-short.ogg", true, first_bytes(good, 400)},
    };
    for (const RefusedTune& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path(c.name);
        if (c.written) write_file(path, c.bytes);
        ASSERT_EQ(audio->PlayMusic(tune(), 1), 0);
        EXPECT_EQ(audio->PlayMusic(String(path.c_str()), 1), -1);
        EXPECT_EQ(audio->MusicState(), kChannelStopped);
        EXPECT_EQ(music_source(AL_SOURCE_STATE), AL_STOPPED);
        EXPECT_EQ(music_source(AL_BUFFERS_QUEUED), 0);
        EXPECT_FALSE(audio->music.is_open());
        EXPECT_EQ(audio->music.held_bytes(), audio->music.decoded_bytes()) << "no file bytes kept";
    }
}

TEST_F(MusicStreamState, LoopingTuneWithNoSamplesEndsInsteadOfSpinning) {
    const std::string path = temp_path("silent.ogg");
    write_file(path, sine_ogg(0, kRate, 330, 0.5f));
    ASSERT_EQ(audio->PlayMusic(String(path.c_str()), 1), 0);
    audio->PumpMusic();
    EXPECT_EQ(audio->MusicState(), kChannelStopped);
    EXPECT_FALSE(audio->music.is_open());
}

TEST_F(MusicStreamState, WavMusicPlaysFromASampleAndOggMusicTakesTheSourceBack) {
    const std::string wav = temp_path("tune.wav");
    write_file(wav, wave_file({.channels = 1, .bits = 16, .hertz = kRate}, sine_pcm16(kRate, 1, 440, kRate, 0.5f)));
    ASSERT_EQ(audio->PlayMusic(String(wav.c_str()), 1), 0);
    gxtkSample* sample = audio->channels[kAudioMusicChannel].sample;
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(ALuint(music_source(AL_BUFFER)), sample->buffer);
    EXPECT_EQ(music_source(AL_LOOPING), AL_TRUE);
    EXPECT_FALSE(audio->music.is_open());

    ASSERT_EQ(audio->PlayMusic(tune(), 1), 0);
    EXPECT_EQ(audio->channels[kAudioMusicChannel].sample, nullptr);
    EXPECT_EQ(music_source(AL_LOOPING), AL_FALSE) << "a looping source would replay its queue";
    EXPECT_EQ(music_source(AL_BUFFERS_QUEUED), 1);
    EXPECT_EQ(audio->MusicState(), kChannelPlaying);
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator stands in for the C library's, whose counts then stay still.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes allocated and not yet freed, by every thread, OpenAL's buffer storage included.
long long heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return (long long)__sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 heap = mallinfo2();
    return (long long)(heap.uordblks + heap.hblkhd);
#endif
}

constexpr long long kMusicMemory = 2 << 20;

TEST_F(MusicStreamState, PlayingTuneHoldsUnderTwoMegabytes) {
    // 40 s at 44.1 kHz: 3.5 MB of samples once decoded whole.
    const std::string path = write_tune("long.ogg", 40, 44100);
    const String name(path.c_str());

    const long long before = heap_in_use();
    ASSERT_EQ(audio->PlayMusic(name, 1), 0);
    for (int update = 0; update < 2 * MusicStream::kBuffers; ++update) audio->PumpMusic();
    EXPECT_LT(heap_in_use() - before, kMusicMemory);
    EXPECT_LT((long long)audio->music.held_bytes(), kMusicMemory);
    EXPECT_LT(audio->music.decoded_bytes(), audio->music.held_bytes()) << "the file's bytes are counted too";
    audio->StopMusic();

    // The same measure sees a whole decoded tune.
    const long long stopped = heap_in_use();
    gxtkSample* whole = audio->LoadSample(name);
    ASSERT_NE(whole, nullptr);
    EXPECT_GT(heap_in_use() - stopped, 3 << 20);
    whole->Discard();
}

}  // namespace
