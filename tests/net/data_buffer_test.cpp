// Data buffers: clamped byte operations, the two text encodings, loading, and the runtime
// errors of misuse.
#include "net/data_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/async.h"
#include "net_test_support.h"
#include "support/system.h"
#include "runtime/file_loader.h"
#include "support/scratch.h"

namespace {

// Sizes the buffer to the vector and keeps only the low byte of each int.
c_DataBuffer* buffer_of(std::vector<int> bytes) {
    auto* buffer = (new c_DataBuffer)->m_new(int(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) buffer->data[i] = static_cast<unsigned char>(bytes[i]);
    return buffer;
}

// Reads each byte as unsigned char, so the values are 0..255 however the buffer's peeks sign them.
std::vector<int> contents(const c_DataBuffer* buffer) {
    return std::vector<int>(buffer->data, buffer->data + buffer->length);
}

std::vector<int> values(const Array<int>& array) { return std::vector<int>(array.begin(), array.end()); }

// Builds text straight from UTF-16 units, so cases can hold lone surrogates or units that came
// from negative values.
String text_of(std::u16string units) { return String(units.data(), int(units.size())); }

// Poking keeps the low 8 bits (0x1FF and -1 both become 255), while peeking sign-extends (255
// reads -1, 128 reads -128, 200 reads -56).
TEST(DataBufferBytes, PokeWritesLowBytesAndPeekReadsSigned) {
    auto* buffer = buffer_of({0, 0, 0, 0});
    buffer->p_PokeBytes(1, Array<int>{0x1FF, -1, 127}, 0, 3);
    EXPECT_EQ(contents(buffer), (std::vector<int>{0, 255, 255, 127}));
    Array<int> read(4);
    buffer->p_PeekBytes(0, read, 0, 4);
    EXPECT_EQ(values(read), (std::vector<int>{0, -1, -1, 127}));
    EXPECT_EQ(values(buffer_of({128, 200, 1})->p_PeekBytes2(0, 3)), (std::vector<int>{-128, -56, 1}));
}

struct ClampCase {
    const char* name;
    int address, offset, count;
    std::vector<int> buffer_after;  // poking {1,2,3,4} from the array into an 8-byte buffer
    std::vector<int> array_after;   // peeking an 8-byte 10..17 buffer into a 4-slot array of -9
};
// The count is cut to whatever fits both the buffer and the array. For example, address 6 and
// count 4 in 8 bytes moves 2, and offset 2 with count 4 in a 4-slot array moves 2. A negative
// address, offset or count moves nothing, and address 7 with count 0x7fffffff moves exactly one
// byte.
const ClampCase kClamps[] = {
    {"inside", 2, 0, 3, {0, 0, 1, 2, 3, 0, 0, 0}, {12, 13, 14, -9}},
    {"past_buffer_end", 6, 0, 4, {0, 0, 0, 0, 0, 0, 1, 2}, {16, 17, -9, -9}},
    {"past_array_end", 0, 2, 4, {3, 4, 0, 0, 0, 0, 0, 0}, {-9, -9, 10, 11}},
    {"zero_count", 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {-9, -9, -9, -9}},
    {"negative_count", 0, 0, -3, {0, 0, 0, 0, 0, 0, 0, 0}, {-9, -9, -9, -9}},
    {"address_at_end", 8, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {-9, -9, -9, -9}},
    {"negative_address", -1, 0, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {-9, -9, -9, -9}},
    {"negative_offset", 0, -1, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {-9, -9, -9, -9}},
    {"huge_count", 7, 0, 0x7fffffff, {0, 0, 0, 0, 0, 0, 0, 1}, {17, -9, -9, -9}},
};

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, RangesStopAtTheBufferAndArrayEnds) {
    const ClampCase& c = GetParam();
    auto* poked = buffer_of(std::vector<int>(8, 0));
    poked->p_PokeBytes(c.address, Array<int>{1, 2, 3, 4}, c.offset, c.count);
    EXPECT_EQ(contents(poked), c.buffer_after);

    auto* source = buffer_of({10, 11, 12, 13, 14, 15, 16, 17});
    Array<int> read{-9, -9, -9, -9};
    source->p_PeekBytes(c.address, read, c.offset, c.count);
    EXPECT_EQ(values(read), c.array_after);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ClampTest, ::testing::ValuesIn(kClamps),
                         [](const auto& info) { return std::string(info.param.name); });

// The returned array is as long as the bytes that exist: from 1, asking for 10 gives 2. At the
// end, or at a negative address, the array is empty.
TEST(DataBufferBytes, PeekBytes2PastTheEndIsOnlyAsLongAsTheBytes) {
    auto* buffer = buffer_of({1, 2, 3});
    EXPECT_EQ(values(buffer->p_PeekBytes2(1, 10)), (std::vector<int>{2, 3}));
    EXPECT_EQ(buffer->p_PeekBytes2(3, 1).Length(), 0);
    EXPECT_EQ(buffer->p_PeekBytes2(-1, 2).Length(), 0);
}

// Copying 0..3 onto 1..4 of the same buffer gives 1,1,2,3,4; a front-to-back byte loop would have
// smeared it to 1,1,1,1,1.
TEST(DataBufferCopy, OverlappingCopyRightDoesNotSmear) {
    auto* buffer = buffer_of({1, 2, 3, 4, 5});
    buffer->p_CopyBytes(0, buffer, 1, 4);
    EXPECT_EQ(contents(buffer), (std::vector<int>{1, 1, 2, 3, 4}));
}

TEST(DataBufferCopy, OverlappingCopyLeftDoesNotSmear) {
    auto* buffer = buffer_of({1, 2, 3, 4, 5});
    buffer->p_CopyBytes(1, buffer, 0, 4);
    EXPECT_EQ(contents(buffer), (std::vector<int>{2, 3, 4, 5, 5}));
}

// From address 1, the ten bytes asked for are cut to the two left in the target after its index 1,
// so 2 and 3 land. A target address equal to the target's length copies nothing.
TEST(DataBufferCopy, CopyToAnotherBufferClampsToBothEnds) {
    auto* from = buffer_of({1, 2, 3, 4});
    auto* to = buffer_of({0, 0, 0});
    from->p_CopyBytes(1, to, 1, 10);
    EXPECT_EQ(contents(to), (std::vector<int>{0, 2, 3}));
    from->p_CopyBytes(0, to, 3, 1);
    EXPECT_EQ(contents(to), (std::vector<int>{0, 2, 3}));
}

// `size` is the buffer's length; `returned` is p_PokeString's result, the full encoded length even
// when the bytes are cut short.
struct PokeCase {
    const char* name;
    std::u16string text;
    const char* encoding;
    int address, size;
    int returned;
    std::vector<int> after;
};
// UTF-8 encodes each UTF-16 unit on its own, so U+1F600 becomes two 3-byte surrogate encodings (6
// bytes). ASCII keeps each unit's low byte, so U+0142 writes 0x42. With the cut cases, ten digits
// at address 6 of 8 bytes write only "01" yet return 10, and a negative address writes nothing yet
// returns 3.
const PokeCase kPokes[] = {
    {"utf8_two_byte", u"\u00e9", "utf8", 0, 2, 2, {0xC3, 0xA9}},
    {"ascii_low_byte", u"\u00e9", "ascii", 0, 1, 1, {0xE9}},
    {"utf8_three_byte", u"\u20ac", "utf8", 0, 3, 3, {0xE2, 0x82, 0xAC}},
    {"utf8_surrogates_each_alone", u"\U0001F600", "utf8", 0, 6, 6, {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},
    {"ascii_keeps_low_bits", u"A\u0142", "ascii", 0, 2, 2, {0x41, 0x42}},
    {"utf8_cut_at_end", u"0123456789", "utf8", 6, 8, 10, {0, 0, 0, 0, 0, 0, '0', '1'}},
    {"utf8_cut_inside_character", u"ab\u00e9", "utf8", 1, 3, 4, {0, 'a', 'b'}},
    {"ascii_cut_at_end", u"xyz", "ascii", 2, 3, 3, {0, 0, 'x'}},
    {"negative_address_writes_nothing", u"xyz", "ascii", -1, 2, 3, {0, 0}},
};

class PokeStringTest : public ::testing::TestWithParam<PokeCase> {};

TEST_P(PokeStringTest, EncodesAndReportsTheFullSize) {
    const PokeCase& c = GetParam();
    auto* buffer = buffer_of(std::vector<int>(c.size, 0));
    EXPECT_EQ(buffer->p_PokeString(c.address, text_of(c.text), String(c.encoding)), c.returned);
    EXPECT_EQ(contents(buffer), c.after);
}

INSTANTIATE_TEST_SUITE_P(Encodings, PokeStringTest, ::testing::ValuesIn(kPokes),
                         [](const auto& info) { return std::string(info.param.name); });

struct PeekCase {
    const char* name;
    std::vector<int> bytes;
    const char* encoding;
    std::u16string text;
};
// Bytes that do not decode come back as their signed values: a lone 0xC3 gives -61, a stray 0x80
// gives -128, and a four-byte lead is not decoded, so each of its bytes comes back signed. ASCII
// maps bytes unsigned.
const PeekCase kPeeks[] = {
    {"utf8_two_byte", {0xC3, 0xA9}, "utf8", u"\u00e9"},
    {"utf8_three_byte", {0xE2, 0x82, 0xAC, '!'}, "utf8", u"\u20ac!"},
    {"utf8_cut_lead_falls_back_signed", {0xC3}, "utf8", std::u16string(1, char16_t(-61))},
    {"utf8_stray_continuation", {'a', 0x80}, "utf8", std::u16string{u'a', char16_t(-128)}},
    {"utf8_four_byte_lead", {0xF0, 0x9F, 0x98, 0x80}, "utf8",
     std::u16string{char16_t(-16), char16_t(-97), char16_t(-104), char16_t(-128)}},
    {"ascii_unsigned", {0xC3, 0xA9, 'z'}, "ascii", u"\u00c3\u00a9z"},
    {"empty", {}, "utf8", u""},
};

class PeekStringTest : public ::testing::TestWithParam<PeekCase> {};

// An explicit length and the read-to-end form must agree when the length covers the whole buffer.
TEST_P(PeekStringTest, DecodesOrFallsBackToBytes) {
    const PeekCase& c = GetParam();
    auto* buffer = buffer_of(c.bytes);
    EXPECT_EQ(buffer->p_PeekString(0, int(c.bytes.size()), String(c.encoding)), text_of(c.text));
    EXPECT_EQ(buffer->p_PeekString2(0, String(c.encoding)), text_of(c.text));
}

INSTANTIATE_TEST_SUITE_P(Encodings, PeekStringTest, ::testing::ValuesIn(kPeeks),
                         [](const auto& info) { return std::string(info.param.name); });

// A count past the end is cut to the buffer ("bc" from 1), and an address past the end gives empty
// text.
TEST(DataBufferText, PeekStringClampsToTheBuffer) {
    auto* buffer = buffer_of({'a', 'b', 'c'});
    EXPECT_EQ(buffer->p_PeekString(1, 50, String("ascii")), String("bc"));
    EXPECT_EQ(buffer->p_PeekString2(2, String("utf8")), String("c"));
    EXPECT_EQ(buffer->p_PeekString(5, 1, String("utf8")), String(""));
}

// Three bytes per unit is the most UTF-8 a unit below 0xD800 needs; the returned size is then used
// as the exact length to read back.
TEST(DataBufferText, RoundTripsEveryUnitBelowTheSurrogates) {
    std::u16string all;
    for (int c = 1; c < 0xD800; c += 7) all.push_back(char16_t(c));
    auto* buffer = (new c_DataBuffer)->m_new(3 * int(all.size()));
    int size = buffer->p_PokeString(0, text_of(all), String("utf8"));
    EXPECT_EQ(buffer->p_PeekString(0, size, String("utf8")), text_of(all));
}

// _New refuses while bytes are held; Discard drops them and resets the length, after which _New
// succeeds again.
TEST(DataBufferMemory, DiscardEmptiesAndAllowsANewAllocation) {
    auto* buffer = (new c_DataBuffer)->m_new(16);
    EXPECT_NE(buffer->data, nullptr);
    EXPECT_FALSE(buffer->_New(4, nullptr));
    buffer->Discard();
    EXPECT_EQ(buffer->data, nullptr);
    EXPECT_EQ(buffer->length, 0);
    EXPECT_TRUE(buffer->_New(4, nullptr));
    EXPECT_EQ(buffer->length, 4);
}

// The buffer takes the given pointer itself rather than a copy of its bytes.
TEST(DataBufferMemory, NewAdoptsGivenBytes) {
    auto* bytes = static_cast<unsigned char*>(std::malloc(3));
    bytes[0] = 7;
    auto* buffer = new c_DataBuffer;
    EXPECT_TRUE(buffer->_New(3, bytes));
    EXPECT_EQ(buffer->data, bytes);
    EXPECT_EQ(buffer->p_PeekBytes2(0, 1)[0], 7);
}

TEST(DataBufferErrorsDeathTest, AllocatingTwiceIsARuntimeError) {
    EXPECT_EXIT(
        {
            route_runtime_errors_to_stderr();
            (new c_DataBuffer)->m_new(4)->m_new(4);
        },
        ::testing::ExitedWithCode(exit_status_seen(-1)), "Tarvik Runtime Error : Allocate DataBuffer failed");
}

// Only the encoding names the other cases use are accepted, and the match is case-sensitive, so
// both "latin1" and "UTF8" are errors.
TEST(DataBufferErrorsDeathTest, UnknownEncodingIsARuntimeError) {
    EXPECT_EXIT(
        {
            route_runtime_errors_to_stderr();
            (new c_DataBuffer)->m_new(4)->p_PokeString(0, String("x"), String("latin1"));
        },
        ::testing::ExitedWithCode(exit_status_seen(-1)), "Invalid string encoding:latin1");
    EXPECT_EXIT(
        {
            route_runtime_errors_to_stderr();
            (new c_DataBuffer)->m_new(4)->p_PeekString(0, 1, String("UTF8"));
        },
        ::testing::ExitedWithCode(exit_status_seen(-1)), "Invalid string encoding:UTF8");
}

// Stands in for the host while it lives: reads the path as a plain file name.
class PlainFileLoader : public FileLoader {
public:
    // Registers itself on construction and unregisters on destruction, so a test outside the
    // fixture sees no loader.
    PlainFileLoader() { set_file_loader(this); }
    ~PlainFileLoader() { set_file_loader(nullptr); }

    // Reads at most 64 bytes into a 64-byte malloc block and returns null when the file cannot be
    // opened; the fixture's file is 5 bytes.
    unsigned char* LoadData(String path, int* length) override {
        FILE* file = std::fopen(to_utf8(path).c_str(), "rb");
        if (!file) return nullptr;
        auto* bytes = static_cast<unsigned char*>(std::malloc(64));
        *length = static_cast<int>(std::fread(bytes, 1, 64, file));
        std::fclose(file);
        return bytes;
    }
};

class DataBufferLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder("tolvane-buffer");
        path = folder + "/bytes";
        // Includes a zero byte and 0xFE, so the load must keep every byte of binary content.
        const char bytes[] = {1, 2, char(0xFE), 0, 9};
        std::ofstream(path, std::ios::binary).write(bytes, sizeof bytes);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;

    // A member of the fixture, so it is registered for the whole of each test.
    PlainFileLoader loader;
    std::string path;
};

TEST_F(DataBufferLoadTest, LoadGivesTheWholeFile) {
    c_DataBuffer* buffer = c_DataBuffer::m_Load(String(path.c_str()));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(contents(buffer), (std::vector<int>{1, 2, 0xFE, 0, 9}));
    // Loading into a buffer that already holds bytes must fail.
    EXPECT_FALSE(buffer->_Load(String(path.c_str())));
}

TEST_F(DataBufferLoadTest, MissingFileGivesNone) {
    EXPECT_EQ(c_DataBuffer::m_Load(String((path + ".missing").c_str())), nullptr);
}

// No PlainFileLoader is alive here, so even a path that exists must give no buffer.
TEST(DataBufferLoad, GivesNoneWhileNoHostReadsFiles) {
    EXPECT_EQ(c_DataBuffer::m_Load(String("/dev/null")), nullptr);
}

class LoadingThread : public c_Thread {
public:
    c_DataBuffer* target = nullptr;
    const char* file = nullptr;
    // Runs on the thread, handing itself to _LoadAsync so that the loaded buffer becomes the
    // thread's result.
    void Run__UNSAFE__() override { target->_LoadAsync(file, this); }
    void mark() override {
        c_Thread::mark();
        gc_mark_q(target);
    }
};

// Both an existing path and a missing one are tried on a fresh thread each. Success must return
// the target as the result with all five bytes; a missing file must give no result and leave the
// target without data.
TEST_F(DataBufferLoadTest, AsyncLoadHandsTheBufferBackAsTheResult) {
    for (const std::string& file : {path, path + ".missing"}) {
        auto* thread = (new LoadingThread)->m_new();
        auto* loader = static_cast<LoadingThread*>(thread);
        gc_assign(loader->target, new c_DataBuffer);
        loader->file = file.c_str();
        loader->Start();
        // Polls every millisecond for up to about five seconds until `running` holds 2, the value
        // checked here once the thread is done.
        for (int i = 0; i < 5000 && loader->running.load() != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(loader->IsRunning());
        if (file == path) {
            EXPECT_EQ(loader->Result(), loader->target);
            EXPECT_EQ(contents(loader->target), (std::vector<int>{1, 2, 0xFE, 0, 9}));
        } else {
            EXPECT_EQ(loader->Result(), nullptr);
            EXPECT_EQ(loader->target->data, nullptr);
        }
    }
}

}  // namespace
