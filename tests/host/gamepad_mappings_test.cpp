// The player's gamepad mappings: which lines are mappings, which are skipped quietly and which
// are named as faulty; and a mapping file and the variable read at start-up into GLFW.
// GLFW needs an X display to start, so this runs under Xvfb.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/gamepad_mappings.h"
#include "scratch_folder.h"

namespace {

const std::string kGuid = "030000005e0400008e02000010010000";
const std::string kGood = kGuid + ",Test Pad,a:b0,b:b1,back:b6,start:b7,dpup:h0.1,leftx:a0,lefty:a1,"
                                  "lefttrigger:a2,righttrigger:+a5,rightx:a3~,platform:Linux,";

struct LineCase {
    std::string line;
    MappingLine want;
};
const LineCase kLines[] = {
    {kGood, MappingLine::kMapping},
    {kGuid + ",Pad,a:b0", MappingLine::kMapping},
    {"  " + kGood + "\r", MappingLine::kMapping},
    {kGuid + ",Pad,a:b0,crc:6f4a,hint:!SDL_USE_LABELS:=1,paddle1:b12,", MappingLine::kMapping},
    {kGuid + ",,a:b0,", MappingLine::kMapping},
    {"", MappingLine::kNotForUs},
    {"   \t", MappingLine::kNotForUs},
    {"# Linux", MappingLine::kNotForUs},
    {kGuid + ",Pad,a:b0,platform:Windows,", MappingLine::kNotForUs},
    {kGuid + ",Pad,a:b0,platform:Mac OS X,", MappingLine::kNotForUs},
    {"030000005e0400008e0200001001000,Pad,a:b0,", MappingLine::kMalformed},
    {"zz0000005e0400008e02000010010000,Pad,a:b0,", MappingLine::kMalformed},
    {kGuid, MappingLine::kMalformed},
    {kGuid + ",Pad with no comma", MappingLine::kMalformed},
    {kGuid + "," + std::string(128, 'n') + ",a:b0,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:q0,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b256,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0~,", MappingLine::kMalformed},
    {kGuid + ",Pad,dpup:h0.3,", MappingLine::kMalformed},
    {kGuid + ",Pad,dpup:h16.1,", MappingLine::kMalformed},
    {kGuid + ",Pad,dpup:h0,", MappingLine::kMalformed},
    {kGuid + ",Pad,leftx:a0x,", MappingLine::kMalformed},
    {kGuid + ",Pad,b0,", MappingLine::kMalformed},
    {kGuid + ",Pad,:b0,", MappingLine::kMalformed},
    {kGuid + ",Pad,+leftx:b2,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0\x01,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0," + std::string(1000, ','), MappingLine::kMalformed},
};

TEST(GamepadMappingLines, EachLineIsAMappingNotForUsOrMalformedWithAReason) {
    for (const LineCase& c : kLines) {
        const char* why = nullptr;
        EXPECT_EQ(check_mapping_line(c.line, &why), c.want) << c.line;
        EXPECT_EQ(why != nullptr, c.want == MappingLine::kMalformed) << c.line;
    }
}

// Messages written during the test, read back as one string.
class Messages {
public:
    Messages() : stream(open_memstream(&buffer, &size)) {}
    ~Messages() {
        if (stream) std::fclose(stream);
        std::free(buffer);
    }
    std::FILE* file() { return stream; }
    std::string text() {
        std::fflush(stream);
        return std::string(buffer, size);
    }

private:
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream;
};

// Each test starts GLFW and points the user's data folder and the variable at its own fixtures.
class GamepadMappings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(glfwInit()) << "needs an X server: run under xvfb-run";
        setenv("XDG_DATA_HOME", scratch.path.c_str(), 1);
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        std::filesystem::create_directory(scratch.path + "/tolvane");
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        glfwTerminate();
    }
    void write_mapping_file(const std::string& bytes) { ScratchFolder::write(file, bytes); }

    ScratchFolder scratch;
    std::string file = scratch.path + "/tolvane/gamecontrollerdb.txt";
    Messages messages;
};

TEST_F(GamepadMappings, TheFilesGoodLineIsAddedAndItsBadLineNamedOnce) {
    write_mapping_file("# Game pads for Linux\n" + kGood + "\n" + kGuid + ",Broken Pad,a:x9,\n" + kGuid +
                       ",Other System Pad,a:b0,platform:Windows,\n");
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 1);
    EXPECT_EQ(glfwGetError(nullptr), GLFW_NO_ERROR);
    EXPECT_EQ(messages.text(), file + " line 3: skipped, it maps an element onto something that is not a0, a0~, b0 or h0.1\n");
}

TEST_F(GamepadMappings, TheVariableIsReadAfterTheFile) {
    write_mapping_file(kGood + "\r\n");
    setenv("SDL_GAMECONTROLLERCONFIG", (kGood + "\nnot a mapping\n").c_str(), 1);
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 2);
    EXPECT_EQ(messages.text(), "SDL_GAMECONTROLLERCONFIG line 2: skipped, it does not start with a 32-digit pad id and a comma\n");
}

TEST_F(GamepadMappings, NoFileAndNoVariableAddNothingAndSayNothing) {
    std::filesystem::remove_all(scratch.path + "/tolvane");
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 0);
    EXPECT_EQ(messages.text(), "");
}

TEST_F(GamepadMappings, AnOversizedFileIsNotRead) {
    std::string huge;
    while (huge.size() <= (4u << 20)) huge += kGood + "\n";
    write_mapping_file(huge);
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 0);
    EXPECT_EQ(messages.text(), file + ": larger than 4194304 bytes, not read\n");
}

TEST(GamepadMappingsWithoutGlfw, ALineGlfwCannotTakeIsNamed) {
    Messages messages;
    EXPECT_EQ(add_gamepad_mappings(kGood, "test", messages.file()), 0);
    EXPECT_EQ(messages.text(), "test line 1: skipped, GLFW refused it\n");
}

}  // namespace
