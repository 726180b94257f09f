// The runtime's key codes as the desktop keyboard produces them: GLFW key numbers translated
// into the one 512-code space, and the characters that editing keys type.
#pragma once

// Keyboard codes the game and the host name.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
constexpr int kKeyF1 = 112;
constexpr int kKeyF2 = 113;
constexpr int kKeyF4 = 115;
constexpr int kKeyF11 = 122;
constexpr int kKeyTilde = 192;

// Named codes outside the keyboard range.
constexpr int kKeyMouseLeft = 1;
constexpr int kKeyJoystickBase = 256;
constexpr int kKeyTouchBase = 384;
constexpr int kKeyBack = 416;
constexpr int kKeyClose = 432;
constexpr int kKeyCount = 512;

// The runtime code of a GLFW key, 0 for keys the runtime ignores (and for unknown keys).
int TransKey(int glfwKey);

// The character a key press types by itself: 8, 9, 13 and 27 as themselves, 127 for delete,
// navigation keys as their code with bit 16 set; 0 for every other key.
int KeyToChar(int code);
