// The device tests' host, child processes, OpenAL set-up, recorded scripts and wave-file reading.
#include "audio/audio_harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "audio/sound_decode.h"
#include "audio/sound_fixtures.h"

// Picks the decoder from the lower-cased extension, so "A.WAV" loads as a wave file, and any other
// extension returns null before the file is opened. The file is closed after decoding whether or
// not the decoder produced data, and the decoder's result is returned as is.
unsigned char* SoundFileHost::LoadAudioData(String path, int* length, int* channels, int* format, int* hertz) {
    String lower = path.ToLower();
    bool wav = lower.EndsWith(String(".wav"));
    if (!wav && !lower.EndsWith(String(".ogg"))) return nullptr;
    FILE* file = OpenFile(path, String("rb"));
    if (!file) return nullptr;
    unsigned char* data = wav ? LoadWAV(file, length, channels, format, hertz) : LoadOGG(file, length, channels, format, hertz);
    std::fclose(file);
    return data;
}

String SoundFileHost::PathToFilePath(String path) {
    last_path = path;
    return path;
}

// The process id in the file name keeps concurrent test processes, forked children included, from
// sharing one settings file. Both variables are set with overwrite on, replacing earlier values.
void use_openal(const std::string& driver, const std::string& config_text) {
    std::string config = temp_path("alsoft-" + std::to_string(getpid()) + ".conf");
    write_file(config, Bytes(config_text.begin(), config_text.end()));
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", driver.c_str(), 1);
}

void use_wave_output(const std::string& file) {
    use_openal("wave", "[general]\nchannels=stereo\nsample-type=int16\nfrequency=48000\nperiod_size=480\n"
                       "[wave]\nfile=" + file + "\n");
}

const NullOutput& null_output() {
    // Initialised once per process. The null driver is chosen before the device is constructed,
    // and gc_mark runs only after host and audio both exist.
    static const NullOutput output = [] {
        use_openal("null");
        NullOutput opened;
        opened.host = new SoundFileHost;
        opened.audio = new gxtkAudio();
        // The roots are queued once their globals have their values.
        gc_mark();
        return opened;
    }();
    return output;
}

ChildRun run_in_child(const std::function<void()>& body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe");
    // Flushing before fork keeps text buffered in the parent from being written a second time by
    // the child.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        close(pipe_ends[0]);
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[1]);
        body();
        // _exit skips stdio flushing, atexit handlers and static destructors, so the captured
        // output is flushed by hand first.
        std::fflush(stdout);
        _exit(0);
    }
    // The parent must drop its write end, or read would never see end-of-file while the pipe stays
    // open here.
    close(pipe_ends[1]);
    ChildRun run;
    char buffer[4096];
    // Draining the pipe before waitpid lets a child that writes more than the pipe buffer holds
    // finish instead of blocking.
    ssize_t got;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A gtest failure inside a forked child would be recorded only in the child's copy of gtest and
// lost. Instead this ends the child with code 1, which the parent checks.
void child_check(bool ok, const char* what, int line) {
    if (ok) return;
    std::fprintf(stderr, "child check failed at line %d: %s\n", line, what);
    std::fflush(stderr);
    _exit(1);
}


namespace {

uint32_t le32(const Bytes& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

uint32_t le16(const Bytes& bytes, size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; }

}  // namespace

// OpenAL Soft writes an extensible format chunk, which our game-facing reader rightly
// refuses; this reader only needs the channel count, the rate and where the samples start.
Recording read_recording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording out;
    // Offset 12 skips the RIFF id, the RIFF size and the WAVE id. Each chunk then starts with a
    // 4-byte id and a 4-byte little-endian size.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = le32(bytes, at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            // Past the 8-byte chunk header come the format tag at 8, channels at 10, rate at 12
            // and bits per sample at 22. A fmt chunk too short for these is not "data" either, so
            // it is skipped.
            out.channels = int(le16(bytes, at + 10));
            out.rate = int(le32(bytes, at + 12));
            if (le16(bytes, at + 22) != 16) throw std::runtime_error("recording is not 16-bit");
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // Clamped to the bytes actually present. A file whose header still claims more data
            // than was written yields only what is there, and complete stays false.
            size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            out.complete = le32(bytes, 4) == bytes.size() - 8 && size == bytes.size() - at - 8;
            out.samples.resize(count);
            std::memcpy(out.samples.data(), &bytes[at + 8], count * 2);
            return out;
        }
        // Chunks are padded to an even length, so a 15-byte chunk advances 8 + 15 + 1 = 24 bytes.
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error("no samples in " + path);
}

double Recording::rms(double from, double to, int channel) const {
    // Seconds become frame indices by truncation, clamped to the recording. At 48000 Hz, 0.1 to
    // 0.15 s covers frames 4800 to 7199, and an empty range gives 0.
    int first = std::max(0, int(from * rate)), last = std::min(frames(), int(to * rate));
    double sum = 0;
    long count = 0;
    for (int f = first; f < last; ++f) {
        for (int c = 0; c < channels; ++c) {
            if (channel >= 0 && c != channel) continue;
            double v = samples[size_t(f) * channels + c];
            sum += v * v;
            ++count;
        }
    }
    return count ? std::sqrt(sum / double(count)) : 0;
}

double Recording::onset(int level) const {
    for (size_t i = 0; i < samples.size(); ++i) {
        // i indexes interleaved samples, so i / channels is the frame. In stereo at 48000 Hz,
        // sample 9601 is frame 4800, which is 0.1 s.
        if (std::abs(samples[i]) > level) return double(i / channels) / rate;
    }
    return -1;
}

void sleep_ms(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void run_updates(gxtkAudio* audio, int milliseconds) {
    const double start = now_seconds();
    for (int update = 1; seconds_since(start) * 1000 < milliseconds; ++update) {
        audio->PumpMusic();
        // Each update is due relative to the start, not to the previous update, so sleep overshoot
        // does not pile up. When the loop falls behind, the next pump runs without sleeping.
        const double due = start + update / 60.0;
        if (due > now_seconds()) sleep_ms(int((due - now_seconds()) * 1000));
    }
}

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double seconds_since(double start) { return now_seconds() - start; }

Recorded record(const std::function<void(gxtkAudio*, Timeline*)>& script) {
    static int runs = 0;
    std::string output = temp_path("heard-" + std::to_string(++runs) + ".wav");
    ChildRun run = run_in_child([&] {
        // Runs before the child's first device, since OpenAL Soft reads its settings once.
        // Timeline marks printed by the script reach the parent through the captured standard
        // output.
        use_wave_output(output);
        SoundFileHost host;
        gxtkAudio* audio = new gxtkAudio();
        CHILD_CHECK(audio->alcContext != nullptr);
        Timeline timeline;
        script(audio, &timeline);
        audio->Close();
    });
    Recorded out;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::istringstream lines(run.output);
    // Only lines shaped like Timeline::mark's, such as "@stopped 0.300123", become marks; other
    // output is ignored.
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1 && line[0] == '@') {
            std::istringstream fields(line.substr(1));
            std::string name;
            double seconds;
            fields >> name >> seconds;
            out.marks[name] = seconds;
        }
    }
    out.sound = read_recording(output);
    // Level 200 out of 32767 finds where the first sound arrives; Recorded::at adds the marks to
    // this time.
    out.onset = out.sound.onset(200);
    return out;
}
