// The input device: key states, hits and typed characters for the current update, the pointer,
// touches, the accelerometer and four joysticks, filled by the host's events and polled by the
// game once per update through the module functions of host/input.h.
#pragma once

#include "host/input.h"
#include "runtime/array.h"
#include "runtime/gc.h"

class c_JoyState : public Object {
public:
    Array<float> joyx;
    Array<float> joyy;
    Array<float> joyz;
    Array<bool> buttons;

    c_JoyState* m_new();
    void mark() override;
};

class c_InputDevice : public Object {
public:
    static constexpr int kHitQueueSize = 33;
    static constexpr int kCharQueueSize = 32;
    static constexpr int kJoystickUnits = 4;
    static constexpr int kJoystickButtons = 32;
    static constexpr int kTouches = 32;

    Array<c_JoyState*> joyStates;
    Array<bool> keyDown;
    int keyHitPut = 0;
    Array<int> keyHitQueue;
    Array<int> keyHit;
    int charGet = 0;
    int charPut = 0;
    Array<int> charQueue;
    float mouseX = 0;
    float mouseY = 0;
    Array<float> touchX;
    Array<float> touchY;
    float accelX = 0;
    float accelY = 0;
    float accelZ = 0;

    c_InputDevice* m_new();
    void mark() override;

    int p_KeyEvent(int event, int data);
    int p_PutKeyHit(int key);
    int p_MouseEvent(int event, int button, float x, float y);
    int p_TouchEvent(int event, int finger, float x, float y);
    int p_MotionEvent(int event, int data, float x, float y, float z);
    int p_BeginUpdate();
    int p_EndUpdate();

    int p_KeyDown(int key);
    int p_KeyHit(int key);
    int p_GetChar();
    float p_MouseX() { return mouseX; }
    float p_MouseY() { return mouseY; }
    float p_TouchX(int finger);
    float p_TouchY(int finger);
    float p_JoyX(int index, int unit) { return joyStates[unit]->joyx[index]; }
    float p_JoyY(int index, int unit) { return joyStates[unit]->joyy[index]; }
    float p_AccelX() { return accelX; }
    float p_AccelY() { return accelY; }

private:
    void press(int key);
    void release(int key);
    void set_pointer(int finger, float x, float y);
};

extern c_InputDevice* kv_input_device;
