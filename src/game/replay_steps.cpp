// Recording and watching games: the play step's input read once for the play code (or taken
// from the replay), each level's seed, the tables' sum at every level's end compared with the
// recording, and the end of a replay, exact or drifted.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/globals.h"
#include "runtime/errors.h"

std::string kept_replay_name(int difficulty, int rank) {
    return "replay-" + std::to_string(difficulty) + "-" + (rank < 10 ? "0" : "") + std::to_string(rank) + ".tolvane";
}

float c_MyApp::PlayViewW() const { return m_replayMode == kReplayPlaying ? m_playInput.viewW : kv_Tol_jscrw; }
float c_MyApp::PlayViewH() const { return m_replayMode == kReplayPlaying ? m_playInput.viewH : kv_Tol_jscrh; }

// Live play's camera keeps the column in the middle of this screen; the recording's camera does
// so on the recording's. The drawn view moves by the difference, `rate` of the way per step.
void c_MyApp::EaseViewShift(float rate) {
    m_viewShiftX += ((PlayViewW() - kv_Tol_jscrw) * 0.5f - m_viewShiftX) * rate;
    m_viewShiftY += ((PlayViewH() - kv_Tol_jscrh) * 0.5f - m_viewShiftY) * rate;
}

// The steering and fire of the first player, as the play code uses them. A replay has set them
// already for this step.
void c_MyApp::TakePlayInput() {
    if (m_replayMode == kReplayPlaying) return;
    PlayInput& in = m_playInput;
    in.bits = 0;
    if (p_PlayKey(kActUp, 0, 0)) in.bits |= PlayInput::kUp;
    if (p_PlayKey(kActDown, 0, 0)) in.bits |= PlayInput::kDown;
    if (p_PlayKey(kActLeft, 0, 0)) in.bits |= PlayInput::kLeft;
    if (p_PlayKey(kActRight, 0, 0)) in.bits |= PlayInput::kRight;
    if (p_PlayKey(kActFire1, 1, 0)) in.bits |= PlayInput::kFire;
    // A few dozen speeds a direction are plenty to steer with, and a stick that trembles between
    // two of them now and then costs a replay little.
    in.stickX = std::fmax(-1.0f, std::fmin(1.0f, std::round(p_StickX(0, 0) * kStickSteps) / kStickSteps));
    in.stickY = std::fmax(-1.0f, std::fmin(1.0f, std::round(p_StickY(0, 0) * kStickSteps) / kStickSteps));
    // Inside the dead zone the stick steers nothing, so its noise there is not worth keeping.
    if (std::fabs(in.stickX) <= kStickDeadZone && std::fabs(in.stickY) <= kStickDeadZone) in.stickX = in.stickY = 0;
    // A pointer that is up steers nothing either; its last place is kept instead of its travels.
    if (m_pointerDown > 0) {
        in.bits |= PlayInput::kPointer;
        in.pointerX = m_pointerX;
        in.pointerY = m_pointerY;
    }
}

void c_MyApp::BeginPlayStep() {
    ++m_playSteps;
    if (m_replayMode == kReplayPlaying) {
        m_playInput = m_replay.Next();
        if (m_playInput.quit) {
            m_gameOverTimer = 1;
            m_quitGame = -1;
        }
        return;
    }
    m_playInput.viewW = kv_Tol_jscrw;
    m_playInput.viewH = kv_Tol_jscrh;
    // The pause menu's quit comes between two steps; it is kept with the step after it.
    m_playInput.quit = m_quitGame == -1 && m_quitSeen == 0;
    if (m_playInput.quit) m_quitSeen = 1;
}

void c_MyApp::EndPlayStep() {
    if (m_replayMode != kReplayRecording || m_replay.Step(m_playInput)) return;
    m_replayMode = kReplayOff;
    kvPrint(String("tolvane: this game is too long to keep as a replay; it goes on without one"));
}

// A recorded game that has ended keeps its last level's record, made after its last step. A game
// ended by quitting the program (F4) between two steps replays to that step and stops there.
void c_MyApp::FinishRecording() {
    if (m_replayMode != kReplayRecording) return;
    ReplayLevelEnd();
    m_replay.Finish(m_score);
    m_replayMode = kReplayRecorded;
}

// After each update of play: a game that has ended finishes its recording, and a replay stops
// once its steps are played or its game has ended.
void c_MyApp::AfterPlayUpdate() {
    if (m_replayMode == kReplayRecording && m_gameState != kStatePlay) {
        FinishRecording();
    } else if (m_replayMode == kReplayPlaying) {
        if (m_replayDrift == 0 && (m_playSteps >= m_replay.Steps() || m_gameState != kStatePlay)) ReplayLevelEnd();
        if (m_replayDrift != 0 || m_playSteps >= m_replay.Steps() || m_gameState != kStatePlay) StopReplay(m_replayDrift != 0);
    }
}

int32_t c_MyApp::LevelSeed() {
    if (m_replayMode == kReplayPlaying) {
        return m_replayLevel < m_replay.LevelCount() ? m_replay.Level(m_replayLevel).seed : 0;
    }
    const int32_t seed = kv_app_Millisecs();
    if (m_replayMode == kReplayRecording && !m_replay.LevelStart(seed)) {
        m_replayMode = kReplayOff;
        kvPrint(String("tolvane: this game is too long to keep as a replay; it goes on without one"));
    }
    return seed;
}

uint32_t c_MyApp::TablesChecksum() const {
    uint32_t sum = table_checksum(&m_grid[0], kGridLength);
    sum = table_checksum(&m_objects[0], kRecordTableLength, sum);
    sum = table_checksum(&m_bullets[0], kRecordTableLength, sum);
    return table_checksum(&m_particles[0], kParticleTableLength, sum);
}

// A level ends (the next one starts, or the game is over): the recording keeps where, and a
// replay compares, so a game that has left its recording is stopped rather than shown wrong.
void c_MyApp::ReplayLevelEnd() {
    const uint32_t sum = TablesChecksum();
    if (m_replayMode == kReplayRecording) {
        m_replay.LevelEnd(m_playSteps, m_score, sum);
        return;
    }
    if (m_replayMode != kReplayPlaying || m_replayDrift != 0) return;
    const bool known = m_replayLevel < m_replay.LevelCount();
    if (!known || m_replay.Level(m_replayLevel).endStep != m_playSteps || m_replay.Level(m_replayLevel).score != m_score ||
        m_replay.Level(m_replayLevel).checksum != sum) {
        m_replayDrift = 1;
        kvPrint(String("tolvane: the replay no longer matches its game at level ") + String(m_replayLevel + 1) +
                String(" (it was recorded by version ") + String(m_replay.Version()) + String("); it stops there"));
        return;
    }
    ++m_replayLevel;
}

void c_MyApp::StartReplay(int rank) {
    m_replayMode = kReplayPlaying;
    m_replay.Rewind();
    m_replayLevel = 0;
    m_replayDrift = 0;
    m_replayRank = rank;
    m_difficulty = m_replay.Difficulty();
    m_demo = 2;
    m_autoplay = 0;
    m_gameState = kStateStartGame;
}

void c_MyApp::StopReplay(bool drifted) {
    m_replayMode = kReplayOff;
    m_replayDrift = drifted ? 1 : 0;
    EndDemo();
}

// A run goes with its score: from the rank the files followed to the rank the score has in the
// saved table (scores entered by both copies sharing the state move others by more than one).
// Equal scores keep their order, and the finished game's run comes below an equal older score,
// as its score did. A rank whose score has no run (a game too long to record, a file that could
// not be read back) has its file deleted, and so does a rank left empty; a file is read or written
// only where its rank's run changes.
void c_MyApp::FileKeptRuns() {
    constexpr int kTheGame = -1;
    const bool withRun = m_runToFile != 0 && m_replayMode == kReplayRecorded;
    m_runToFile = 0;
    bool changed = false;
    for (int d = 1; d <= 3; ++d) {
        const int top = kScoreTableSize * (d - 1);
        int from[kScoreTableSize + 1] = {};  // per rank: the filed rank, kTheGame, or 0 for no run
        bool taken[kScoreTableSize + 1] = {};
        bool runLeft = withRun && m_replay.Difficulty() == d;
        for (int rank = 1; rank <= kScoreTableSize; ++rank) {
            const int score = m_scores[top + rank - 1];
            if (score <= 0) continue;
            for (int q = 1; q <= kScoreTableSize && from[rank] == 0; ++q) {
                if (!taken[q] && m_filedTop[top + q - 1] == score) {
                    taken[q] = true;
                    from[rank] = q;
                }
            }
            if (from[rank] == 0 && runLeft && m_replay.Score() == score) {
                runLeft = false;
                from[rank] = kTheGame;
            }
        }
        // Every run that moves is read before any file is replaced.
        std::vector<unsigned char> moved[kScoreTableSize + 1];
        bool read[kScoreTableSize + 1] = {};
        for (int rank = 1; rank <= kScoreTableSize; ++rank) {
            if (from[rank] > 0 && from[rank] != rank) read[rank] = kv_app_LoadFile(kept_replay_name(d, from[rank]), &moved[rank]);
        }
        for (int rank = 1; rank <= kScoreTableSize; ++rank) {
            if (from[rank] == rank) continue;
            const std::string name = kept_replay_name(d, rank);
            if (from[rank] == kTheGame) m_replay.Write(&moved[rank]);
            if (from[rank] == kTheGame || read[rank]) {
                kv_app_SaveFile(name, moved[rank]);
            } else if (m_scores[top + rank - 1] > 0 || m_filedTop[top + rank - 1] > 0) {
                kv_app_DeleteFile(name);
            } else {
                continue;  // an empty row then and now: no file was filed there
            }
            changed = true;
        }
        std::copy(&m_scores[top], &m_scores[top] + kScoreTableSize, &m_filedTop[top]);
    }
    if (changed) m_keptKnown = 0;
}

bool c_MyApp::LoadKeptReplay(int difficulty, int rank) {
    std::vector<unsigned char> bytes;
    if (!kv_app_LoadFile(kept_replay_name(difficulty, rank), &bytes)) return false;
    if (const char* why = m_replay.Read(bytes.data(), bytes.size())) {
        kvPrint(String("tolvane: the replay ") + String(kept_replay_name(difficulty, rank).c_str()) +
                String(" cannot be played: ") + String(why));
        return false;
    }
    return m_replay.Difficulty() == difficulty && m_replay.Score() == m_scores[kScoreTableSize * (difficulty - 1) + rank - 1];
}
