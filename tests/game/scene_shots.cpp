// Pictures of the screens a short real run cannot be steered to, drawn by the game's own
// renderer in a 640 x 480 OpenGL window (Mesa under Xvfb) from games the autoplayer plays: the
// play display with a flag carried and two soldiers lost, the game-over panel, the initials
// entry after a pad press and after a key, and the tables with initials and levels.
// Usage: game_scene_shots FOLDER (run under xvfb-run).
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/globals.h"
#include "graphics/test_host.h"
#include "host/keys.h"
#include "test_host.h"

namespace {

constexpr int kMostFrames = 60000;
constexpr int kDifficulty = 3;  // Hard: soldiers fall soon enough

// The frame the game drew last, rendered and read back top row first.
void shoot(HeadlessGameHost& host, const std::string& path) {
    host.Render();
    std::vector<unsigned char> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(kWindowWidth) * 3;
    for (int y = 0; y < kWindowHeight; ++y) {
        std::copy_n(&pixels[(kWindowHeight - 1 - y) * row], row, &flipped[y * row]);
    }
    write_file(path, png_bytes(kWindowWidth, kWindowHeight, 3, flipped));
    std::printf("%s\n", path.c_str());
}

// Frames until the blinking lines show (the first half of each second).
void to_blink_on(HeadlessGameHost& host) {
    while ((kv_app_Millisecs() / 500) % 2 != 0) host.Frame();
}

// Frames until the pad's buttons show their letters (not their pressed look, which they blink
// to for the first 200 ms of each half second).
void to_prompts_shown(HeadlessGameHost& host) {
    while (kv_app_Millisecs() % 500 < 200) host.Frame();
}

int letter(char c) { return c - 'A' + 1; }

void put_entry(c_MyApp* app, int entry, int score, const char* initials, int level) {
    const int letters[3] = {letter(initials[0]), letter(initials[1]), letter(initials[2])};
    app->m_scores[entry] = score;
    app->m_initials[entry] = initials_code(letters);
    app->m_levels[entry] = level;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    TestWindow window;  // first, so the game's textures are made in its context
    HeadlessGameHost& host = HeadlessGameHost::Start(kWindowWidth, kWindowHeight);
    c_MyApp* app = host.app;
    host.FinishLoading();
    app->m_settings[kSetSoundMode] = 0;
    app->m_menuRow = kDifficulty - 1;  // the menu shows the tables the game goes into
    app->m_menuTarget = app->m_menuScroll = -32.0f * app->m_menuRow;

    // A few games of earlier players, on the table the game is played on.
    put_entry(app, 20, 6250, "ACE", 6);
    put_entry(app, 21, 3100, "MAX", 4);
    put_entry(app, 22, 1875, "ZOE", 3);
    put_entry(app, 23, 350, "ACE", 1);
    put_entry(app, 50, 1875, "ZOE", 3);
    put_entry(app, 51, 350, "ACE", 1);
    put_entry(app, 52, 6250, "ACE", 6);

    // The autoplayer until it carries a flag with two soldiers lost.
    bool found = false;
    for (int seed = 1; seed < 40 && !found; ++seed) {
        host.StartAutoplayedGame(kDifficulty, seed * 101);
        for (int frame = 0; frame < kMostFrames && app->m_gameState == kStatePlay; ++frame) {
            host.Frame();
            if (app->m_introTimer == 0 && app->m_vars[kVarSoldiers] == 2 && app->m_vars[kVarFlagsCarried] >= 1 &&
                app->m_vars[kVarLevel] >= 2) {
                found = true;
                break;
            }
        }
    }
    if (!found) {
        std::fprintf(stderr, "no game came to a flag carried with two soldiers lost\n");
        return 1;
    }
    shoot(host, folder + "/hud.png");

    // The same game played on to its end; the panel then waits for the player.
    for (int frame = 0; frame < kMostFrames && app->m_gameOverTimer == 0; ++frame) host.Frame();
    if (app->m_gameOverTimer == 0) {
        std::fprintf(stderr, "the game did not end\n");
        return 1;
    }
    app->m_autoplay = 0;
    while (app->m_gameOverAnim < kGameOverPanelFrames) host.Frame();
    host.Frames(30);
    to_blink_on(host);
    shoot(host, folder + "/gameover.png");

    // A pad's A goes on to the initials; its cross spells.
    GLFWgamepadstate pad{};
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    host.gamepad = &pad;
    auto press = [&](int button) {
        pad.buttons[button] = GLFW_PRESS;
        host.Frame();
        pad.buttons[button] = GLFW_RELEASE;
        host.Frame();
    };
    press(GLFW_GAMEPAD_BUTTON_A);
    host.Frame();
    if (app->m_gameState != kStateInitials) {
        std::fprintf(stderr, "the game's score did not enter the table\n");
        return 1;
    }
    for (int k = 0; k < 'K' - 'A'; ++k) press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    press(GLFW_GAMEPAD_BUTTON_A);
    for (int k = 0; k < 'A' - 'I' + 26; ++k) press(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    to_prompts_shown(host);
    shoot(host, folder + "/initials-pad.png");
    host.gamepad = nullptr;
    host.Frame();

    // Then the keyboard: a key for the letter, and the hint names the keys.
    host.KeyDown(kKeyUp);
    host.Frame();
    host.KeyUp(kKeyUp);
    host.Frames(2);
    shoot(host, folder + "/initials-keys.png");
    host.Type('m');
    host.Frame();
    host.Type('o');
    host.Frame();
    host.Frames(90);
    if (app->m_gameState != kStateMenu) {
        std::fprintf(stderr, "the initials entry did not end\n");
        return 1;
    }
    shoot(host, folder + "/tables.png");
    return 0;
}
