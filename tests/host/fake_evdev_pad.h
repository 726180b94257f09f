// A game pad that only GLFW sees. GLFW finds pads by listing /dev/input and opening its event
// devices; a test program linked with fake_evdev_pad.cpp answers those calls itself with one
// pad of 256 buttons, 56 axes and 4 hats, and hands every other call on to the C library.
#pragma once

// The GUID GLFW makes from the pad's id; it has letters, so a line can name it in capitals.
inline constexpr char kFakePadGuid[] = "03000000efbe0000feca00000b0a0000";
inline constexpr char kFakePadName[] = "Fake Pad";
