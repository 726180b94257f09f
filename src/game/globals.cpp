// Start values of the game module's globals. The switches are fixed when the game is built
// (see the TOLVANE_* cache variables); everything else is the design's own.
#include "game/globals.h"

#include "runtime/gc.h"

float kv_Tol_rawscrw;
float kv_Tol_rawscrh;
float kv_Tol_jscrw;
float kv_Tol_jscrh;
float kv_Tol_overscan;
int kv_Tol_isOuya;
int kv_Tol_DebugMode;
int kv_Tol_UseHDImages;
int kv_Tol_HasMusicStream;
int kv_Tol_iCadeControls;
int kv_Tol_GameNum;
int kv_Tol_J_On_Allow;
int kv_Tol_J_On_Able;
int kv_Tol_OnScreenControls;
int kv_Tol_AccelerometerControls;
Array<String> kv_Tol_MenuSet;
Array<String> kv_Tol_CreditText;

// Fixed at build time by the TOLVANE_* macros; kv_Tol_InitGlobals never sets these two.
const char* const kv_Tol_CallHomeUrl = TOLVANE_CALL_HOME_URL;
const char* const kv_Tol_Version = TOLVANE_VERSION;
// Starts empty, and kv_Tol_InitGlobals leaves it as it is.
std::vector<unsigned char> kv_Tol_StartReplay;

namespace {

// The two string arrays are globals outside any object, so this root callback marks them for the
// collector.
gc_roots roots([] {
    gc_mark_q(kv_Tol_MenuSet);
    gc_mark_q(kv_Tol_CreditText);
});

// Each group is separated by a "-=-=-" line; the last entry ends the scroll and is not shown.
const char* const kCredits[] = {
    "Tolvane",
    "A cave, five flags",
    "and a column of four.",
    "Version " TOLVANE_VERSION,
    "-=-=-",
    "Design and code",
    "The Tolvane Team",
    "-=-=-",
    "Built with",
    "C++20, CMake, Ninja",
    "GCC and Clang",
    "-=-=-",
    "Runtime",
    "Our own host, renderer,",
    "collector and sockets",
    "-=-=-",
    "Libraries",
    "GLFW - windows, input",
    "OpenGL via Mesa",
    "OpenAL Soft - sound",
    "stb_image, stb_vorbis",
    "libvorbis - music",
    "Cairo - art generator",
    "-=-=-",
    "Graphics",
    "Drawn by our generator",
    "from shapes, at build",
    "time, in three sizes",
    "-=-=-",
    "Font",
    "Pixel glyphs drawn",
    "by our generator",
    "-=-=-",
    "Audio",
    "Effects and tunes",
    "synthesised from",
    "oscillators and noise",
    "-=-=-",
    "Testing",
    "GoogleTest, Xvfb,",
    "libFuzzer, sanitizers",
    "-=-=-",
    "Thanks",
    "Everyone who plays,",
    "reports, and plays",
    "again.",
    "-=-=-",
    "Thanks",
    "The Debian project",
    "and every library",
    "author above.",
    "-=-=-",
    "Have fun!",
    "",
    "",
    "-=-=-",
    "",
    "End",
};

}  // namespace

// Must run before the globals are read: until then every numeric global holds the zero that static
// storage starts with.
void kv_Tol_InitGlobals() {
    kv_Tol_rawscrw = 640.0f;
    kv_Tol_rawscrh = 480.0f;
    // The layout code lays out against kv_Tol_jscrw and kv_Tol_jscrh, so they start equal to the
    // raw 640 by 480.
    kv_Tol_jscrw = 640.0f;
    kv_Tol_jscrh = 480.0f;
    kv_Tol_overscan = 0.0f;
    kv_Tol_isOuya = TOLVANE_CONSOLE_MODE;
    kv_Tol_DebugMode = TOLVANE_DEBUG;
    kv_Tol_UseHDImages = TOLVANE_HD_IMAGES;
    // A value of 1 makes leaving the game-over panel stop the tune, with its timer set to 75
    // instead of 73.
    kv_Tol_HasMusicStream = TOLVANE_MUSIC_STREAM;
    kv_Tol_iCadeControls = TOLVANE_ICADE;
    kv_Tol_GameNum = 415;
    kv_Tol_J_On_Allow = TOLVANE_CALL_HOME;
    // Always starts at 0, whatever kv_Tol_J_On_Allow was built with.
    kv_Tol_J_On_Able = 0;
    kv_Tol_OnScreenControls = TOLVANE_ONSCREEN_CONTROLS;
    kv_Tol_AccelerometerControls = TOLVANE_TILT_CONTROLS;
    // Entries alternate a name and its description; each description's line break is written as a
    // backslash and n, not as a newline character.
    gc_assign(kv_Tol_MenuSet, Array<String>{"Easy", "Easiest mode\\nNice and Easy.", "Normal",
                                            "Just right!\\nTough, but not hard.", "Hard",
                                            "Maybe TOO hard!\\nIf you like it like that"});
    // The count is taken from kCredits itself, so adding or removing a credit line needs no other
    // change.
    Array<String> credits(static_cast<int>(sizeof kCredits / sizeof kCredits[0]));
    for (int i = 0; i < credits.Length(); ++i) credits[i] = String(kCredits[i]);
    gc_assign(kv_Tol_CreditText, credits);
}
