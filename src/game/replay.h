// Replays: a game kept as its levels' seeds and the input its play code read, step by step, in
// one buffer sized at start-up; the file that carries it (header, level records, data, checksum)
// and the reader that refuses a damaged, truncated, foreign or newer file with one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the play code reads in one play step: the first player's actions and stick (in steps of
// 1/kStickSteps of full deflection, and centred inside the dead zone, where it steers nothing),
// the pointer that steers while it is held, and the size of the screen enemies fire on.
constexpr int kStickSteps = 32;
struct PlayInput {
    enum Bit { kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kFire = 16, kPointer = 32 };
    int bits = 0;
    float stickX = 0;
    float stickY = 0;
    int pointerX = 0;
    int pointerY = 0;
    float viewW = 0;
    float viewH = 0;
    bool quit = false;  // the game was left from the pause menu before this step

    bool Held(Bit bit) const { return (bits & bit) != 0; }
};

// One level as it was played: the seed it was generated from, and at its end (the next level's
// start, or the end of the game) the play steps taken so far, the score and the tables' sum.
struct ReplayLevel {
    int32_t seed = 0;
    uint32_t endStep = 0;
    int32_t score = 0;
    uint32_t checksum = 0;
};

constexpr int kReplayCapacity = 256 * 1024;  // data bytes: over an hour of keyboard play
constexpr int kReplayMaxLevels = 512;
constexpr int kReplayFormat = 1;
constexpr int kReplayVersionBytes = 16;  // the game's version text, padded with zeros

class Replay {
public:
    Replay();

    // Recording. Begin clears what was recorded; Step appends one play step, and returns false
    // once the buffer or the level table is full (the replay is then dropped, the game goes on).
    void Begin(int difficulty, const char* version);
    bool LevelStart(int32_t seed);
    void LevelEnd(uint32_t step, int32_t score, uint32_t checksum);
    bool Step(const PlayInput& input);
    void Finish(int32_t score) { score_ = score; }
    bool Full() const { return full_; }

    // Playback: from the first step, each call gives the next step's input.
    void Rewind();
    PlayInput Next();

    // The file's bytes, and reading them back. Read returns null when the file is usable, else
    // the one line that says why not; a refused file leaves this replay as it was.
    void Write(std::vector<unsigned char>* file) const;
    const char* Read(const unsigned char* file, size_t size);

    int Difficulty() const { return difficulty_; }
    int32_t Score() const { return score_; }
    uint32_t Steps() const { return steps_; }
    int LevelCount() const { return levelCount_; }
    const ReplayLevel& Level(int i) const { return levels_[i]; }
    const char* Version() const { return version_; }
    size_t DataBytes() const { return length_; }

private:
    bool Put(const unsigned char* bytes, int count);
    bool PutVarint(uint32_t value);
    bool PutFloat(float value);
    bool PutStick(float value);
    uint32_t GetVarint();
    float GetFloat();
    float GetStick();
    void Apply(PlayInput& input);

    std::vector<unsigned char> data_;
    std::vector<ReplayLevel> levels_;
    size_t length_ = 0;
    int levelCount_ = 0;
    uint32_t steps_ = 0;
    int difficulty_ = 0;
    int32_t score_ = 0;
    char version_[kReplayVersionBytes + 1] = {};
    bool full_ = false;

    // The encoder's last step and the steps that repeated it since its entry.
    PlayInput last_;
    uint32_t run_ = 0;
    // The decoder's place.
    size_t at_ = 0;
    uint32_t repeat_ = 0;
    bool runStarted_ = false;  // the entry at at_ has had its run of repeated steps
    PlayInput current_;
};

// The CRC-32 that closes a replay file, over its bytes before it.
uint32_t replay_file_checksum(const unsigned char* bytes, size_t count);

// A sum over a table's values as stored, so one bit anywhere changes it.
uint32_t table_checksum(const float* values, int count, uint32_t sum = 2166136261u);

// A kept run's file beside the state: replay-2-01.tolvane is Normal's best run.
std::string kept_replay_name(int difficulty, int rank);
