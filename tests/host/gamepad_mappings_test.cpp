// The player's gamepad mappings: which lines are mappings, which are skipped quietly and which
// are named as faulty; and a mapping file and the variable read at start-up into GLFW.
// GLFW needs an X display to start, so this runs under Xvfb.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_evdev_pad.h"
#include "host/gamepad_mappings.h"
#include "scratch_folder.h"

namespace {

const std::string kGuid = "030000005e0400008e02000010010000";
const std::string kGood = kGuid + ",Test Pad,a:b0,b:b1,back:b6,start:b7,dpup:h0.1,leftx:a0,lefty:a1,"
                                  "lefttrigger:a2,righttrigger:+a5,rightx:a3~,platform:Linux,";

struct LineCase {
    std::string line;
    MappingLine want;
    bool glfwReadsItAsIs = true;  // false where the game hands GLFW the line tidied or cut
};
const LineCase kLines[] = {
    {kGood, MappingLine::kMapping},
    {kGuid + ",Pad,a:b0", MappingLine::kMapping},
    {"  " + kGood + "\r", MappingLine::kMapping, false},
    {kGuid + ",Pad,a:b0,crc:6f4a,hint:!SDL_USE_LABELS:=1,paddle1:b12,", MappingLine::kMapping},
    {kGuid + ",,a:b0,", MappingLine::kMapping},
    // What GLFW takes although it maps nothing by it, or maps it its own way.
    {"030000005E0400008E02000010010000,Capitals,a:b0,platform:Linux,", MappingLine::kMapping},
    {kGuid + ",Empty A,a:,b:b1,", MappingLine::kMapping},
    {kGuid + ",Button 300,a:b300,", MappingLine::kMapping},
    {kGuid + ",Hat Bit 0,dpup:h0.0,", MappingLine::kMapping},
    {kGuid + ",Letter X,a:x0,", MappingLine::kMapping},
    {kGuid + ",Odd,a:q0,b:b0~,dpup:h0.3,dpdown:h0,leftx:a0x,b0,:b0,", MappingLine::kMapping},
    {kGuid + ",Control,a:b0\x01,", MappingLine::kMapping},
    {"0g0000005e0400008e02000010010000,Hex Start Only,a:b0,", MappingLine::kMapping},
    {kGuid + ",Spaced Platform,a:b0, platform:Windows,", MappingLine::kMapping},
    {kGuid + ",Linux Prefix,a:b0,platform:Linux 64,", MappingLine::kMapping},
    // Nothing, or another system's: skipped without a word whatever else the line holds.
    {"", MappingLine::kNotForUs},
    {"   \t", MappingLine::kNotForUs},
    {"# Linux", MappingLine::kNotForUs},
    {kGuid + ",Pad,a:b0,platform:Windows,", MappingLine::kNotForUs},
    {kGuid + ",Pad,a:b0,platform:Mac OS X,", MappingLine::kNotForUs},
    {kGuid + ",Pad,+leftx:h0.2,-leftx:h0.8,platform:Windows,", MappingLine::kNotForUs},
    {"xinput,XInput Controller,a:b0,b:b1,+lefty:a1,platform:Windows,", MappingLine::kNotForUs},
    {"0300,Short Id,a:b0,platform:Mac OS X,", MappingLine::kNotForUs},
    {kGuid + ",Pad,a:b0,platform:Linux,platform:Android,", MappingLine::kNotForUs},
    // For this system, and refused by GLFW.
    {"030000005e0400008e0200001001000,Pad,a:b0,", MappingLine::kMalformed},
    {"zz0000005e0400008e02000010010000,Pad,a:b0,", MappingLine::kMalformed},
    {"xinput,XInput Controller,a:b0,platform:Linux,", MappingLine::kMalformed},
    {"not a mapping", MappingLine::kMalformed},
    {kGuid, MappingLine::kMalformed},
    {kGuid + ",Pad with no comma", MappingLine::kMalformed},
    {kGuid + "," + std::string(128, 'n') + ",a:b0,", MappingLine::kMalformed},
    {kGuid + ",Pad,+leftx:b2,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0,-lefty:a1,platform:Linux,", MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0," + std::string(1000, ','), MappingLine::kMalformed},
    {kGuid + ",Pad,a:b0" + std::string(1, '\0') + ",b:b1,", MappingLine::kMalformed, false},
};

TEST(GamepadMappingLines, EachLineIsAMappingNotForUsOrMalformedWithAReason) {
    for (const LineCase& c : kLines) {
        const char* why = nullptr;
        EXPECT_EQ(check_mapping_line(c.line, &why), c.want) << c.line;
        EXPECT_EQ(why != nullptr, c.want == MappingLine::kMalformed) << c.line;
    }
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// GLFW's own verdict on a line: whether the pad it sees goes by the line's name afterwards.
// Where GLFW would read the line's first field as a GUID it is replaced by the pad's, in the
// same letter case, so that every line speaks of the pad; the rest is GLFW's to judge as it
// stands. Needs GLFW started with the fake pad linked in.
bool glfw_takes(std::string line) {
    const std::string before = std::string(kFakePadGuid) + ",Before,a:b0,";
    glfwUpdateGamepadMappings(before.c_str());
    const char* name = glfwGetGamepadName(GLFW_JOYSTICK_1);
    EXPECT_STREQ(name, "Before") << "the fake pad is seen and mapped";
    if (line.find(',') == 32 && is_hex(line[0])) {
        const bool capitals = std::any_of(line.begin(), line.begin() + 32, [](char c) { return std::isupper(c); });
        std::string guid = kFakePadGuid;
        if (capitals) std::transform(guid.begin(), guid.end(), guid.begin(), [](char c) { return std::toupper(c); });
        line.replace(0, 32, guid);
    }
    glfwUpdateGamepadMappings(line.c_str());
    name = glfwGetGamepadName(GLFW_JOYSTICK_1);
    return name && std::string(name) != "Before";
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
    write_mapping_file("# Game pads for Linux\n" + kGood + "\n" + kGuid + ",Broken Pad,+leftx:a0,\n" + kGuid +
                       ",Other System Pad,+leftx:a0,platform:Windows,\n");
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 1);
    EXPECT_EQ(glfwGetError(nullptr), GLFW_NO_ERROR);
    EXPECT_EQ(messages.text(), file + " line 3: skipped, it maps half an output axis (+leftx:, -lefty:), which GLFW "
                                      "3.3 does not read\n");
}

// Every line of the table against the installed GLFW: the game lets through exactly the lines
// GLFW takes, and of those it does not, names all but the other systems' and the empty ones.
TEST_F(GamepadMappings, TheCheckAgreesWithGlfwOnEveryLine) {
    for (const LineCase& c : kLines) {
        if (!c.glfwReadsItAsIs) continue;
        const char* why = nullptr;
        EXPECT_EQ(glfw_takes(c.line), check_mapping_line(c.line, &why) == MappingLine::kMapping) << c.line;
    }
}

// Lines whose first breaks are a lone CR, or CR LF, are split where GLFW splits them.
TEST_F(GamepadMappings, LinesEndAtEitherBreakAsGlfwReadsThem) {
    const std::string text = kGood + "\r" + kGuid + ",Pad,+leftx:a0,\r\n" + kGood + "\n";
    EXPECT_EQ(add_gamepad_mappings(text, "test", messages.file()), 2);
    EXPECT_EQ(messages.text(), "test line 2: skipped, it maps half an output axis (+leftx:, -lefty:), which GLFW "
                               "3.3 does not read\n");
}

// A mapping database in the community's style, made up here: sections of Windows, Mac OS X
// and Linux lines for sixteen pads, the first two with the XInput id and half-axis outputs, the
// Linux one with what such files hold: capitals in the GUID, an empty element, button 300,
// hat bit 0, an element GLFW cannot read, checksums and hints, and two lines with half-axis
// outputs. Returns the text; `linuxLines` gets the line numbers of the Linux lines.
std::string community_style_database(std::vector<int>* linuxLines) {
    constexpr int kPads = 16;
    std::vector<std::string> lines = {"# Game controller mappings, one pad a line", ""};
    auto guid = [](int pad, int version) {
        char text[33];
        std::snprintf(text, sizeof text, "03000000%02x%02x0000%02x%02x0000%02x%02x0000", 0x40 + pad, 0x1a,
                      0x21 * pad & 0xff, 0x0c, version, 0x01);
        return std::string(text);
    };
    const std::string sticks = "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
    const std::string buttons = "a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,guide:b8,leftshoulder:b4,rightshoulder:b5,"
                                "leftstick:b9,rightstick:b10,";
    const std::string hat = "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";
    // The other systems' sections: a line every few pads has half-axis outputs.
    struct Section {
        const char* platform;
        int version;
        int halfAxesEvery;
        const char* halfAxes;
    };
    const Section kOtherSystems[] = {{"Windows", 0, 4, "+leftx:h0.2,-leftx:h0.8,+lefty:h0.4,-lefty:h0.1,"},
                                     {"Mac OS X", 0x10, 5, "+righty:a3,-righty:a3~,"}};
    for (const Section& section : kOtherSystems) {
        const std::string platform = std::string("platform:") + section.platform + ",";
        lines.push_back(std::string("# ") + section.platform);
        if (section.version == 0) lines.push_back("xinput,XInput Controller," + buttons + sticks + hat + platform);
        for (int pad = 0; pad < kPads; ++pad) {
            const std::string axes = pad % section.halfAxesEvery == 0 ? section.halfAxes : sticks;
            lines.push_back(guid(pad, section.version) + ",Made-up Pad " + std::to_string(pad) + "," + buttons + axes +
                            hat + platform);
        }
        lines.push_back("");
    }
    lines.push_back("# Linux");
    for (int pad = 0; pad < kPads; ++pad) {
        std::string id = guid(pad, 0x20), mapped = buttons + sticks + hat;
        switch (pad % 8) {
        case 1: std::transform(id.begin(), id.end(), id.begin(), [](char c) { return std::toupper(c); }); break;
        case 2: mapped = "a:," + mapped.substr(mapped.find(',') + 1); break;
        case 3: mapped += "misc1:b300,guide:b300,"; break;
        case 4: mapped += "guide:h0.0,"; break;
        case 5: mapped = "a:x0," + mapped.substr(mapped.find(',') + 1); break;
        case 6: mapped += "+leftx:a0,-leftx:a0,"; break;
        case 7: mapped += "crc:" + std::to_string(4000 + pad) + ",hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,"; break;
        }
        lines.push_back(id + ",Made-up Pad " + std::to_string(pad) + "," + mapped + "platform:Linux,");
        linuxLines->push_back(static_cast<int>(lines.size()));
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The complaints for a whole database are the Linux lines GLFW itself refuses, and no others.
TEST_F(GamepadMappings, ACommunityStyleDatabaseDrawsComplaintsOnlyForLinesGlfwRefuses) {
    std::vector<int> linuxLines;
    const std::string database = community_style_database(&linuxLines);
    const int added = add_gamepad_mappings(database, "db", messages.file());
    std::string want;
    int refused = 0, lines = 0;
    for (size_t at = 0, number = 1; at < database.size(); ++number) {
        const size_t end = database.find('\n', at);
        const std::string line = database.substr(at, end - at);
        at = end + 1;
        ++lines;
        if (std::find(linuxLines.begin(), linuxLines.end(), int(number)) == linuxLines.end()) continue;
        if (glfw_takes(line)) continue;
        ++refused;
        const char* why = nullptr;
        check_mapping_line(line, &why);
        want += "db line " + std::to_string(number) + ": skipped, it " + (why ? why : "?") + "\n";
    }
    EXPECT_EQ(messages.text(), want);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(added, int(linuxLines.size()) - refused);
    std::printf("community-style database: %d lines, %zu for Linux, %d mappings added, %d complaints\n%s", lines,
                linuxLines.size(), added, refused, messages.text().c_str());
}

TEST_F(GamepadMappings, TheVariableIsReadAfterTheFile) {
    write_mapping_file(kGood + "\r\n");
    setenv("SDL_GAMECONTROLLERCONFIG", (kGood + "\nnot a mapping\n").c_str(), 1);
    EXPECT_EQ(load_gamepad_mappings(messages.file()), 2);
    EXPECT_EQ(messages.text(), "SDL_GAMECONTROLLERCONFIG line 2: skipped, it does not start with a GUID, so GLFW does not "
                               "read it\n");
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
