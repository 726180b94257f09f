// A window system for tests: a clock that only moves when the loop sleeps or the game works,
// scripted focus and window lifetime, and joysticks made of plain vectors, some of them known
// as gamepads.
#pragma once

#include <GLFW/glfw3.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "host/host_system.h"

struct FakeJoystick {
    std::vector<float> axes;
    std::vector<unsigned char> buttons;
    std::optional<GLFWgamepadstate> gamepad = std::nullopt;  // set when the system has a mapping
};

class FakeSystem : public HostSystem {
public:
    double now = 1.0;  // never 0, which the loop reads as "clock not running", as after start-up
    int framesLeft = 0;         // WindowOpen answers true this many more times
    bool active = true;         // focus
    int sleeps = 0;
    int polls = 0;
    std::function<void()> onEvents;  // runs inside every poll, as input callbacks do
    std::map<int, FakeJoystick> joysticks;

    double Time() override { return now; }
    void Sleep(double seconds) override {
        ++sleeps;
        now += seconds;
    }
    void PollEvents() override {
        ++polls;
        if (onEvents) onEvents();
    }
    bool WindowOpen() override { return framesLeft-- > 0; }
    bool WindowActive() override { return active; }
    void SwapBuffers() override {}

    bool JoystickPresent(int joystick) override { return joysticks.count(joystick) != 0; }
    const float* JoystickAxes(int joystick, int* count) override {
        auto& axes = joysticks.at(joystick).axes;
        *count = static_cast<int>(axes.size());
        return axes.data();
    }
    const unsigned char* JoystickButtons(int joystick, int* count) override {
        auto& buttons = joysticks.at(joystick).buttons;
        *count = static_cast<int>(buttons.size());
        return buttons.data();
    }
    bool GamepadState(int joystick, GLFWgamepadstate* state) override {
        const auto& gamepad = joysticks.at(joystick).gamepad;
        if (gamepad) *state = *gamepad;
        return gamepad.has_value();
    }
};
