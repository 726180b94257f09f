// The autoplayer: once an update it decides which controls to hold from what a player sees (the
// walls, the objects and bullets, the column and the distance field the game keeps), and the
// action query reports those while it is on. It never moves anything or writes a table itself.
// Also the attract mode, which lets it play a demo game when the main menu is left alone.
#include <cmath>
#include <limits>

#include "game/app.h"
#include "game/globals.h"
#include "host/input.h"
#include "host/keys.h"

namespace {

constexpr float kPlantDistance = 2;  // steps from the base + 1 of the cells the column plants from
constexpr float kHomeX = 3968;
constexpr float kHomeY = 3360;
constexpr float kAlignPixels = 10;   // an offset this large asks for the stick's full deflection
constexpr float kFireRangeX = 400;   // a player bullet flies 480 pixels; leave some margin
constexpr float kInLineY = 9;        // a shot from 3 pixels above the soldier hits within 12
constexpr float kTurnStick = 0.3f;
constexpr float kRunning = 0.5f;   // just past the 0.5 pixels a frame that turns the column
constexpr float kDangerX = 90;       // an enemy bullet this near in its line is dodged
constexpr float kDangerY = 10;       // a soldier is hit within 8
constexpr float kDodgeY = 12;        // how far the column steps out of a bullet's line
// The room the wall contact leaves above and below a cell's centre.
constexpr float kRoomUp = 16;
constexpr float kRoomDown = 15;

constexpr int kIdleFramesToDemo = 30 * 60;  // half a minute of updates
constexpr int kLastInputCode = 511;  // keys, mouse buttons, joystick buttons and touches
// The keys that switch the debug read-out, the HUD, full screen or quit act without ending a demo.
constexpr int kWindowKeys[] = {kKeyF1, kKeyF2, kKeyF4, kKeyF11};
constexpr int kBlinkMs = 500;
constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// Some 6 µs of field an update: a cave with no rock at all is walked in 31 updates, a generated
// one in a handful.
constexpr int kFieldCellsPerUpdate = 512;
constexpr int kRouteUnknown = -2;

float unit(float offset) { return clampf(offset / kAlignPixels, -1.0f, 1.0f); }

// Both ways, home and to the flags, are walked down a field of steps: the neighbour whose count
// `steps(c, r)` is one less than `here`, or -1 when none is.
template <typename Steps>
int step_down(int column, int row, float here, Steps steps) {
    for (const auto& s : kSteps) {
        const int c = column + s[0], r = row + s[1];
        if (steps(c, r) == here - 1) return r * kGridSide + c;
    }
    return -1;
}

}  // namespace

// The autoplayer's hands are on the first player's controls only while play runs: on the pause
// menu and the options it holds nothing, so their keys and the key latch work as for a player.
bool c_MyApp::AutoplaySteers(int stick, int player) const {
    return m_autoplay != 0 && m_paused == 0 && m_gameState == kStatePlay && player == 0 && stick == 0;
}

bool c_MyApp::AutoplayHolds(int action, int player) const {
    return AutoplaySteers(0, player) && action == kActFire1 && m_autoFire != 0;
}

bool c_MyApp::AutoplayOpen(int c, int r) const {
    return c >= 1 && c <= kGridSide - 2 && r >= 1 && r <= kGridSide - 2 && m_grid[cell_index(c, r) + kCellSolid] == 0;
}

// Home is down the field the level keeps from the base; returns the next cell, or the column's
// own once it stands where flags are planted, or -1 off the field.
int c_MyApp::AutoplayHomeStep(int column, int row) const {
    const float here = m_grid[cell_index(column, row) + kCellBaseDistance];
    if (here <= 0) return -1;
    if (here <= kPlantDistance) return row * kGridSide + column;
    return step_down(column, row, here, [this](int c, int r) {
        return AutoplayOpen(c, r) ? m_grid[cell_index(c, r) + kCellBaseDistance] : -1.0f;
    });
}

// Begins the field afresh when the loose flags are not those it was grown from, then grows it
// by at most kFieldCellsPerUpdate cells, so no update pays for the whole cave at once.
void c_MyApp::AutoplayGrowField() {
    bool same = m_autoFieldCount == m_autoFlagCount;
    for (int i = 0; same && i < m_autoFlagCount; ++i) same = m_autoFieldCells[i] == m_autoFlagCells[i];
    if (!same) {
        if (m_autoStamp == std::numeric_limits<int>::max()) {
            for (int& seen : m_autoSeen) seen = 0;
            m_autoStamp = 0;
        }
        ++m_autoStamp;
        m_autoHead = m_autoTail = 0;
        m_autoFieldCount = m_autoFlagCount;
        for (int i = 0; i < m_autoFlagCount; ++i) {
            const int cell = m_autoFieldCells[i] = m_autoFlagCells[i];
            if (!AutoplayOpen(cell % kGridSide, cell / kGridSide) || m_autoSeen[cell] == m_autoStamp) continue;
            m_autoSeen[cell] = m_autoStamp;
            m_autoSteps[cell] = 0;
            m_autoQueue[m_autoTail++] = cell;
        }
    }
    for (int budget = kFieldCellsPerUpdate; budget > 0 && m_autoHead < m_autoTail; --budget) {
        const int cell = m_autoQueue[m_autoHead++];
        const int c = cell % kGridSide, r = cell / kGridSide;
        for (const auto& s : kSteps) {
            const int nc = c + s[0], nr = r + s[1];
            const int next = nr * kGridSide + nc;
            if (m_autoSeen[next] == m_autoStamp || !AutoplayOpen(nc, nr)) continue;
            m_autoSeen[next] = m_autoStamp;
            m_autoSteps[next] = m_autoSteps[cell] + 1;
            m_autoQueue[m_autoTail++] = next;
        }
    }
}

// The first cell of the shortest way from the column's cell to a loose flag (the cell itself
// when a flag lies in it); kRouteUnknown while the field has not reached the column yet, -1 when
// no flag can be reached. A cell's steps are final once the field has reached it.
int c_MyApp::AutoplayRoute(int column, int row) const {
    const int here = row * kGridSide + column;
    if (m_autoSeen[here] != m_autoStamp) return m_autoHead < m_autoTail ? kRouteUnknown : -1;
    if (m_autoSteps[here] == 0) return here;
    return step_down(column, row, static_cast<float>(m_autoSteps[here]), [this](int c, int r) {
        const int cell = r * kGridSide + c;
        return m_autoSeen[cell] == m_autoStamp ? static_cast<float>(m_autoSteps[cell]) : -1.0f;
    });
}

void c_MyApp::AutoplayUpdate() {
    m_autoStickX = m_autoStickY = 0;
    m_autoFire = 0;
    const float soldiers = m_vars[kVarSoldiers];
    // Once the level is won the column stays with its planted flags in view.
    if (soldiers < 1 || m_vars[kVarCompleteTimer] != 0) return;
    const float px = m_vars[kVarPlayerX], py = m_vars[kVarPlayerY];
    const int pc = cell_column(px), pr = cell_row(py);
    if (!AutoplayOpen(pc, pr)) return;

    // The loose flags; a flag dropped by a fallen soldier need not lie at its cell's centre.
    m_autoFlagCount = 0;
    for (int n = 0; n < kSlotsInUse && m_autoFlagCount < kAutoFlags; ++n) {
        const float* object = &m_objects[n * kRecordSize];
        if (object[kObjKind] != kKindFlag) continue;
        m_autoFlagX[m_autoFlagCount] = object[kObjX];
        m_autoFlagY[m_autoFlagCount] = object[kObjY];
        m_autoFlagCells[m_autoFlagCount++] = cell_row(object[kObjY]) * kGridSide + cell_column(object[kObjX]);
    }
    // The last soldier's hands stay free for his gun; a lone soldier carries one flag at a time.
    AutoplayGrowField();
    const bool wantFlag = m_autoFlagCount > 0 && m_vars[kVarFlagsCarried] < std::fmax(1.0f, soldiers - 1);
    int step = wantFlag ? AutoplayRoute(pc, pr) : -1;
    const bool toFlag = step >= 0;
    // Until the field reaches the column it waits where it stands rather than turn for home.
    if (step != kRouteUnknown && (toFlag || m_vars[kVarFlagsCarried] > 0)) {
        const int here = pr * kGridSide + pc;
        if (!toFlag) step = AutoplayHomeStep(pc, pr);
        float tx = px, ty = py;
        if (step >= 0) {
            tx = static_cast<float>(kCellWidth * (step % kGridSide));
            ty = static_cast<float>(kCellHeight * (step / kGridSide));
        }
        if (step == here) {
            tx = kHomeX;
            ty = kHomeY;
            for (int i = 0; toFlag && i < m_autoFlagCount; ++i) {
                if (m_autoFlagCells[i] == here) {
                    tx = m_autoFlagX[i];
                    ty = m_autoFlagY[i];
                }
            }
        }
        // Along a corridor the cross offset is only trimmed, so a corner never turns into a slide.
        const float dx = tx - px, dy = ty - py;
        if (std::fabs(dx) >= std::fabs(dy)) {
            m_autoStickX = unit(dx);
            m_autoStickY = unit(dy) * (std::fabs(dx) > kAlignPixels ? 0.5f : 1.0f);
        } else {
            m_autoStickY = unit(dy);
            m_autoStickX = unit(dx) * (std::fabs(dy) > kAlignPixels ? 0.5f : 1.0f);
        }
    }

    // Fire at anything on screen; turn toward an enemy in the leader's line with no rock between.
    const float shotY = py - 3;
    const float facing = m_vars[kVarFacing] < 0 ? -1.0f : 1.0f;
    float nearestInLine = kFireRangeX;
    float turnTo = 0;
    for (int n = 0; n <= m_maxObjects && n < kSlotsInUse; ++n) {
        const float* object = &m_objects[n * kRecordSize];
        if (object[kObjKind] != kKindEnemy) continue;
        const float ex = object[kObjX], ey = object[kObjY];
        if (std::fabs(ex - m_camX - kv_Tol_jscrw * 0.5f) < kv_Tol_jscrw * 0.5f &&
            std::fabs(ey - m_camY - kv_Tol_jscrh * 0.5f) < kv_Tol_jscrh * 0.5f) {
            m_autoFire = 1;
        }
        const float gap = std::fabs(ex - px);
        if (std::fabs(ey - shotY) >= kInLineY || gap >= nearestInLine) continue;
        const int row = cell_row(shotY), from = cell_column(std::fmin(ex, px)), to = cell_column(std::fmax(ex, px));
        bool clear = true;
        for (int c = from; c <= to && clear; ++c) clear = AutoplayOpen(c, row);
        if (!clear) continue;
        nearestInLine = gap;
        turnTo = ex < px ? -1.0f : 1.0f;
    }
    // Turning costs the way, and a column fighting its own route stands still under fire; so it
    // turns only while it is not running along a row, and only when the leader's hands are free.
    if (turnTo != 0 && m_vars[kVarFlagsCarried] < 1) {
        m_autoFire = 1;
        if (turnTo != facing && std::fabs(m_autoStickX) < kRunning) m_autoStickX = turnTo * kTurnStick;
    }

    // Step out of the line of the nearest bullet coming at the leader, where the walls allow.
    float nearestBullet = kDangerX;
    for (int b = 0; b < kSlotsInUse; ++b) {
        const float* bullet = &m_bullets[b * kRecordSize];
        if (bullet[kBulKind] != kKindEnemyBullet) continue;
        const float gap = px - bullet[kBulX];
        const bool coming = (gap > 0 && bullet[kBulDx] > 0) || (gap < 0 && bullet[kBulDx] < 0);
        if (!coming || std::fabs(gap) >= nearestBullet || std::fabs(bullet[kBulY] - py) >= kDangerY) continue;
        nearestBullet = std::fabs(gap);
        const float centre = static_cast<float>(kCellHeight * pr);
        const bool upOpen = AutoplayOpen(pc, pr - 1) || py - kDodgeY > centre - kRoomUp;
        const bool downOpen = AutoplayOpen(pc, pr + 1) || py + kDodgeY < centre + kRoomDown;
        const bool preferUp = bullet[kBulY] >= py;
        if (preferUp ? upOpen : !downOpen && upOpen) {
            m_autoStickY = -1;
        } else if (downOpen) {
            m_autoStickY = 1;
        }
    }
}

// A fresh press of anything but the window keys.
bool c_MyApp::AnyPress() const {
    for (int code = 1; code <= kLastInputCode; ++code) {
        bool windowKey = false;
        for (int key : kWindowKeys) windowKey = windowKey || key == code;
        if (!windowKey && kv_input_KeyHit(code)) return true;
    }
    return false;
}

// Runs before the frame's state: counts the menu's idle updates into a demo, and ends a demo
// on a press, latched so the same press does nothing in the menu it returns to.
void c_MyApp::AttractUpdate() {
    const bool pressed = AnyPress();
    if (m_demo != 0) {
        if (pressed) EndDemo();
        return;
    }
    const bool boxOpen = m_optionsOpen != 0 || m_optionsRequest != 0 || m_sidePanelOpen != 0;
    // A window in the background keeps its menu going but starts no game, and no music, of its own.
    if (m_gameState != kStateMenu || boxOpen || pressed || m_away != 0) {
        m_idleFrames = 0;
        return;
    }
    if (++m_idleFrames < kIdleFramesToDemo) return;
    m_idleFrames = 0;
    // The best run kept for the chosen difficulty is the better demo; without one the
    // autoplayer plays.
    if (LoadKeptReplay(m_difficulty, 1)) {
        StartReplay(1);
        return;
    }
    m_demo = 1;
    m_autoplay = 1;
    m_gameState = kStateStartGame;
}

void c_MyApp::EndDemo() {
    if (m_replayMode == kReplayPlaying) m_replayMode = kReplayOff;
    m_demo = 0;
    m_autoplay = 0;
    m_idleFrames = 0;
    m_paused = 0;
    m_gameOverTimer = 0;
    m_gameOverAnim = 0;
    m_score = 0;
    m_keyLatch = 1;
    m_pointerTaken = 1;
    p_StopTune();
    m_gameState = kStateMenu;
}

// The demo's line blinks; a replay's says whose run it is and stays.
void c_MyApp::DemoBanner() {
    if (m_demo == 0 || (m_replayMode != kReplayPlaying && (kv_app_Millisecs() / kBlinkMs) % 2 != 0)) return;
    FixedText line;
    if (m_replayMode == kReplayPlaying) {
        static constexpr const char* kDifficulties[] = {"Easy", "Normal", "Hard"};
        line.Append("REPLAY ").Append(kDifficulties[(m_difficulty + 2) % 3]);
        if (m_replayRank > 0) line.Append(" ").AppendOrdinal(m_replayRank);
        line.Append(" ").AppendNumber(m_replay.Score());
    } else {
        line.Append("DEMO - PRESS ANY KEY");
    }
    p_ResetDraw();
    p_SetCol(255, 255, 255, 1);
    p_SetSize(2);
    p_Text(kv_Tol_jscrw * 0.5f, kv_Tol_jscrh - 40, line, 1, 1, 0);
    p_ResetDraw();
}
