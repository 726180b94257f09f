// The input device: hits and characters live for exactly one update, the queues' limits, the
// mirrored pointer, joystick codes and buttons, and the range guards of the queries.
#include <gtest/gtest.h>

#include "host/game.h"
#include "host/input_device.h"
#include "host/keys.h"

namespace {

// A host whose joystick 0 has its buttons set by the test and whose other units are absent.
class JoystickHost : public KvGame {
public:
    // These are the buttons that unit 0 reports. polls counts every PollJoystick call, including
    // the calls for absent units.
    bool pressed[32] = {};
    int polls = 0;
    bool PollJoystick(int unit, Array<float>, Array<float>, Array<float>, Array<bool> buttons) override {
        ++polls;
        if (unit != 0) return false;
        for (int b = 0; b < 32; ++b) buttons[b] = pressed[b];
        return true;
    }
};

class InputDevice : public ::testing::Test {
protected:
    JoystickHost host;
    // Built here and registered in SetUp as the device the kv_input_ functions read; TearDown
    // clears it, so no test sees another test's device.
    c_InputDevice* input = (new c_InputDevice)->m_new();

    void SetUp() override { kv_input_SetInputDevice(input); }
    void TearDown() override { kv_input_SetInputDevice(nullptr); }

    // One update cycle with no events in it, to let a frame pass.
    void update() {
        input->p_BeginUpdate();
        input->p_EndUpdate();
    }
};

TEST_F(InputDevice, HeldKeyCountsOneHitInTheFirstUpdateOnly) {
    input->p_KeyEvent(KeyDown, 65);
    input->p_BeginUpdate();
    EXPECT_EQ(kv_input_KeyHit(65), 1);
    EXPECT_EQ(kv_input_KeyDown(65), 1);
    input->p_EndUpdate();
    input->p_KeyEvent(KeyDown, 65);  // a key repeat
    input->p_BeginUpdate();
    EXPECT_EQ(kv_input_KeyHit(65), 0);
    EXPECT_EQ(kv_input_KeyDown(65), 1);
    input->p_EndUpdate();
    // A KeyUp clears the held state at once, without waiting for an update.
    input->p_KeyEvent(KeyUp, 65);
    EXPECT_EQ(kv_input_KeyDown(65), 0);
}

TEST_F(InputDevice, KeepsThirtyThreeHitsPerUpdateAndDropsTheRest) {
    for (int key = 100; key < 140; ++key) input->p_KeyEvent(KeyDown, key);
    // Keys 100 to 139 arrive, and only the first 33, keys 100 to 132, are queued as hits.
    EXPECT_EQ(input->keyHitPut, 33);
    EXPECT_EQ(kv_input_KeyHit(132), 1);
    EXPECT_EQ(kv_input_KeyHit(133), 0) << "the 34th hit is lost";
    EXPECT_EQ(kv_input_KeyDown(139), 1) << "the key state is kept all the same";
    // EndUpdate clears every hit, queued or not.
    input->p_EndUpdate();
    for (int key = 100; key < 140; ++key) EXPECT_EQ(kv_input_KeyHit(key), 0);
}

TEST_F(InputDevice, KeepsThirtyTwoCharactersPerUpdate) {
    for (int i = 0; i < 40; ++i) input->p_KeyEvent(KeyChar, 'a' + i);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(kv_input_GetChar(), 'a' + i);
    EXPECT_EQ(kv_input_GetChar(), 0);
    input->p_EndUpdate();
    EXPECT_EQ(kv_input_GetChar(), 0) << "characters live for one update";
    // 65573 lies above 16 bits and still comes back whole.
    input->p_KeyEvent(KeyChar, 65573);
    EXPECT_EQ(kv_input_GetChar(), 65573);
}

TEST_F(InputDevice, LeftClickIsAlsoTheFirstTouch) {
    // One left press raises hits on both code 1 and code 384, and it sets mouse button 0 and touch
    // 0 together.
    input->p_MouseEvent(MouseDown, 0, 12.5f, 40.0f);
    EXPECT_EQ(kv_input_KeyHit(1), 1);
    EXPECT_EQ(kv_input_KeyHit(384), 1);
    EXPECT_EQ(kv_input_MouseDown(0), 1);
    EXPECT_EQ(kv_input_TouchDown(0), 1);
    EXPECT_EQ(kv_input_TouchX(0), 12.5f);
    EXPECT_EQ(kv_input_MouseY(), 40.0f);
    input->p_MouseEvent(MouseUp, 0, 99.0f, 99.0f);
    EXPECT_EQ(kv_input_MouseDown(0), 0);
    EXPECT_EQ(kv_input_TouchDown(0), 0);
    EXPECT_EQ(kv_input_MouseX(), 12.5f) << "a release does not move the pointer";
    input->p_TouchEvent(TouchDown, 3, 7.0f, 8.0f);
    EXPECT_EQ(kv_input_TouchDown(3), 1);
    EXPECT_EQ(kv_input_TouchY(3), 8.0f);
    EXPECT_EQ(kv_input_MouseX(), 12.5f) << "only finger 0 moves the mouse";
}

TEST_F(InputDevice, QueriesOutsideTheKeySpaceReadNothing) {
    // These codes fall outside the key space: a KeyDown for them stores neither a held state nor a
    // hit.
    const int outside[] = {0, -1, 512, 100000};
    for (int key : outside) {
        input->p_KeyEvent(KeyDown, key);
        EXPECT_EQ(kv_input_KeyDown(key), 0);
        EXPECT_EQ(kv_input_KeyHit(key), 0);
    }
    EXPECT_EQ(input->keyHitPut, 0);
    // Mouse buttons, touch indices and joystick units out of range read 0.
    EXPECT_EQ(kv_input_MouseDown(511), 0);
    EXPECT_EQ(kv_input_MouseDown(-2), 0);
    EXPECT_EQ(kv_input_TouchDown(128), 0);
    EXPECT_EQ(kv_input_TouchX(32), 0.0f);
    EXPECT_EQ(kv_input_JoyDown(0, 10), 0);
}

struct JoyCodeCase {
    int button, unit, code;
};

// The code is 256 + unit × 32 + button, with 256 first taken off a button of 256 or more. For
// example, (31, 3) gives 256 + 96 + 31 = 383, and (259, 1) reads as button 3 of unit 1, which is
// 291.
const JoyCodeCase kJoyCodes[] = {
    {3, 1, 291}, {259, 1, 291}, {0, 0, 256}, {31, 3, 383}, {256, 0, 256}, {5, 2, 325},
};

TEST_F(InputDevice, JoystickButtonsMayBeNamedPlainOrInTheFirstUnitsRange) {
    for (const JoyCodeCase& c : kJoyCodes) EXPECT_EQ(kv_input_JoyCode(c.button, c.unit), c.code);
    // Joystick state is read through the key space: pressing code 291 makes button 3 of unit 1
    // both hit and down under either of its names.
    input->p_KeyEvent(KeyDown, 291);
    EXPECT_EQ(kv_input_JoyHit(3, 1), 1);
    EXPECT_EQ(kv_input_JoyHit(259, 1), 1);
    EXPECT_EQ(kv_input_JoyDown(3, 1), 1);
}

TEST_F(InputDevice, JoystickPressesCountOneHitAndStopPollingAtTheFirstMissingUnit) {
    host.pressed[2] = true;
    // BeginUpdate polls the units in order and stops at the first one that returns false, here
    // unit 1.
    input->p_BeginUpdate();
    EXPECT_EQ(host.polls, 2) << "unit 1 does not exist, so units 2 and 3 are not asked";
    EXPECT_EQ(kv_input_JoyHit(2, 0), 1);
    EXPECT_EQ(kv_input_JoyDown(2, 0), 1);
    input->p_EndUpdate();
    // After one full cycle and one empty cycle, the button stays down but counts no new hit.
    update();
    input->p_BeginUpdate();
    EXPECT_EQ(kv_input_JoyHit(2, 0), 0);
    EXPECT_EQ(kv_input_JoyDown(2, 0), 1);
    input->p_EndUpdate();
    host.pressed[2] = false;
    // Once released, the button reads up after the next poll.
    update();
    EXPECT_EQ(kv_input_JoyDown(2, 0), 0);
}

TEST_F(InputDevice, AccelerometerReadingsAreKept) {
    input->p_MotionEvent(MotionAccel, 0, 0.25f, -0.5f, 1.0f);
    EXPECT_EQ(kv_input_AccelX(), 0.25f);
    EXPECT_EQ(kv_input_AccelY(), -0.5f);
    // A motion event of another kind leaves the accelerometer readings as they were.
    input->p_MotionEvent(MouseMove, 0, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(kv_input_AccelX(), 0.25f);
}

TEST_F(InputDevice, KeyboardSwitchesOnlyTellTheHost) {
    // Each switch returns 1 and sets the host's KeyboardEnabled flag.
    EXPECT_EQ(kv_input_EnableKeyboard(), 1);
    EXPECT_TRUE(host.KeyboardEnabled());
    EXPECT_EQ(kv_input_DisableKeyboard(), 1);
    EXPECT_FALSE(host.KeyboardEnabled());
}

}  // namespace
