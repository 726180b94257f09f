// What the device really puts out, recorded through OpenAL Soft's wave-file output: effects
// are heard where they are panned, stopping and suspending silence them, resuming brings them
// back, music loops, the orderly quit closes the device and finishes the file. Each case opens
// its own device in a child process (OpenAL Soft reads its settings once per process). Also:
// borrowing sources when OpenAL grants no more, and a missing device that leaves a silent but
// working program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "audio/audio_harness.h"
#include "audio/device.h"
#include "audio/sound_fixtures.h"
#include "runtime/errors.h"

namespace {

const std::string& tone_path() {
    // Built once per process: one second of 440 Hz at half scale, 22050 samples at 22050 Hz. Tests
    // that call it in the parent before forking let their children inherit the path without
    // rewriting the file.
    static const std::string path = [] {
        std::string p = temp_path("tone.wav");
        write_file(p, wave_file({.channels = 1, .bits = 16, .hertz = 22050}, sine_pcm16(22050, 1, 440, 22050, 0.5f)));
        return p;
    }();
    return path;
}

// 0.2 seconds of music, shorter than any recording, so only looping can keep it going.
const std::string& jingle_path() {
    static const std::string path = [] {
        std::string p = temp_path("jingle.ogg");
        write_file(p, sine_ogg(4410, 22050, 330, 0.5f));
        return p;
    }();
    return path;
}

// Only usable inside a child, where a failed load ends it through child_check with exit code 1.
gxtkSample* load_or_die(gxtkAudio* audio, const std::string& path) {
    gxtkSample* sample = audio->LoadSample(String(path.c_str()));
    CHILD_CHECK(sample != nullptr && sample->buffer != 0);
    return sample;
}

struct PanCase {
    const char* name;
    float pan;
    int louder;  // output channel expected to carry the tone: 0 left, 1 right, -1 both alike
};

// 1.5708 is about π/2 radians, a quarter turn to either side, which the device places at x = ±1.
const PanCase kPans[] = {
    {"hard right", 1.5708f, 1},
    {"hard left", -1.5708f, 0},
    {"straight ahead", 0.0f, -1},
};

TEST(DeviceOutput, PlayedEffectIsHeardWhereItIsPanned) {
    for (const PanCase& c : kPans) {
        SCOPED_TRACE(c.name);
        Recorded heard = record([&](gxtkAudio* audio, Timeline* timeline) {
            gxtkSample* tone = load_or_die(audio, tone_path());
            audio->SetPan(0, c.pan);
            timeline->start();
            audio->PlaySample(tone, 0, 0);
            sleep_ms(400);
        });
        ASSERT_EQ(heard.sound.channels, 2);
        ASSERT_GE(heard.onset, 0) << "nothing was heard";
        // The window starts kMargin after the first sound and ends at 0.3 s, before the 0.4 s
        // sleep runs out and well inside the one-second tone.
        double from = heard.onset + kMargin, to = heard.onset + 0.3;
        double left = heard.sound.rms(from, to, 0), right = heard.sound.rms(from, to, 1);
        EXPECT_GT(std::max(left, right), kLoud);
        if (c.louder == 1) {
            // A factor of five between the channels counts as panned. Straight ahead only needs
            // the two within 20 % of each other.
            EXPECT_GT(right, 5 * left);
        } else if (c.louder == 0) {
            EXPECT_GT(left, 5 * right);
        } else {
            EXPECT_NEAR(left / right, 1.0, 0.2);
        }
    }
}

TEST(DeviceOutput, StoppedChannelGoesQuiet) {
    Recorded heard = record([](gxtkAudio* audio, Timeline* timeline) {
        gxtkSample* tone = load_or_die(audio, tone_path());
        timeline->start();
        audio->PlaySample(tone, 3, 1);
        sleep_ms(300);
        audio->StopChannel(3);
        timeline->mark("stopped");
        CHILD_CHECK(audio->ChannelState(3) == kChannelStopped);
        sleep_ms(300);
    });
    ASSERT_GE(heard.onset, 0) << "nothing was heard";
    // at() lines a mark up with the recording. With onset 0.05 s and the mark at 0.301 s, the tone
    // must be loud over 0.05–0.271 s and silent from 0.431 s to the end.
    EXPECT_GT(heard.sound.rms(heard.onset, heard.at("stopped") - kMargin), kLoud);
    EXPECT_LT(heard.sound.rms(heard.at("stopped") + kMargin, heard.sound.seconds()), kSilent);
}

TEST(DeviceOutput, SuspendSilencesAndResumeRestores) {
    Recorded heard = record([](gxtkAudio* audio, Timeline* timeline) {
        gxtkSample* tone = load_or_die(audio, tone_path());
        timeline->start();
        audio->PlaySample(tone, 0, 1);
        sleep_ms(300);
        // Marks on both sides of Suspend bracket the call itself, so the silent window starts only
        // after it returned.
        timeline->mark("suspend");
        audio->Suspend();
        timeline->mark("suspended");
        sleep_ms(400);
        timeline->mark("resume");
        audio->Resume();
        sleep_ms(300);
        CHILD_CHECK(audio->ChannelState(0) == kChannelPlaying);
    });
    ASSERT_GE(heard.onset, 0) << "nothing was heard";
    EXPECT_GT(heard.sound.rms(heard.onset, heard.at("suspend") - kMargin), kLoud);
    // With suspended at 0.3 s and resume at 0.7 s, silence is checked from 0.38 to 0.62 s after
    // the onset.
    EXPECT_LT(heard.sound.rms(heard.at("suspended") + kMargin, heard.at("resume") - kMargin), kSilent);
    EXPECT_GT(heard.sound.rms(heard.at("resume") + kMargin, heard.at("resume") + 0.2), kLoud);
}

struct MusicCase {
    const char* name;
    int flags;
    bool heard_after_its_end;
};

// Flags 1 is the looping request and 0 a single play, matching the state each case expects at the
// end.
const MusicCase kMusic[] = {
    {"looping music keeps playing", 1, true},
    {"music played once ends", 0, false},
};

TEST(DeviceOutput, MusicLoopsWhenAskedTo) {
    for (const MusicCase& c : kMusic) {
        SCOPED_TRACE(c.name);
        Recorded heard = record([&](gxtkAudio* audio, Timeline* timeline) {
            timeline->start();
            CHILD_CHECK(audio->PlayMusic(String(jingle_path().c_str()), c.flags) == 0);
            // Pumps the music at 60 Hz for 0.8 s, four times the jingle's length, as a game loop
            // would.
            run_updates(audio, 800);
            CHILD_CHECK(audio->MusicState() == (c.heard_after_its_end ? kChannelPlaying : kChannelStopped));
        });
        ASSERT_GE(heard.onset, 0) << "nothing was heard";
        // The range 0.02 to 0.18 s lies inside the first play of the 0.2 s jingle in both cases.
        EXPECT_GT(heard.sound.rms(heard.onset + 0.02, heard.onset + 0.18), kLoud);
        // Every stretch well past the music's 0.2 seconds.
        for (double from = heard.onset + 0.3; from < heard.onset + 0.6; from += 0.05) {
            // Each 50 ms window is checked on its own, so a gap anywhere in the loop shows up.
            double level = heard.sound.rms(from, from + 0.05);
            if (c.heard_after_its_end) {
                EXPECT_GT(level, kLoud) << "at " << from;
            } else {
                EXPECT_LT(level, kSilent) << "at " << from;
            }
        }
    }
}

TEST(DeviceOutput, OrderlyQuitFinishesTheRecordingAndClosesTheDevice) {
    const std::string output = temp_path("quit.wav");
    const std::string errors = temp_path("quit-stderr.txt");
    tone_path();
    ChildRun run = run_in_child([&] {
        use_wave_output(output);
        // OpenAL Soft's messages go to standard error. Redirecting it to a file lets the parent
        // search them for the two markers checked below.
        CHILD_CHECK(std::freopen(errors.c_str(), "w", stderr) != nullptr);
        SoundFileHost host;
        const double opened = now_seconds();
        gxtkAudio* audio = new gxtkAudio();
        gxtkSample* tone = load_or_die(audio, tone_path());
        load_or_die(audio, tone_path());  // a second buffer that no channel holds
        audio->PlaySample(tone, 0, 1);
        audio->PlayMusic(String(jingle_path().c_str()), 1);
        sleep_ms(600);
        // The time from just before the device opened up to the quit goes to the captured output
        // and is compared with the recording's length below.
        std::printf("ran %f\n", seconds_since(opened));
        // The child leaves through kvError rather than by returning, while a looping tone, looping
        // music and an unused buffer are all still held.
        kvError(String());
    });
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("alc_cleanup"), std::string::npos) << said;
    EXPECT_EQ(said.find("(EE)"), std::string::npos) << said;

    const Recording heard = read_recording(output);
    EXPECT_TRUE(heard.complete) << "the header gives the length of what was written";
    const size_t mark = run.output.find("ran ");
    ASSERT_NE(mark, std::string::npos) << run.output;
    const double ran = std::stod(run.output.substr(mark + 4));
    const double length = heard.seconds();
    // With ran = 0.62 s, the file must hold between 0.47 and 0.77 s of audio.
    EXPECT_GT(length, ran - 0.15) << "everything played until the quit is in the file";
    EXPECT_LT(length, ran + 0.15);
    EXPECT_GT(heard.rms(0.2, 0.5), kLoud) << "and it is the tone that played";
}

TEST(DeviceSources, BusyChannelBorrowsTheSourceOfTheLowestIdleEffectChannel) {
    tone_path();
    ChildRun run = run_in_child([] {
        // Four sources in all: the music channel's and three for effects.
        use_openal("null", "[general]\nsources=4\n");
        SoundFileHost host;
        gxtkAudio* audio = new gxtkAudio();
        gxtkSample* tone = load_or_die(audio, tone_path());
        // The music channel's source exists from construction, leaving three sources for effects.
        ALuint music_source = audio->channels[kAudioMusicChannel].source;
        CHILD_CHECK(music_source != 0);
        // Channels 0, 1 and 2 take the three effect sources, which exhausts the pool.
        for (int channel : {0, 1, 2}) audio->PlaySample(tone, channel, 1);
        ALuint idle_source = audio->channels[1].source;
        CHILD_CHECK(idle_source != 0 && audio->channels[2].source != 0);
        audio->StopChannel(1);
        audio->StopChannel(2);

        // Channel 5 has no source and none is free, so it must take one from a stopped effect
        // channel. It takes channel 1's, the lower of the idle 1 and 2, leaving channel 1 without
        // a source and channel 2 with its own.
        audio->PlaySample(tone, 5, 1);
        CHILD_CHECK(audio->channels[5].source == idle_source);
        CHILD_CHECK(audio->channels[1].source == 0);
        CHILD_CHECK(audio->channels[2].source != 0);
        CHILD_CHECK(audio->ChannelState(5) == kChannelPlaying);

        // With every source busy the request plays nothing, and the music keeps its source.
        audio->PlaySample(tone, 2, 1);
        // Channel 2 restarted on its own source, so channels 0, 2 and 5 hold all three and channel
        // 6 finds nothing to borrow.
        audio->PlaySample(tone, 6, 1);
        CHILD_CHECK(audio->channels[6].source == 0);
        CHILD_CHECK(audio->ChannelState(6) == kChannelStopped);
        CHILD_CHECK(audio->channels[kAudioMusicChannel].source == music_source);
        // The setters then reach no source and change nothing.
        audio->SetVolume(7, 0.5f);
        CHILD_CHECK(audio->channels[7].source == 0);
        audio->Close();
    });
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

TEST(DeviceWithoutHardware, SaysSoOnceAndThenDoesNothing) {
    tone_path();
    jingle_path();
    ChildRun run = run_in_child([] {
        // A driver name OpenAL Soft does not know makes alcOpenDevice fail, leaving neither device
        // nor context.
        use_openal("no-such-driver");
        SoundFileHost host;
        gxtkAudio* audio = new gxtkAudio();
        CHILD_CHECK(audio->alcDevice == nullptr && audio->alcContext == nullptr);
        gxtkSample* tone = audio->LoadSample(String(tone_path().c_str()));
        CHILD_CHECK(tone != nullptr);
        // Every per-channel call must run without a device and leave each effect channel stopped,
        // while a load still yields a sample object.
        for (int channel = 0; channel < kAudioEffectChannels; ++channel) {
            audio->SetVolume(channel, 0.5f);
            audio->SetPan(channel, 1.0f);
            audio->SetRate(channel, 2.0f);
            audio->PlaySample(tone, channel, 1);
            CHILD_CHECK(audio->ChannelState(channel) == kChannelStopped);
        }
        audio->PauseChannel(0);
        audio->ResumeChannel(0);
        audio->StopChannel(0);
        audio->Suspend();
        audio->Resume();
        CHILD_CHECK(audio->PlayMusic(String(jingle_path().c_str()), 1) == 0);
        CHILD_CHECK(audio->MusicState() == kChannelStopped);
        audio->SetMusicVolume(0.5f);
        audio->PauseMusic();
        audio->ResumeMusic();
        audio->StopMusic();
        tone->Discard();
    });
    EXPECT_EQ(run.exit_code, 0);
    // These two lines are the whole output, so none of the calls after the failed open may print
    // anything.
    EXPECT_EQ(run.output, "opening openal device\nOpenAl error: alcOpenDevice failed\n");
}

}  // namespace
