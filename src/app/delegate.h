// The game delegate: the host calls it for every event, and it owns the graphics, audio and
// input devices and turns the events into the app's hooks.
#pragma once

#include "app/app.h"
#include "host/game.h"

class gxtkGraphics;
class gxtkAudio;
class c_InputDevice;

class c_GameDelegate : public KvGameDelegate {
public:
    gxtkGraphics* graphics = nullptr;
    gxtkAudio* audio = nullptr;
    c_InputDevice* input = nullptr;

    c_GameDelegate* m_new() { return this; }
    void mark() override;

    void StartGame() override;
    void SuspendGame() override;
    void ResumeGame() override;
    void UpdateGame() override;
    void RenderGame() override;
    void KeyEvent(int event, int data) override;
    void MouseEvent(int event, int data, float x, float y) override;
    void TouchEvent(int event, int data, float x, float y) override;
    void MotionEvent(int event, int data, float x, float y, float z) override;
    void DiscardGraphics() override;
};

extern c_GameDelegate* kv_app__delegate;
