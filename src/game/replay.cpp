// Replays: the step encoder and decoder (changes only, with runs of unchanged steps counted)
// and the replay file. All of it works in buffers sized once, so recording allocates nothing
// while a game is played; the file is little-endian on every system.
#include "game/replay.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char kMagic[4] = {'T', 'V', 'R', 'P'};
// magic, format, version text, difficulty, final score, steps, levels, data length
constexpr size_t kHeaderBytes = 4 + 2 + kReplayVersionBytes + 2 + 4 + 4 + 4 + 4;
constexpr size_t kLevelBytes = 16;
constexpr size_t kChecksumBytes = 4;

// An entry's header: which parts of the input changed, and whether a run of unchanged steps
// came before it.
enum EntryBits {
    kChangedBits = 1,
    kChangedStickX = 2,
    kChangedStickY = 4,
    kChangedPointerX = 8,
    kChangedPointerY = 16,
    kChangedView = 32,
    kQuit = 64,
    kRunBefore = 128,
};
// An entry is at most a header, a run, the bits, two sticks, two pointer moves and the view.
constexpr int kLongestEntry = 1 + 5 + 1 + 2 + 2 * 5 + 8;

uint32_t zigzag(int32_t value) { return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31); }
int32_t unzigzag(uint32_t value) { return static_cast<int32_t>(value >> 1) ^ -static_cast<int32_t>(value & 1); }

// Pointer moves wrap around instead of overflowing: a damaged file may carry any move, and the
// encoder's difference of two far-apart positions comes back exactly.
int32_t wrapping_add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wrapping_sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

uint32_t replay_file_checksum(const unsigned char* bytes, size_t count) {
    static const auto table = [] {
        struct Table {
            uint32_t entries[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.entries[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) c = table.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

void put_u16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
uint32_t get_u16(const unsigned char* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t get_u32(const unsigned char* p) {
    return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

uint32_t table_checksum(const float* values, int count, uint32_t sum) {
    for (int i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, &values[i], sizeof word);
        sum = (sum ^ word) * 16777619u;
    }
    return sum;
}

Replay::Replay() : data_(kReplayCapacity), levels_(kReplayMaxLevels) {}

void Replay::Begin(int difficulty, const char* version) {
    length_ = 0;
    levelCount_ = 0;
    steps_ = 0;
    difficulty_ = difficulty;
    score_ = 0;
    std::memset(version_, 0, sizeof version_);
    std::strncpy(version_, version, kReplayVersionBytes);
    full_ = false;
    last_ = PlayInput();
    run_ = 0;
}

bool Replay::LevelStart(int32_t seed) {
    if (full_) return false;
    if (levelCount_ == kReplayMaxLevels) {
        full_ = true;
        return false;
    }
    levels_[levelCount_++] = ReplayLevel{seed, 0, 0, 0};
    return true;
}

void Replay::LevelEnd(uint32_t step, int32_t score, uint32_t checksum) {
    if (full_ || levelCount_ == 0) return;
    ReplayLevel& level = levels_[levelCount_ - 1];
    level.endStep = step;
    level.score = score;
    level.checksum = checksum;
}

bool Replay::Put(const unsigned char* bytes, int count) {
    if (length_ + count > data_.size()) return false;
    std::memcpy(&data_[length_], bytes, count);
    length_ += count;
    return true;
}

bool Replay::PutVarint(uint32_t value) {
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value != 0) bytes[n] |= 0x80;
        ++n;
    } while (value != 0);
    return Put(bytes, n);
}

bool Replay::PutFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return Put(bytes, 4);
}

// The play code reads the stick in steps (see kStickSteps), so one signed byte holds it.
bool Replay::PutStick(float value) {
    const unsigned char step = static_cast<unsigned char>(static_cast<signed char>(std::lround(value * kStickSteps)));
    return Put(&step, 1);
}

bool Replay::Step(const PlayInput& input) {
    if (full_) return false;
    int header = 0;
    if (input.bits != last_.bits) header |= kChangedBits;
    if (!same_bits(input.stickX, last_.stickX)) header |= kChangedStickX;
    if (!same_bits(input.stickY, last_.stickY)) header |= kChangedStickY;
    if (input.pointerX != last_.pointerX) header |= kChangedPointerX;
    if (input.pointerY != last_.pointerY) header |= kChangedPointerY;
    if (!same_bits(input.viewW, last_.viewW) || !same_bits(input.viewH, last_.viewH)) header |= kChangedView;
    if (input.quit) header |= kQuit;
    ++steps_;
    if (header == 0) {
        ++run_;
        return true;
    }
    // Room for the longest entry is checked first, so a full buffer never holds half an entry.
    if (length_ + kLongestEntry > data_.size()) {
        full_ = true;
        return false;
    }
    if (run_ > 0) header |= kRunBefore;
    const unsigned char h = static_cast<unsigned char>(header);
    Put(&h, 1);
    if (run_ > 0) PutVarint(run_);
    if (header & kChangedBits) {
        const unsigned char b = static_cast<unsigned char>(input.bits);
        Put(&b, 1);
    }
    if (header & kChangedStickX) PutStick(input.stickX);
    if (header & kChangedStickY) PutStick(input.stickY);
    if (header & kChangedPointerX) PutVarint(zigzag(wrapping_sub(input.pointerX, last_.pointerX)));
    if (header & kChangedPointerY) PutVarint(zigzag(wrapping_sub(input.pointerY, last_.pointerY)));
    if (header & kChangedView) {
        PutFloat(input.viewW);
        PutFloat(input.viewH);
    }
    last_ = input;
    last_.quit = false;
    run_ = 0;
    return true;
}

void Replay::Rewind() {
    at_ = 0;
    repeat_ = 0;
    runStarted_ = false;
    current_ = PlayInput();
}

// Reads past the end give zeros: the reader has checked the lengths, and a damaged stream that
// slipped past the checksum still decodes into some input rather than a read out of bounds.
uint32_t Replay::GetVarint() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35 && at_ < length_; shift += 7) {
        const unsigned char b = data_[at_++];
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    return value;
}

float Replay::GetFloat() {
    uint32_t bits = 0;
    for (int i = 0; i < 4 && at_ < length_; ++i) bits |= static_cast<uint32_t>(data_[at_++]) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float Replay::GetStick() {
    const signed char step = at_ < length_ ? static_cast<signed char>(data_[at_++]) : 0;
    return static_cast<float>(step) / kStickSteps;
}

void Replay::Apply(PlayInput& input) {
    const unsigned char header = data_[at_++];
    if (header & kRunBefore) GetVarint();
    if (header & kChangedBits) input.bits = at_ < length_ ? data_[at_++] : 0;
    if (header & kChangedStickX) input.stickX = GetStick();
    if (header & kChangedStickY) input.stickY = GetStick();
    if (header & kChangedPointerX) input.pointerX = wrapping_add(input.pointerX, unzigzag(GetVarint()));
    if (header & kChangedPointerY) input.pointerY = wrapping_add(input.pointerY, unzigzag(GetVarint()));
    if (header & kChangedView) {
        input.viewW = GetFloat();
        input.viewH = GetFloat();
    }
    input.quit = (header & kQuit) != 0;
}

PlayInput Replay::Next() {
    current_.quit = false;
    if (repeat_ > 0) {
        --repeat_;
        return current_;
    }
    if (at_ >= length_) return current_;
    // An entry whose run has not been played yet: its steps repeat the input before it.
    if (data_[at_] & kRunBefore) {
        size_t mark = at_;
        ++at_;
        const uint32_t run = GetVarint();
        at_ = mark;
        if (run > 0 && !runStarted_) {
            runStarted_ = true;
            repeat_ = run - 1;
            return current_;
        }
    }
    runStarted_ = false;
    Apply(current_);
    return current_;
}

void Replay::Write(std::vector<unsigned char>* file) const {
    std::vector<unsigned char>& out = *file;
    out.clear();
    for (unsigned char b : kMagic) out.push_back(b);
    put_u16(out, kReplayFormat);
    for (int i = 0; i < kReplayVersionBytes; ++i) out.push_back(static_cast<unsigned char>(version_[i]));
    put_u16(out, static_cast<uint32_t>(difficulty_));
    put_u32(out, static_cast<uint32_t>(score_));
    put_u32(out, steps_);
    put_u32(out, static_cast<uint32_t>(levelCount_));
    put_u32(out, static_cast<uint32_t>(length_));
    for (int i = 0; i < levelCount_; ++i) {
        put_u32(out, static_cast<uint32_t>(levels_[i].seed));
        put_u32(out, levels_[i].endStep);
        put_u32(out, static_cast<uint32_t>(levels_[i].score));
        put_u32(out, levels_[i].checksum);
    }
    out.insert(out.end(), data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(length_));
    put_u32(out, replay_file_checksum(out.data(), out.size()));
}

const char* Replay::Read(const unsigned char* file, size_t size) {
    if (size < 4 || std::memcmp(file, kMagic, 4) != 0) return "it is not a Tolvane replay";
    if (size < kHeaderBytes + kChecksumBytes) return "it is cut short";
    const unsigned char* p = file + 4;
    const uint32_t format = get_u16(p);
    p += 2;
    if (format > kReplayFormat) return "it was recorded by a newer version of Tolvane";
    if (format == 0) return "it is damaged";
    const unsigned char* version = p;
    p += kReplayVersionBytes;
    const uint32_t difficulty = get_u16(p);
    const uint32_t score = get_u32(p + 2);
    const uint32_t steps = get_u32(p + 6);
    const uint32_t levels = get_u32(p + 10);
    const uint32_t length = get_u32(p + 14);
    // Sizes are checked before they are multiplied or added, so none can wrap around.
    if (levels > kReplayMaxLevels || length > kReplayCapacity) return "it is damaged";
    const size_t expected = kHeaderBytes + levels * kLevelBytes + length + kChecksumBytes;
    if (size < expected) return "it is cut short";
    if (size > expected) return "it is damaged";
    if (replay_file_checksum(file, size - kChecksumBytes) != get_u32(file + size - kChecksumBytes)) {
        return "it is damaged (its checksum does not match)";
    }
    if (difficulty < 1 || difficulty > 3 || levels == 0) return "it is damaged";

    difficulty_ = static_cast<int>(difficulty);
    score_ = static_cast<int32_t>(score);
    steps_ = steps;
    levelCount_ = static_cast<int>(levels);
    std::memset(version_, 0, sizeof version_);
    std::memcpy(version_, version, kReplayVersionBytes);
    const unsigned char* level = file + kHeaderBytes;
    for (uint32_t i = 0; i < levels; ++i, level += kLevelBytes) {
        levels_[i] = ReplayLevel{static_cast<int32_t>(get_u32(level)), get_u32(level + 4),
                                 static_cast<int32_t>(get_u32(level + 8)), get_u32(level + 12)};
    }
    std::memcpy(data_.data(), level, length);
    length_ = length;
    full_ = false;
    Rewind();
    return nullptr;
}
