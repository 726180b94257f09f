// How a joystick becomes the six stick outputs and fourteen button outputs the game reads:
// layouts P and G for joysticks as the window system numbers them, and one table for pads the
// window system recognises as standard gamepads, whose numbering the layouts do not fit.
#pragma once

#include "runtime/array.h"

struct GLFWgamepadstate;

constexpr int kPadAxes = 6;
constexpr int kPadButtonOutputs = 14;

enum class PadLayout { kP, kG };

// Layout P is the 14-button, 5-axis pad whose triggers share one axis; G is every other pad.
PadLayout joystick_layout(int buttonCount, int axisCount);

// Fills the outputs from a joystick's own numbering: its first six axes, 0.0 where it has
// fewer, and its first `buttonCount` buttons, of which only a state of exactly 1 is pressed.
// All 32 button outputs are written.
void read_joystick(PadLayout layout, const float (&axes)[kPadAxes], const unsigned char* buttons, int buttonCount, Array<float> joyx, Array<float> joyy, Array<float> joyz, Array<bool> buttonOutputs);

// Fills the outputs from a recognised gamepad: each output means what it means for a layout
// pad, whatever the pad's own numbering. All 32 button outputs are written.
void read_gamepad(const GLFWgamepadstate& state, Array<float> joyx, Array<float> joyy, Array<float> joyz,
                  Array<bool> buttonOutputs);
