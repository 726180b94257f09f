// The frame's input around the screens' work: pointer and touches in virtual-screen pixels,
// the key latch and back action, iCade characters decoded into the virtual pad, the movable
// on-screen pad, the tilt indicator, and the debug read-out.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "game/app.h"
#include "game/globals.h"
#include "host/input.h"

namespace {

// The left mouse button reads as key code 1, and touch i as key code 384 + i.
constexpr int kMouseLeft = 1;
constexpr int kFirstTouchCode = 384;

// iCade characters: a press letter holds a pad entry at 2 until its release letter arrives.
struct ICadeKey {
    char press, release;
    int pad;
};
// Each pad index is the virtual-pad entry the controls read: 0 up, 3 left, 5 right, 8 down, 10 to
// 15 fire 1 to 6, and 16 and 17 back.
const ICadeKey kICadeKeys[] = {
    {'W', 'E', 0},  {'X', 'Z', 8},  {'A', 'Q', 3},  {'D', 'C', 5},  {'H', 'R', 10}, {'J', 'N', 11},
    {'K', 'P', 12}, {'Y', 'T', 13}, {'U', 'F', 14}, {'I', 'M', 15}, {'O', 'G', 16}, {'L', 'V', 17},
};

// The actions whose release frees the key latch; pause is not among them.
const int kLatchActions[] = {kActUp,    kActLeft,  kActRight, kActDown,  kActFire1, kActFire2, kActFire3,
                             kActFire4, kActFire5, kActFire6, kActBack};

// Moves `value` a quarter of the way to `target`, snapping once close.
float ease_toward(float value, float target) {
    // Going from 0 toward 1, the value passes 0.25, 0.4375, 0.578 and so on, and becomes exactly 1
    // once it is within 0.005.
    value += (target - value) * 0.25f;
    return std::fabs(target - value) < 0.005f ? target : value;
}

}  // namespace

void c_MyApp::ReadPointer() {
    const float ox = kv_Tol_overscan;
    // Inverse of the replay's mapping: subtract the overscan inset, divide by the fit factor, and
    // truncate to whole virtual pixels.
    const float oy = ox * kv_app_DeviceHeight() / std::fmax(1.0f, static_cast<float>(kv_app_DeviceWidth()));
    m_pointerPrevX = m_pointerX;
    m_pointerPrevY = m_pointerY;
    m_pointerX = static_cast<int>((kv_input_MouseX() - ox) / m_fitX);
    m_pointerY = static_cast<int>((kv_input_MouseY() - oy) / m_fitY);
    bool leftDown = kv_input_KeyDown(kMouseLeft) != 0;
    if (leftDown && m_pointerWasDown == 0) {
        m_pointerPrevX = m_pointerX;  // a fresh press carries no drag
        m_pointerPrevY = m_pointerY;
    }
    m_pointerHit = kv_input_KeyHit(kMouseLeft);
    // A click or tap released before this update still presses, where it landed, for this one
    // update: the buttons read held touches, and a quick tap would otherwise never be held.
    m_pointerDown = leftDown || m_pointerHit > 0 ? 1 : 0;
    // Every touch slot is cleared on each update. A held or just-hit touch stores its virtual
    // position and also presses the pointer, while idle slots hold kNoValue.
    for (int i = 0; i < kTouches; ++i) {
        m_touchDown[i] = 0;
        m_touchX[i] = m_touchY[i] = static_cast<int>(kNoValue);
        if (kv_input_KeyDown(kFirstTouchCode + i) || kv_input_KeyHit(kFirstTouchCode + i) > 0) {
            m_touchDown[i] = 1;
            m_touchX[i] = static_cast<int>((kv_input_TouchX(i) - ox) / m_fitX);
            m_touchY[i] = static_cast<int>((kv_input_TouchY(i) - oy) / m_fitY);
            m_pointerDown = 1;
        }
    }
    // Only the physical button is remembered, so the fresh-press test above ignores taps and
    // touches.
    m_pointerWasDown = leftDown ? 1 : 0;
    // A taken pointer stays taken until nothing is pressed, so one press is not handled twice.
    if (m_pointerDown == 0) m_pointerTaken = 0;
    // Counts down once per update and stops at 0.
    if (m_pointerCooldown > 0) --m_pointerCooldown;
}

void c_MyApp::KeyLatchAndBack() {
    bool anyHeld = false;
    for (int action : kLatchActions) {
        // The inner loop stops at the first player holding the action, and once anything is held
        // the rest of the scan does nothing.
        for (int player = 0; player < 4 && !anyHeld; ++player) anyHeld = p_PlayKey(action, 1, player) != 0;
    }
    // The latch clears only on an update where no latched action is held by any player.
    if (!anyHeld) m_keyLatch = 0;
    // A back press on a free latch, in the menu with a pending options request, options or side
    // panel open, or a kept choice, clears the request, the panel and the choice. It then latches
    // keys and takes the pointer, so the same press does nothing else.
    if (m_keyLatch == 0 && p_PlayKeyAll(kActBack, 1) > 0 && m_gameState == kStateMenu &&
        (m_optionsRequest == 1 || m_optionsOpen == 1 || m_sidePanelOpen == 1 || m_keptChoice != 0)) {
        m_optionsRequest = 0;
        m_sidePanelOpen = 0;
        m_keptChoice = 0;
        m_keyLatch = 1;
        m_pointerTaken = 1;
    }
    // While options are open, keys stay latched and the pointer stays taken on every update.
    if (m_optionsOpen == 1) {
        m_keyLatch = 1;
        m_pointerTaken = 1;
    }
}

void c_MyApp::ApplyICadeOrRelease() {
    if (kv_Tol_iCadeControls != 1) {
        // On-screen presses live for exactly one frame of game logic.
        for (int i = 0; i < kPadActions; ++i) {
            // Entries at 2 come from iCade characters and are left alone.
            if (m_pad[i] == 1) m_pad[i] = 0;
        }
        return;
    }
    m_lastChar = 0;
    // Drains every queued character; m_lastChar ends as the last one read, or 0 when none came.
    for (int c = kv_input_GetChar(); c != 0; c = kv_input_GetChar()) {
        m_lastChar = c;
        // Only codes below 128 are upper-cased; any other code can match no letter.
        int upper = c < 128 ? std::toupper(c) : c;
        for (const ICadeKey& key : kICadeKeys) {
            if (upper == key.press) m_pad[key.pad] = 2;
            if (upper == key.release) m_pad[key.pad] = 0;
        }
    }
}

void c_MyApp::OnScreenPad() {
    if (kv_Tol_OnScreenControls != 1 || kv_Tol_iCadeControls != 0) return;
    if (m_gameState != kStatePlay && m_gameState != kStateStartGame) return;

    auto clamp = [](int value, int lo, int hi) { return value < lo ? lo : value > hi ? hi : value; };
    // Saved settings are pulled back into range on each frame: the pad stays 32 pixels inside the
    // screen, and its size stays within 8 to 25, a scale of 0.8 to 2.5.
    m_settings[kSetPadX] = clamp(m_settings[kSetPadX], 32, static_cast<int>(kv_Tol_jscrw - 32));
    m_settings[kSetPadHeight] = clamp(m_settings[kSetPadHeight], 32, static_cast<int>(kv_Tol_jscrh - 32));
    m_settings[kSetPadSize] = clamp(m_settings[kSetPadSize], 8, 25);
    m_padX = m_settings[kSetPadX];
    // The height setting counts up from the screen's bottom.
    m_padY = static_cast<int>(kv_Tol_jscrh - m_settings[kSetPadHeight]);
    const float s = m_padScale = m_settings[kSetPadSize] / 10.0f;

    p_SetRot(0);
    p_SetCol(255, 255, 255, 0.6f);
    m_blend = 1;
    p_SetSize(s);
    struct Direction {
        float dx, dy;
        int frame, action;
    };
    const Direction directions[] = {{-32, 0, 4, kActLeft}, {0, -32, 1, kActUp}, {0, 32, 9, kActDown}, {32, 0, 6, kActRight}};
    for (const Direction& d : directions) {
        // A button press sets its pad entry to 1 for one update, but not while paused; at scale
        // 1.5 the left button sits 48 pixels left of the pad centre.
        if (p_Button(kImgDpad, m_padX + d.dx * s, m_padY + d.dy * s, d.frame) && m_paused == 0) m_pad[d.action] = 1;
    }
    p_DrawImg(kImgDpad, static_cast<float>(m_padX), static_cast<float>(m_padY), 5);

    // While paused the pad can be rearranged: a scale-3 hit area on the centre follows the first
    // touch, and two touches pinch.
    if (m_paused > 0) {
        p_SetSize(3);
        bool handle = p_Button0(kImgDpad, static_cast<float>(m_padX), static_cast<float>(m_padY), 0) != 0;
        bool secondTouch = m_touchDown[1] != 0;
        if (handle && !secondTouch) {
            m_settings[kSetPadX] = m_touchX[0];
            m_settings[kSetPadHeight] = static_cast<int>(kv_Tol_jscrh - m_touchY[0]);
        }
        if (!secondTouch) m_dragging = 0;
        if (m_touchDown[0] && secondTouch) {
            int distance = std::abs(m_touchX[0] - m_touchX[1]) / 16;
            // The size changes by the previous distance minus the new one, in steps of 16 pixels
            // across. The first update of a pinch only records the distance, and the next frame's
            // clamp holds the result to 8 to 25.
            if (m_dragging == 1) m_settings[kSetPadSize] += m_pinchDistance - distance;
            m_pinchDistance = distance;
            m_dragging = 1;
        }
    }

    p_SetSize(1.5f * s);
    // The fire buttons mirror the pad onto the right side of the screen, offset diagonally by 24
    // times the scale.
    if (p_Button(kImgDpad, kv_Tol_jscrw - m_padX + 24 * s, m_padY - 24 * s, 0)) m_pad[kActFire1] = 1;
    if (p_Button(kImgDpad, kv_Tol_jscrw - m_padX - 24 * s, m_padY + 24 * s, 0)) m_pad[kActFire2] = 1;
}

void c_MyApp::TiltIndicator() {
    if (kv_Tol_iCadeControls != 0) {
        // With iCade on, the tilt and its smoothed reading are zeroed.
        m_tiltX = m_tiltY = m_tiltSmoothX = m_tiltSmoothY = 0;
        return;
    }
    if (kv_Tol_AccelerometerControls != 1) return;
    m_tiltX = kv_input_AccelX() - m_tiltCalX;
    m_tiltY = kv_input_AccelY() - m_tiltCalY;
    m_tiltSmoothX = ease_toward(m_tiltSmoothX, m_tiltX);
    m_tiltSmoothY = ease_toward(m_tiltSmoothY, m_tiltY);

    p_SetSize(1.5f);
    p_SetCol(255, 255, 255, 0.8f);
    p_SetRot(0);
    m_blend = 1;
    // Pressing the indicator stores the current reading as the new zero.
    if (p_Button(kImgDpad, 24, kv_Tol_jscrh - 24, 7)) {
        m_tiltCalX = kv_input_AccelX();
        m_tiltCalY = kv_input_AccelY();
    }
    p_SetCol(100, 255, 100, 0.6f);
    p_SetSize(1);
    // The dot sits 20 pixels out per unit of smoothed tilt.
    p_Oval(24 + 20 * m_tiltSmoothX, kv_Tol_jscrh - 24 + 20 * m_tiltSmoothY, 4, 4);
}

void c_MyApp::DebugReadout() {
    if (kv_Tol_DebugMode != 1) return;
    p_ResetDraw();
    // Shows the average render rate and the fit factors; with tilt controls in use the text is
    // drawn at mid-screen height instead of near the bottom.
    String text = String(m_renderFpsAvg) + String(":") + String(m_fitX) + String(",") + String(m_fitY);
    if (kv_Tol_AccelerometerControls == 1 && kv_Tol_iCadeControls == 0) {
        p_Text(16, kv_Tol_jscrh * 0.5f, text, 1, 1, 0);
    } else {
        p_Text(16, kv_Tol_jscrh - 16, text, 0, 0, 0);
    }
}
