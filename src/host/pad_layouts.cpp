// The pad tables: layouts P and G, made for a joystick numbering that Linux does not share,
// are kept for joysticks the window system cannot name; recognised gamepads are read through
// their standard state instead, so Linux's numbering never reaches the layouts.
#include "host/pad_layouts.h"

#include <GLFW/glfw3.h>

namespace {

constexpr int kStickOutputs = 6;
constexpr int kMaxButtons = 32;

// Where each stick and trigger output comes from: an axis, a negated axis, a button (1.0 if
// pressed, else 0.0) or a gamepad trigger, which rests at -1.0 and is rescaled to rest at 0.0.
struct StickSource {
    enum Kind { kAxis, kNegatedAxis, kButton, kTrigger } kind;
    int index;
};

// Sticks fill joyx[0], joyy[0], joyz[0], joyx[1], joyy[1], joyz[1]. Buttons fill outputs 0 to
// 13 by source button; negative numbers count from the end of the reported list.
struct Layout {
    StickSource sticks[kStickOutputs];
    int buttons[kPadButtonOutputs];
};

constexpr Layout kLayoutP = {
    {{StickSource::kAxis, 0},
     {StickSource::kAxis, 1},
     {StickSource::kAxis, 2},
     {StickSource::kAxis, 4},
     {StickSource::kNegatedAxis, 3},
     {StickSource::kNegatedAxis, 2}},
    {0, 1, 2, 3, 4, 5, 6, 7, -4, -3, -2, -1, 8, 9},
};
constexpr Layout kLayoutG = {
    {{StickSource::kAxis, 0},
     {StickSource::kAxis, 1},
     {StickSource::kButton, 6},
     {StickSource::kAxis, 2},
     {StickSource::kNegatedAxis, 3},
     {StickSource::kButton, 7}},
    {1, 2, 0, 3, 4, 5, 8, 9, -4, -3, -2, -1, 10, 11},
};

// The standard gamepad. The game's stick Y is positive upwards and its triggers rest at 0.0,
// as layouts P and G deliver them; a gamepad's Y is positive downwards and its triggers rest at
// -1.0. The button outputs are the ones the action table names: A, B, X, Y, the shoulders, Back,
// Start, the d-pad as left, up, right, down, then the two stick clicks. Guide is left out: the
// desktop or a game launcher often takes it for itself.
constexpr Layout kGamepad = {
    {{StickSource::kAxis, GLFW_GAMEPAD_AXIS_LEFT_X},
     {StickSource::kNegatedAxis, GLFW_GAMEPAD_AXIS_LEFT_Y},
     {StickSource::kTrigger, GLFW_GAMEPAD_AXIS_LEFT_TRIGGER},
     {StickSource::kAxis, GLFW_GAMEPAD_AXIS_RIGHT_X},
     {StickSource::kNegatedAxis, GLFW_GAMEPAD_AXIS_RIGHT_Y},
     {StickSource::kTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER}},
    {GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_B, GLFW_GAMEPAD_BUTTON_X, GLFW_GAMEPAD_BUTTON_Y,
     GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, GLFW_GAMEPAD_BUTTON_BACK,
     GLFW_GAMEPAD_BUTTON_START, GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GLFW_GAMEPAD_BUTTON_DPAD_UP,
     GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_GAMEPAD_BUTTON_LEFT_THUMB,
     GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
};

// `axes` holds six values; `buttons` the states of `count` buttons, of which exactly 1 is pressed.
void read_pad(const Layout& layout, const float* axes, const unsigned char* buttons, int count, Array<float> joyx,
              Array<float> joyy, Array<float> joyz, Array<bool> buttonOutputs) {
    auto pressed = [&](int index) {
        if (index < 0) index += count;
        return index >= 0 && index < count && buttons[index] == 1;
    };
    float sticks[kStickOutputs];
    for (int i = 0; i < kStickOutputs; ++i) {
        const StickSource& source = layout.sticks[i];
        switch (source.kind) {
            case StickSource::kAxis:
                sticks[i] = axes[source.index];
                break;
            case StickSource::kNegatedAxis:
                sticks[i] = -axes[source.index];
                break;
            case StickSource::kButton:
                sticks[i] = pressed(source.index) ? 1.0f : 0.0f;
                break;
            case StickSource::kTrigger:
                sticks[i] = (axes[source.index] + 1.0f) * 0.5f;
                break;
        }
    }
    joyx[0] = sticks[0];
    joyy[0] = sticks[1];
    joyz[0] = sticks[2];
    joyx[1] = sticks[3];
    joyy[1] = sticks[4];
    joyz[1] = sticks[5];

    for (int i = 0; i < buttonOutputs.Length(); ++i) buttonOutputs[i] = false;
    for (int i = 0; i < kPadButtonOutputs && i < buttonOutputs.Length(); ++i) {
        buttonOutputs[i] = pressed(layout.buttons[i]);
    }
}

}  // namespace

PadLayout joystick_layout(int buttonCount, int axisCount) {
    return buttonCount == 14 && axisCount == 5 ? PadLayout::kP : PadLayout::kG;
}

void read_joystick(PadLayout layout, const float (&axes)[kPadAxes], const unsigned char* buttons, int buttonCount,
                   Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttonOutputs) {
    if (!buttons || buttonCount < 0) buttonCount = 0;
    if (buttonCount > kMaxButtons) buttonCount = kMaxButtons;
    read_pad(layout == PadLayout::kP ? kLayoutP : kLayoutG, axes, buttons, buttonCount, joyx, joyy, joyz,
             buttonOutputs);
}

void read_gamepad(const GLFWgamepadstate& state, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                  Array<bool> buttonOutputs) {
    read_pad(kGamepad, state.axes, state.buttons, GLFW_GAMEPAD_BUTTON_LAST + 1, joyx, joyy, joyz, buttonOutputs);
}
