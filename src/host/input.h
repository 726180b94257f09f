// The input module's functions: they read the input device the game has selected, so the game
// sees key states, hits and characters for the current update, the pointer, touches, the
// accelerometer and four joysticks without reaching the device itself.
#pragma once

class c_InputDevice;

// The key code of joystick button `button` on `unit`: a plain button number or one already in
// the joystick-0 range give the same code, so 3 and 259 on unit 1 both read code 291.
int kv_input_JoyCode(int button, int unit);

int kv_input_SetInputDevice(c_InputDevice* device);
int kv_input_EnableKeyboard();
int kv_input_DisableKeyboard();
int kv_input_KeyDown(int key);
int kv_input_KeyHit(int key);
int kv_input_GetChar();
float kv_input_MouseX();
float kv_input_MouseY();
int kv_input_MouseDown(int button);
int kv_input_MouseHit(int button);
int kv_input_TouchDown(int finger);
float kv_input_TouchX(int finger);
float kv_input_TouchY(int finger);
int kv_input_JoyDown(int button, int unit);
int kv_input_JoyHit(int button, int unit);
float kv_input_JoyX(int index, int unit);
float kv_input_JoyY(int index, int unit);
float kv_input_AccelX();
float kv_input_AccelY();
