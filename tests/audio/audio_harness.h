// What the device tests stand on: a host whose audio loader opens plain paths with our
// decoders, OpenAL Soft pointed at its null or wave-file output, child processes for anything
// that must open its own device, and scripts recorded through the wave file and read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/device.h"
#include "host/game.h"

// Chooses the decoder by the path's extension, as the desktop host does, but opens the path
// as it stands (no data-folder mapping) and counts nothing.
class SoundFileHost : public KvGame {
public:
    unsigned char* LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) override;
    // Every file the device opens, a sound or a streamed tune, is named through here.
    String PathToFilePath(String path) override;
    String last_path;  // the path of the latest request, as the device passed it on
};

// Must run before the process opens its first OpenAL device: OpenAL Soft reads its settings
// once. The driver given here overrides anything already in the environment.
void use_openal(const std::string& driver, const std::string& config_text = "");
// The wave-file output into `file`: 48 kHz 16-bit stereo, mixed 10 ms at a time.
void use_wave_output(const std::string& file);

// One device per test process on OpenAL Soft's null output, made on first use, with the host
// it opens files through and the collector's roots queued as at start-up.
struct NullOutput {
    SoundFileHost* host = nullptr;
    gxtkAudio* audio = nullptr;
};
const NullOutput& null_output();

// Runs body in a forked child with its standard output captured. The child ends with exit
// code 0 when body returns; child_check ends it with 1 and says why on standard error.
struct ChildRun {
    int exit_code = -1;
    std::string output;
};
ChildRun run_in_child(const std::function<void()>& body);
void child_check(bool ok, const char* what, int line);
#define CHILD_CHECK(condition) child_check((condition), #condition, __LINE__)

// A recorded wave-file output: interleaved 16-bit samples.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    bool complete = false;  // the header's sizes match the file: the writer finished it

    int frames() const { return channels ? int(samples.size()) / channels : 0; }
    double seconds() const { return rate ? frames() / double(rate) : 0; }
    // Root mean square of one output channel (or of all with channel -1) over [from, to) seconds.
    double rms(double from, double to, int channel = -1) const;
    // The first moment (seconds) any sample exceeds the level; -1 if none does.
    double onset(int level) const;
};
Recording read_recording(const std::string& path);

void sleep_ms(int milliseconds);
// Real time passing as in the game's loop: the music pumped 60 times a second.
void run_updates(gxtkAudio* audio, int milliseconds);
double seconds_since(double start);
double now_seconds();

// Levels at the wave-file output.
constexpr double kLoud = 2000;   // RMS of a half-scale tone at the output is about 8000
constexpr double kSilent = 30;   // OpenAL Soft writes exact zeros when nothing plays
constexpr double kMargin = 0.08; // seconds allowed for a change to reach the output

// Times of a script's events in seconds after its first sound started.
class Timeline {
public:
    void start() { begun_ = now_seconds(); }
    void mark(const std::string& name) { std::printf("@%s %f\n", name.c_str(), seconds_since(begun_)); }

private:
    double begun_ = 0;
};

struct Recorded {
    Recording sound;
    std::map<std::string, double> marks;
    double onset = -1;  // when the first sound reached the output, in recording seconds

    double at(const std::string& mark) const { return onset + marks.at(mark); }
};

// Runs the script in a child against a fresh device writing to a wave file, then reads what
// was heard; a child that fails a check fails the calling test.
Recorded record(const std::function<void(gxtkAudio*, Timeline*)>& script);

