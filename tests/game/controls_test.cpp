// The action table in normal and iCade modes, sticks and their thresholds, joystick codes,
// a recognised gamepad's elements through the host's table to the actions, the virtual pad,
// and the key latch that makes a held key count once.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/globals.h"
#include "host/input_device.h"
#include "test_host.h"

namespace {

// Each test starts from the shared headless host with iCade off, kv_Tol_isOuya at 0, every virtual
// pad entry cleared and the key latch down, because tests write these values directly and they
// persist from one test to the next.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        host = &HeadlessGameHost::Start();
        app = host->app;
        // Loading is finished before any state is reset, so these resets are the last writes
        // before the test body runs.
        host->FinishLoading();
        app->p_iCade(0);
        kv_Tol_isOuya = 0;
        // A nonzero pad entry holds an action on its own: m_pad[kActRight] = 2 makes Right answer
        // even for player -1. A value left by an earlier test would therefore hold an action here.
        for (int i = 0; i < kPadEntries; ++i) app->m_pad[i] = 0;
        app->m_keyLatch = 0;  // a latch that the test before left set would swallow the first press
        input = kv_input_device;
    }
    // Tests point host->gamepad at a GLFWgamepadstate that lives on their own stack, so it is
    // cleared before anything else reads it after the test body has ended.
    void TearDown() override {
        host->gamepad = nullptr;
        host->ReleaseKeys();
        input->p_EndUpdate();  // the releases leave hits that would act in the next test
        // The sticks tests write joyx and joyy of the input's units directly, and those values
        // outlast an update, so all four units are zeroed here.
        for (int unit = 0; unit < 4; ++unit) {
            c_JoyState* state = input->joyStates[unit];
            for (int i = 0; i < 2; ++i) state->joyx[i] = state->joyy[i] = state->joyz[i] = 0;
        }
        app->p_iCade(0);
    }
    HeadlessGameHost* host = nullptr;
    c_MyApp* app = nullptr;
    c_InputDevice* input = nullptr;
};

// A key code, the action it is pressed for, and whether that action must answer in normal mode and
// in iCade mode.
struct KeyCase {
    int key;
    int action;
    bool normal;
    bool icade;
};
// For example, {'W', kActUp, true, false}: W holds Up only in normal mode. {27, kActPause, true,
// false}: code 27 pauses only in normal mode, while {27, kActBack, true, true} shows the same key
// holds Back in both modes. {'Q', ...} holds nothing in either mode.
const KeyCase kKeys[] = {
    {38, kActUp, true, true},       {'W', kActUp, true, false},     {37, kActLeft, true, true},
    {'A', kActLeft, true, false},   {'D', kActRight, true, false},  {'S', kActDown, true, false},
    {'Z', kActFire1, true, false},  {'J', kActFire1, true, false},  {32, kActFire1, true, true},
    {13, kActFire1, true, true},    {'K', kActFire2, true, false},  {17, kActFire2, true, true},
    {'L', kActFire3, true, false},  {16, kActFire3, true, true},    {'I', kActFire4, true, false},
    {'U', kActFire5, true, false},  {'O', kActFire6, true, false},  {'N', kActFire6, true, false},
    {27, kActBack, true, true},     {192, kActBack, true, false},   {46, kActBack, true, true},
    {8, kActBack, true, true},      {27, kActPause, true, false},   {'Q', kActFire1, false, false},
};

// Each case is checked three times: while the key is held, after it is released but before the
// update ends, and after p_EndUpdate. This shows that a tap is counted in exactly one update.
TEST_F(Controls, KeyboardActionsInNormalAndICadeModes) {
    for (int mode = 0; mode < 2; ++mode) {
        app->p_iCade(mode);
        for (const KeyCase& c : kKeys) {
            host->KeyDown(c.key);
            bool want = mode ? c.icade : c.normal;
            EXPECT_EQ(app->p_PlayKey(c.action, 0, 0), want ? 1 : 0) << "key " << c.key << " action " << c.action << " icade " << mode;
            host->KeyUp(c.key);
            // A press released before the update still acts in it, and only in it.
            EXPECT_EQ(app->p_PlayKey(c.action, 0, 0), want ? 1 : 0) << "tapped key " << c.key << " icade " << mode;
            // Ending the update clears the hit that the released key left, so the next case starts
            // with nothing pressed.
            input->p_EndUpdate();
            EXPECT_EQ(app->p_PlayKey(c.action, 0, 0), 0) << "key " << c.key << " after the update";
        }
    }
}

// A held keyboard key counts once for each of players 0 to 3, so p_PlayKeyAll returns 4. Player -1
// reads the keyboard too, while -2 and 4 are outside the accepted players and answer 0.
TEST_F(Controls, KeyboardCountsForEveryPlayer) {
    host->KeyDown(32);
    EXPECT_EQ(app->p_PlayKeyAll(kActFire1, 1), 4);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, -1), 1);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, -2), 0);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, 4), 0);
}

// Code 27 holds both Pause and Back for player 0. Asked as player -1, only Back answers, because
// Pause is not among the actions that player -1 reads.
TEST_F(Controls, PauseIsNotAKeyboardOnlyAction) {
    host->KeyDown(27);
    EXPECT_EQ(app->p_PlayKey(kActPause, 0, 0), 1);
    EXPECT_EQ(app->p_PlayKey(kActPause, 0, -1), 0);
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, -1), 1);
}

// A joystick button is sent as the code 256 + 32 * player + button. Player 2's button 0 is 256 +
// 64 + 0 = 320 and counts only for player 2, not for player 1 or for player -1.
TEST_F(Controls, JoystickButtonsBelongToTheirPlayer) {
    host->KeyDown(256 + 32 * 2 + 0);  // player 2, button A
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, 2), 1);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, 1), 0);
    EXPECT_EQ(app->p_PlayKey(kActFire1, 0, -1), 0);
    // One button, 256 + 32 + 7, holds both Back and Pause for player 1.
    host->KeyDown(256 + 32 * 1 + 7);  // player 1, START
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, 1), 1);
    EXPECT_EQ(app->p_PlayKey(kActPause, 0, 1), 1);
}

TEST_F(Controls, SticksCountOnlyWhenAskedAndBeyondTheThreshold) {
    input->joyStates[0]->joyx[0] = -0.5f;
    EXPECT_EQ(app->p_PlayKey(kActLeft, 1, 0), 1);
    EXPECT_EQ(app->p_PlayKey(kActLeft, 0, 0), 0);
    input->joyStates[0]->joyx[0] = -0.4f;
    EXPECT_EQ(app->p_PlayKey(kActLeft, 1, 0), 0) << "the threshold is strict";
    input->joyStates[0]->joyy[0] = -0.5f;
    // With kSetLeftStickY at 0, p_StickY negates joyy, turning raw -0.5 into 0.5. p_PlayKey reads
    // that positive value as Down. With the setting at 1, the same raw value reads as Up.
    app->m_settings[kSetLeftStickY] = 0;
    EXPECT_FLOAT_EQ(app->p_StickY(0, 0), 0.5f);
    EXPECT_EQ(app->p_PlayKey(kActDown, 1, 0), 1) << "flipped Y: raw -0.5 is down";
    app->m_settings[kSetLeftStickY] = 1;
    EXPECT_EQ(app->p_PlayKey(kActUp, 1, 0), 1);
    app->m_settings[kSetLeftStickY] = 0;
    // In iCade mode the stick is ignored even when it is asked for.
    app->p_iCade(1);
    EXPECT_EQ(app->p_PlayKey(kActDown, 1, 0), 0) << "no stick in iCade mode";
}

// A gamepad at rest: sticks centred, triggers released, no button pressed.
GLFWgamepadstate gamepad_at_rest() {
    // A zeroed state would put both triggers at half pressure, because a trigger axis v is mapped
    // to (v + 1) / 2. The table below shows -1 giving 0, 0 giving 0.5 and 1 giving 1.0, so a rest
    // state needs both trigger axes at -1.
    GLFWgamepadstate state{};
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return state;
}

// Every action is checked for each gamepad case, so any action missing from a case's list must
// read 0.
constexpr int kActions[] = {kActUp,    kActLeft,  kActRight, kActDown,  kActFire1, kActFire2, kActFire3,
                            kActFire4, kActFire5, kActFire6, kActPause, kActBack};

// One gamepad element moved from rest: the button output or stick output it must reach, and
// the actions it must hold. Stick outputs are joyx[0], joyy[0], joyz[0], joyx[1],
// joyy[1], joyz[1]; the game's stick Y is positive upwards.
struct GamepadCase {
    const char* element;
    int button;  // the gamepad button pressed alone, or -1
    int axis;    // the gamepad axis moved, or -1
    // The value written to the axis; it is ignored when axis is -1.
    float value;
    int output;  // the button output that reads pressed, or -1
    int stick;   // the stick output that moves, or -1
    // The value the moved stick output must hold. It can differ from value: Y axes are negated,
    // and triggers are rescaled.
    float stickValue;
    // Left empty, the element must hold no action. This is so for Guide, both stick clicks, the
    // right stick, both triggers and a left stick inside the threshold.
    std::vector<int> actions = {};
};
// Guide reaches no button output at all. Left stick Y at -0.8 lands in joyy[0] as 0.8. Right stick
// Y at -0.5 lands in joyy[1] as 0.5. The triggers land in joyz[0] and joyz[1].
const GamepadCase kGamepadCases[] = {
    {"A", GLFW_GAMEPAD_BUTTON_A, -1, 0, 0, -1, 0, {kActFire1}},
    {"B", GLFW_GAMEPAD_BUTTON_B, -1, 0, 1, -1, 0, {kActFire2}},
    {"X", GLFW_GAMEPAD_BUTTON_X, -1, 0, 2, -1, 0, {kActFire3}},
    {"Y", GLFW_GAMEPAD_BUTTON_Y, -1, 0, 3, -1, 0, {kActFire4}},
    {"left shoulder", GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, -1, 0, 4, -1, 0, {kActFire5}},
    {"right shoulder", GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, -1, 0, 5, -1, 0, {kActFire6}},
    {"Back", GLFW_GAMEPAD_BUTTON_BACK, -1, 0, 6, -1, 0, {kActPause, kActBack}},
    {"Start", GLFW_GAMEPAD_BUTTON_START, -1, 0, 7, -1, 0, {kActPause, kActBack}},
    {"Guide", GLFW_GAMEPAD_BUTTON_GUIDE, -1, 0, -1, -1, 0},
    {"d-pad left", GLFW_GAMEPAD_BUTTON_DPAD_LEFT, -1, 0, 8, -1, 0, {kActLeft}},
    {"d-pad up", GLFW_GAMEPAD_BUTTON_DPAD_UP, -1, 0, 9, -1, 0, {kActUp}},
    {"d-pad right", GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, -1, 0, 10, -1, 0, {kActRight}},
    {"d-pad down", GLFW_GAMEPAD_BUTTON_DPAD_DOWN, -1, 0, 11, -1, 0, {kActDown}},
    {"left stick click", GLFW_GAMEPAD_BUTTON_LEFT_THUMB, -1, 0, 12, -1, 0},
    {"right stick click", GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, -1, 0, 13, -1, 0},
    {"left stick left", -1, GLFW_GAMEPAD_AXIS_LEFT_X, -0.8f, -1, 0, -0.8f, {kActLeft}},
    {"left stick right", -1, GLFW_GAMEPAD_AXIS_LEFT_X, 0.8f, -1, 0, 0.8f, {kActRight}},
    {"left stick up", -1, GLFW_GAMEPAD_AXIS_LEFT_Y, -0.8f, -1, 1, 0.8f, {kActUp}},
    {"left stick down", -1, GLFW_GAMEPAD_AXIS_LEFT_Y, 0.8f, -1, 1, -0.8f, {kActDown}},
    {"left stick inside the threshold", -1, GLFW_GAMEPAD_AXIS_LEFT_X, 0.4f, -1, 0, 0.4f},
    {"right stick right", -1, GLFW_GAMEPAD_AXIS_RIGHT_X, 0.5f, -1, 3, 0.5f},
    {"right stick up", -1, GLFW_GAMEPAD_AXIS_RIGHT_Y, -0.5f, -1, 4, 0.5f},
    {"left trigger full", -1, GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f, -1, 2, 1.0f},
    {"right trigger half", -1, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f, -1, 5, 0.5f},
};

// Each case moves one element from rest, and p_BeginUpdate copies the state into unit 0. The test
// then checks all six stick outputs, the 32 button outputs and every action, reading the sticks
// through p_PlayKeyAll. p_EndUpdate runs before the next case, so no hit carries over.
TEST_F(Controls, GamepadElementsReachTheirOutputsAndActions) {
    app->m_settings[kSetLeftStickY] = 0;
    for (const GamepadCase& c : kGamepadCases) {
        GLFWgamepadstate state = gamepad_at_rest();
        if (c.button >= 0) state.buttons[c.button] = GLFW_PRESS;
        if (c.axis >= 0) state.axes[c.axis] = c.value;
        // This points at the loop's local state, which is replaced on each pass; TearDown clears
        // the pointer afterwards.
        host->gamepad = &state;
        input->p_BeginUpdate();
        c_JoyState* unit = input->joyStates[0];
        const float sticks[6] = {unit->joyx[0], unit->joyy[0], unit->joyz[0], unit->joyx[1], unit->joyy[1], unit->joyz[1]};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(sticks[i], i == c.stick ? c.stickValue : 0.0f) << c.element << ", stick output " << i;
        }
        for (int b = 0; b < 32; ++b) {
            EXPECT_EQ(kv_input_JoyDown(b, 0), b == c.output ? 1 : 0) << c.element << ", button output " << b;
        }
        for (int action : kActions) {
            const bool want = std::find(c.actions.begin(), c.actions.end(), action) != c.actions.end();
            // Only unit 0 holds anything, so an action held by the case sums to exactly 1 over all
            // players.
            EXPECT_EQ(app->p_PlayKeyAll(action, 1), want ? 1 : 0) << c.element << ", action " << action;
        }
        input->p_EndUpdate();
    }
}

// The raw Y of -0.7 is stored negated as joyy 0.7, and p_StickY negates it back to -0.7, which
// moves the column up the screen. X passes through unchanged as 0.6. The values are still read
// after p_EndUpdate, so ending the update does not clear the sticks.
TEST_F(Controls, GamepadLeftStickSteersTheColumnWithTheDefaultSetting) {
    app->m_settings[kSetLeftStickY] = 0;
    GLFWgamepadstate state = gamepad_at_rest();
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.6f;
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.7f;
    host->gamepad = &state;
    input->p_BeginUpdate();
    input->p_EndUpdate();
    EXPECT_FLOAT_EQ(app->p_StickX(0, 0), 0.6f) << "pushed right, the column goes right";
    EXPECT_FLOAT_EQ(app->p_StickY(0, 0), -0.7f) << "pushed up, the column goes up the screen";
}

// Entry kActRight at 2 holds Right even for player -1. Entry 19 holds Back for player 0 and, with
// kv_Tol_isOuya at 1, for player -1 as well.
TEST_F(Controls, VirtualPadEntriesHoldActions) {
    app->m_pad[kActRight] = 2;
    EXPECT_EQ(app->p_PlayKey(kActRight, 0, -1), 1);
    app->m_pad[kActRight] = 0;
    app->m_pad[19] = 1;
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, 0), 1);
    kv_Tol_isOuya = 1;
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, -1), 1);
    app->m_pad[19] = 0;
    host->KeyDown(27);
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, -1), 0) << "on the console the keyboard-only back is the pad alone";
    // With kv_Tol_isOuya at 2 and entry 19 cleared, held code 27 no longer gives Back to player 0
    // either.
    kv_Tol_isOuya = 2;
    EXPECT_EQ(app->p_PlayKey(kActBack, 0, 0), 0);
}

// Switching iCade on drops the typed character, from both m_lastChar and the character queue, but
// keeps the pad entries. Switching it off clears the pad entries and leaves kv_Tol_iCadeControls
// at 0.
TEST_F(Controls, ICadeSwitchDrainsCharactersAndClearsThePad) {
    host->Type('x');
    app->m_pad[3] = 2;
    app->p_iCade(1);
    EXPECT_EQ(app->m_lastChar, 0);
    EXPECT_EQ(kv_input_GetChar(), 0);
    EXPECT_EQ(app->m_pad[3], 2);
    app->p_iCade(0);
    EXPECT_EQ(app->m_pad[3], 0);
    EXPECT_EQ(kv_Tol_iCadeControls, 0);
}

// In iCade mode the lowercase 'w' sets pad entry Up to 2 on the next frame, and the entry holds
// through later frames until 'E' is typed. 'E' clears the entry and is still passed on as
// m_lastChar.
TEST_F(Controls, ICadeLettersHoldPadEntriesUntilTheirRelease) {
    app->p_iCade(1);
    host->Type('w');
    host->Frame();
    EXPECT_EQ(app->m_pad[kActUp], 2);
    host->Frames(3);
    EXPECT_EQ(app->m_pad[kActUp], 2);
    EXPECT_EQ(app->p_PlayKey(kActUp, 0, -1), 1);
    host->Type('E');
    host->Frame();
    EXPECT_EQ(app->m_pad[kActUp], 0);
    EXPECT_EQ(app->m_lastChar, 'E');
}

// A pad value of 1 is cleared after a single frame, whereas the value 2 in the iCade test survives
// several frames.
TEST_F(Controls, OnScreenPressesLastOneFrame) {
    app->m_pad[kActFire1] = 1;
    host->Frame();
    EXPECT_EQ(app->m_pad[kActFire1], 0);
}

// While J, which holds Fire1, stays down, the latch stays up. It drops on the first frame after
// every action is released.
TEST_F(Controls, KeyLatchClearsOnlyWhenEveryActionIsReleased) {
    app->m_keyLatch = 1;
    host->KeyDown('J');
    host->Frame();
    EXPECT_EQ(app->m_keyLatch, 1);
    host->KeyUp('J');
    host->Frame();
    EXPECT_EQ(app->m_keyLatch, 0);
}

// In the menu, code 27 closes the side panel and raises the latch, so the same held key does not
// act again on the next frame.
TEST_F(Controls, BackClosesTheMenuPanels) {
    app->m_gameState = kStateMenu;
    app->m_sidePanelOpen = 1;
    host->KeyDown(27);
    host->Frame();
    EXPECT_EQ(app->m_sidePanelOpen, 0);
    EXPECT_EQ(app->m_keyLatch, 1);
}

}  // namespace
