// The game: one application object holding every table, bank and scalar of the game. Its
// update runs the state machine and appends the frame's drawing to a retained list; its render
// fits the 640 x 480 design screen to the window and replays that list.
#pragma once

#include <cmath>
#include <vector>

#include "audio/sound_api.h"
#include "graphics/image.h"
#include "app/app.h"
#include "net/http.h"
#include "runtime/array.h"
#include "runtime/string.h"
#include "game/fixed_text.h"
#include "game/replay.h"

// Game states.
enum GameState {
    kStateMenu = 1,
    kStateReturnToMenu = 2,
    kStateInitials = 3,  // a score entering a top table is given its initials
    kStateQuitPrompt = 4,
    kStatePlay = 10,
    kStateStartGame = 11,
};

// The draw list: records of 15 floats, at most 2499 of them per frame.
constexpr int kDrawRecordSize = 15;
constexpr int kDrawListLength = 37500;
constexpr int kDrawListLastStart = 37484;  // an append at a count above this is dropped
enum DrawRecordField {
    kDrawKind = 0,  // image slot (>= 0) or one of the kinds below
    kDrawX = 1,
    kDrawY = 2,
    kDrawRot = 3,
    kDrawSizeX = 4,  // width, radius x or x2 for shapes
    kDrawSizeY = 5,  // height, radius y or y2 for shapes
    kDrawFrame = 6,
    kDrawAlpha = 7,
    kDrawInkR = 10,
    kDrawInkG = 11,
    kDrawInkB = 12,
    kDrawBlend = 13,
    kDrawGroup = 14,  // the screen element the record belongs to (LayoutGroup)
};
// The screen elements that must keep clear of each other at every window shape. Records carry
// their element so the layout can be checked from the draw list; 0 is the backdrop (the
// background, dims and decoration that may run under anything and past the screen's edges).
enum LayoutGroup {
    kGroupBackdrop = 0,
    kGroupLogo,
    kGroupWheel,        // the difficulty shields and their names
    kGroupCog,
    kGroupPanel,        // the score panel's divider and shade
    kGroupTables,       // the highscore lists inside the panel
    kGroupPlayArrow,    // inside the panel
    kGroupDescription,  // the chosen difficulty's two lines
    kGroupCredits,
    kGroupBanner,       // a badge's banner: its box, then what it holds
    kGroupHighscoreBox, // the game-over panel's new highscore: its box, then its text
    kGroupGameOver,     // the game-over words
    kGroupOptionsBox,   // the options box: its panel, then its rows
    kGroupPause,        // the pause menu's entries and title
    kGroupBadgeList,    // the badge screen
    kGroupScore,        // the score panel of play
    kGroupLoading,
    kGroupHud,          // the play display's two plates beside the score
    kGroupInitials,     // the initials entry: its box, then what it holds
    kGroupHowToPlay,    // the how-to-play page: its box, then what it holds
    kGroupHint,         // the first game's arrow toward the flags and its words
    kGroupCount,
};
constexpr float kNoValue = -3717.0f;  // the "not given" marker of optional arguments
constexpr float kDegrees = 0.0174532924f;  // degrees to radians, as the game has always rounded it
constexpr int kFrameCog = 8;               // "common/Buttons" 8..10: the cog's three layers
// Shape kinds of a draw record. The rectangle's kind is the same number as kNoValue but a
// different thing: a record kind, never compared with an optional argument.
constexpr float kDrawRect = -3717.0f;
constexpr float kDrawOval = -3716.0f;
constexpr float kDrawLine = -3715.0f;

// Table sizes, all allocated once at construction. The grid, object, bullet and particle sizes
// follow from their layouts below.
constexpr int kVarsLength = 512;
constexpr int kImageSlots = 100;
constexpr int kSoundSlots = 100;
constexpr int kSfxMove = 99;    // the front end's cursor step
constexpr int kSfxSelect = 98;  // the front end's choice
constexpr int kFailedTunesKept = 4;  // the game has two tunes
constexpr int kPadEntries = 20;
constexpr int kPadActions = 19;  // m_pad 0..18: the virtual pad's actions; 19: the back key's hit
constexpr int kPadBackHit = 19;
constexpr int kPauseMenuLength = 512;
constexpr int kSettingsCount = 25;
constexpr int kScoresCount = 150;
constexpr int kChannelCount = 33;
constexpr int kEffectChannels = 24;
constexpr int kBadgeQueue = 15;
constexpr int kBadgeCount = 256;
constexpr int kBadgesInUse = 128;  // the badges the state stores and creation clears
// The score table: three top-ten tables, one per difficulty, then the three recent lists.
constexpr int kScoreTableSize = 10;
constexpr int kRecentBase = 30;
constexpr int kTouches = 10;
// Initials and the level reached stand beside each entry of the top tables and recent lists.
constexpr int kTableEntries = kRecentBase + 3 * kScoreTableSize;
constexpr int kHighestLevel = 9999;
// Three letters A..Z as one number, two decimal places a letter from 1 for A: "ABC" is 10203;
// 0 is no initials.
constexpr int kInitialsLetters = 3;
inline int initials_letter(int code, int k) {
    static constexpr int kPlaces[kInitialsLetters] = {10000, 100, 1};
    return code / kPlaces[k] % 100;
}
inline bool initials_valid(int code) {
    if (code == 0) return true;
    if (code < 10101 || code > 262626) return false;
    for (int k = 0; k < kInitialsLetters; ++k) {
        if (initials_letter(code, k) < 1 || initials_letter(code, k) > 26) return false;
    }
    return true;
}
inline int initials_code(const int letters[kInitialsLetters]) { return letters[0] * 10000 + letters[1] * 100 + letters[2]; }

// Image bank slots the front end addresses by number.
enum ImageSlot {
    kImgPlayer = 1,
    kImgSprites = 2,
    kImgRocks = 5,
    kImgBadges = 80,
    kImgBlank = 81,
    kImgCircle = 85,
    kImgLight = 86,
    kImgFont = 90,
    kImgLogo = 93,
    kImgDpad = 94,
    kImgButtons = 95,
    kImgParts = 96,
    kImgIcons = 97,
    kImgTitle = 98,
    kImgMenu = 99,
};

// Abstract actions of the controls mapping.
enum Action {
    kActUp = 0,
    kActLeft = 3,
    kActRight = 5,
    kActDown = 8,
    kActFire1 = 10,
    kActFire2 = 11,
    kActFire3 = 12,
    kActFire4 = 13,
    kActFire5 = 14,
    kActFire6 = 15,
    kActPause = 98,
    kActBack = 99,
};

// Game variables (m_vars) read outside the play code.
constexpr int kVarLevel = 27;
constexpr int kVarKeyRepeat = 500;       // menu key-repeat timer; above the entries a new game clears
constexpr int kVarKeyRepeatDelay = 501;  // the delay the timer takes at the next move

// Levels and the distance field. The grid holds 128 x 128 cells of 10 floats; rows are 150
// cells apart, so columns 128..149 of every row stay unused. Cell (c, r) is centred on the
// world point (62c, 52r).
constexpr int kGridSide = 128;
constexpr int kGridStride = 150;
constexpr int kCellRecordSize = 10;
constexpr int kCellWidth = 62;
constexpr int kCellHeight = 52;
enum CellField {
    kCellValue = 0,
    kCellDistance = 4,      // steps from the player + 1; 0 = not reached this frame
    kCellBaseDistance = 5,  // steps from the base + 1; 0 = not connected within 256 steps
    kCellSpawnTimer = 7,
    kCellSolid = 9,  // 1 blocks the column, enemies' steps and bullets
};
// Cell values; they are compared with the grid's floats, so plain ints rather than an enum.
constexpr int kCellOpen = 0;  // -3..0 are all open ground; only 0 takes flags and spawners
constexpr int kCellRockFirst = 1;
constexpr int kCellRockLast = 9;
constexpr int kCellFlagSpot = 10;  // only between the base step and the objects step of generation
constexpr int kCellSpawner = 17;
constexpr int kCellSpawnerReady = 18;
constexpr int kCellBaseCentre = 19;
constexpr int kCellBaseSlot = 20;
constexpr int kCellBasePlanted = 21;
constexpr int kPlayFloodPasses = 26;  // the play field reaches 25 steps from the player

inline float clampf(float value, float lo, float hi) { return std::fmin(hi, std::fmax(lo, value)); }

// Float index of cell (c, r)'s record in the grid.
inline int cell_index(int c, int r) { return (r * kGridStride + c) * kCellRecordSize; }
constexpr int kGridLength = kGridSide * kGridStride * kCellRecordSize;
// The cell holding a world point.
inline int cell_column(float x) { return static_cast<int>((x + kCellWidth / 2) / kCellWidth); }
inline int cell_row(float y) { return static_cast<int>((y + kCellHeight / 2) / kCellHeight); }

// Game variables (m_vars) the level generator sets for play.
constexpr int kVarPlayerX = 1;
constexpr int kVarPlayerY = 2;
constexpr int kVarDamage = 15;
constexpr int kVarCompleteTimer = 17;
constexpr int kVarNoSoldiersTime = 18;
constexpr int kVarBaseDistanceMax = 25;  // also the flag and spawner placement threshold
constexpr int kVarSoldiers = 97;
constexpr int kVarFlagsCarried = 98;
constexpr int kVarTrailX = 100;  // trail point i at 100 + i, 200 + i and 300 + i; 0 = newest
constexpr int kVarTrailY = 200;
constexpr int kVarTrailFacing = 300;
constexpr int kTrailLength = 100;

// Object and bullet records: 10 floats, slots 0..100 in use, free when the kind is 0.
constexpr int kRecordSize = 10;
constexpr int kSlotsInUse = 101;
constexpr int kRecordTableLength = kSlotsInUse * kRecordSize;
enum ObjectField {
    kObjKind = 0,
    kObjX = 1,
    kObjY = 2,
    kObjPhase = 5,  // enemies' facing; the flags' animation phase
};
constexpr int kKindFlag = 10;  // a flag lying on the ground

// Settings entries with a meaning outside the options screen.
enum Setting {
    kSetSoundMode = 5,
    kSetPadX = 10,
    kSetPadHeight = 11,
    kSetPadSize = 12,
    kSetOverscan = 14,
    kSetLeftStickY = 15,
    kSetRightStickY = 16,
    kSetDifficulty = 20,  // the difficulty last played, 1..3; 0 before the first game
    kSetTaught = 21,      // whether a game still teaches how to play (kTaught...)
};
constexpr int kTaughtNot = 0;    // a new player's first game teaches, while the tables are empty
constexpr int kTaughtDone = 1;   // a flag has been planted: never again
constexpr int kTaughtAgain = 2;  // asked for from the options: the next game teaches
// The console's overscan margin as the options can set it; a loaded value is kept inside too.
constexpr int kOverscanLow = 1;
constexpr int kOverscanHigh = 96;

// Play. Game variables (m_vars) of the running game, besides those the level generator sets.
constexpr int kVarFacing = 5;  // 1 right, -1 left
constexpr int kVarPlayerCellX = 11;  // the player's position in cell units, not truncated
constexpr int kVarPlayerCellY = 12;
constexpr int kVarFirstColumn = 21;  // the visible window of cells
constexpr int kVarLastColumn = 22;
constexpr int kVarFirstRow = 23;
constexpr int kVarLastRow = 24;
constexpr int kVarCooldown = 31;  // soldier k's fire cooldown at 30 + k
constexpr int kVarsPerGame = 500;  // entries 0..499 are cleared when a game starts
constexpr int kMaxSoldiers = 4;
constexpr float kStickDeadZone = 0.2f;  // a stick nearer the centre on both axes steers nothing
constexpr int kTrailSpacing = 12;  // soldier k (1..4) stands on trail point 12 (k - 1)
constexpr int kHitsPerSoldier = 5;  // the damage counter below -4 costs a soldier
constexpr int kFlagsPerLevel = 5;   // planted in the five base slots, they end the level
constexpr int kGameOverDelay = 120;  // frames without soldiers before the panel starts
constexpr int kGameOverPanelFrames = 90;  // the panel's frames of play before it waits for a press
constexpr int kLevelCompleteFrames = 300;
constexpr float kBaseX = 3968;  // the base centre, where flags are planted
constexpr float kBaseY = 3328;

// Objects: enemies, dying enemies, corpses and flags. Slot 0..m_maxObjects.
enum ObjectRecordField {
    kObjTargetX = 3,  // -1 = no target
    kObjTargetY = 4,
    kObjFacing = 5,     // enemies: 1 right, -1 left (the flags keep their phase here)
    kObjFireTimer = 7,  // dying enemies: frames left
    kObjSpeed = 8,
    kObjStandOff = 9,
};
constexpr int kKindEnemy = 1;
constexpr int kKindDyingEnemy = 2;
constexpr int kKindCorpse = 3;
constexpr int kKindFlagCarried = 11;  // 10 + the carrying soldier, 11..14
constexpr int kKindFlagPlanted = 15;
constexpr int kFrameEnemy = 14;  // "gfx" frames
constexpr int kFrameDyingEnemy = 18;
constexpr int kFrameSpawner = 7;
constexpr int kFrameBaseCentre = 9;
constexpr int kFrameBaseSlot = 10;
constexpr int kFrameBasePlanted = 11;
constexpr int kFrameCorpse = 7;  // "plr" frames; 0..2 walking, 4..6 carrying a flag
constexpr int kFrameCarrying = 4;

// Bullets: slots 0..100, flying only sideways.
enum BulletField {
    kBulKind = 0,
    kBulX = 1,
    kBulY = 2,
    kBulDx = 3,  // the bullet moves 2 dx per frame
    kBulFacing = 5,
    kBulLife = 7,
};
constexpr int kKindEnemyBullet = 1;
constexpr int kKindPlayerBullet = 21;  // any kind 20..29 counts as a player's
inline bool is_player_bullet(float kind) { return kind > 19 && kind < 30; }

// Particles: floating score numbers, slots 0..m_maxParticles.
enum ParticleField {
    kPartKind = 0,
    kPartX = 1,
    kPartY = 2,
    kPartDx = 3,
    kPartDy = 4,
    kPartAngle = 5,
    kPartSpin = 6,
    kPartLife = 7,  // also the alpha, capped at 1
    kPartColour = 8,
    kPartValue = 9,
};
constexpr int kKindNumber = 99;
constexpr int kParticleSlotsMax = 499;
constexpr int kParticleTableLength = (kParticleSlotsMax + 1) * kRecordSize;

class c_MyApp : public c_App, public virtual c_IOnHttpRequestComplete {
public:
    c_MyApp();
    c_MyApp* m_new();

    void mark() override;
    int p_OnCreate() override;
    int p_OnSuspend() override;
    int p_OnResume() override;
    int p_OnUpdate() override;
    int p_OnRender() override;
    int p_OnClose() override;
    void p_OnHttpRequestComplete(c_HttpRequest* request) override;

    // States and dispatch.
    int p_FullscreenFlip();
    void RunLevelIntro();
    void FitScreen(int deviceWidth, int deviceHeight);
    void ApplyPauseRule();

    // Drawing helpers and text.
    int p_CLS2D(float r = kNoValue, float g = kNoValue, float b = kNoValue, float a = kNoValue);
    int p_ResetDraw();
    int p_SetCol(float r, float g, float b, float a = kNoValue);
    int p_Ink(int colour, float brightness);
    int p_Alpha(float a);
    int p_SetSize(float sx, float sy = kNoValue);
    int p_SetRot(float angle);
    int p_DrawImg(int slot, float x, float y, float frame);
    int p_Rect(float x, float y, float w, float h);
    int p_Oval(float x, float y, float rx, float ry);
    int p_Line(float x1, float y1, float x2, float y2);
    int p_Text(float x, float y, const String& text, float xAlign, float yAlign, int fontOffset);
    int p_Text(float x, float y, const FixedText& text, float xAlign, float yAlign, int fontOffset);
    int DrawTextUnits(float x, float y, const Char* units, int length, float xAlign, float yAlign, int fontOffset);
    // A text's width at the current size and font: the leading space and every character but the
    // last, which on one line is the width its glyphs cover, half an advance right of the aligned
    // start (a centred text's glyphs centre on x + advance * size / 2).
    float MeasureText(const Char* units, int length, bool truncate) const;
    float TextWidth(const String& text) const;
    float TextWidth(const FixedText& text) const;
    String p_rstr(int value, int digits, const String& pad);
    void ReplayDrawList();

    // Asset banks and the loader screen.
    int p_LoadImg(int slot, const String& name, int w, int h, int frames, int flags);
    int p_LoadFont(int slot, const String& name, int advance, int lineHeight);
    int p_ReserveImg(int slot, int w, int h);
    int p_LoadSFX(int n);
    int p_PlaySFX(int n, float rate, float volume, float pan);
    int p_PlayTune(String name, int loop);
    int p_StopTune();
    // A tune played once hands back to the theme when it ends.
    void KeepMusicGoing();
    int p_Reload();
    int p_Loader();
    int p_WaitStart(int phase);
    void ChooseResolution();
    String ImageFileName(const String& name);

    // Controls.
    int p_PlayKey(int action, int stick, int player);
    int p_PlayKeyAll(int action, int stick);
    float p_StickX(int stick, int player);
    float p_StickY(int stick, int player);
    int p_iCade(int on);

    // Frame input and overlay controls.
    void ReadPointer();
    void KeyLatchAndBack();
    void ApplyICadeOrRelease();
    void OnScreenPad();
    void TiltIndicator();
    void DebugReadout();

    // Random numbers.
    int p_SeedRnd(int n);
    int p_Rand(float lo, float hi);

    // Settings, badges and highscores storage.
    int p_Save();
    int p_Load();

    // Statistics call-home.
    int p_GetURL(const String& url, const String& query);

    // Main menu, buttons and hit tests.
    int p_Button(int slot, float x, float y, int frame);
    int p_Button0(int slot, float x, float y, int frame);
    int p_Touch(float x, float y, float w, float h);
    int p_MouseIn(float x, float y, float w, float h);
    int p_MouseIn_Centered(float cx, float cy, float w, float h);
    int p_MouseIn_Radius(float cx, float cy, float w, float h);
    int p_Menu();
    int p_DoBG(int r, int g, int b, float alpha);
    void MenuScores();
    void MenuWheel(float cx, float cy, bool tapReady);
    void MenuKeys(bool panelsOpen);
    void MenuSelect();
    void MenuCredits();

    // Badge and highscore tables.
    int p_LoadMenu();
    int p_ShowBadges();
    int p_AwardBadge(int n);
    // Shows a banner for badge `id`, or for a failed save (kSaveFailedBanner), in a free slot.
    void QueueBanner(int id);
    static constexpr int kSaveFailedBanner = -1;
    int m_saveFailureShown = 0;  // the banner of a failed save shows once a run
    String m_saveFailure;        // why the save failed, for that banner
    String p_BadgeID(int n);
    String p_BadgeName(int n);
    String p_BadgeDetail(int n);
    String p_Nth(int n);
    String p_MyNth();
    FixedText& AppendMyRank(FixedText& text);

    // Initials for a score entering a top table.
    bool ScoreEntersTable();
    // The controls held now; `fromPads` gets those held on a pad alone.
    int EntryControls(int* fromPads);
    void BeginInitials();
    void FinishInitials();
    int InitialsEntry();
    void DrawInitials();
    int m_entryLetters[kInitialsLetters] = {};  // 1..26 for A..Z
    int m_entryCursor = 0;
    int m_entryHeld = 0;    // the controls held at the last update, so a hold is not a press
    int m_entryRepeat = 0;  // updates until a held up or down steps again

    // Teaching: the how-to-play page and the first game's hint.
    enum HowToPlayPage { kPageNone = 0, kPageFirstGame = 1, kPageAttract = 2, kPageOptions = 3 };
    bool TeachThisGame() const;
    void ShowHowToPlay(int page);
    void HowToPlayUpdate();
    void DrawHowToPlay();
    void FirstGameHint();
    void TaughtByPlanting();
    int m_howToPlay = kPageNone;  // the page showing, which takes the whole update
    int m_howToPlayFrames = 0;
    int m_teaching = 0;  // 1 while the game teaches: the hint shows until a flag is planted

    // Badges earned by play and the badge screen.
    void CheckBadges();
    void CountForBadges(int total, int amount);
    void FlagsPlantedForBadges(int planted);
    int p_BadgeScreen();
    int m_badgeScreen = 0;   // 1 while the badge screen stands in for the options box
    int m_badgePage = 0;
    int m_badgeKeyLatch = 0;  // set until the screen's keys are let go

    // Levels and the distance field.
    int p_GetLevelA();
    int p_GetLevB();
    int p_GetLevC();
    int p_GetLevD();
    // Floods field 4 from the origin for `passes` passes; returns the largest distance given,
    // or 0 with the field left as it was when the origin lies outside the grid.
    int BuildDistanceField(int column, int row, int passes);
    // The enemy's next cell down the field, if one is chosen; draws as the choice requires.
    bool ChooseEnemyStep(int column, int row, float standOff, int* stepColumn, int* stepRow);

    // Play: the frame of play, the column's movement and trail, firing, flags at the base,
    // losing soldiers, level completion and the pause control.
    int p_LoadGame();
    int p_Game();
    int p_InGame();
    int p_ResetObj();
    int p_ResetGrid();
    int p_ResetParticles(int n);
    int DrawWorld();
    int DrawCell(int c, int r);
    void FireColumn();
    void MoveColumn();
    void ShiftTrail();
    void PlantFlags();
    void LoseSoldier();
    void LevelComplete();

    // Objects and enemies.
    int p_FreeObj(int max);
    int p_SpawnBaddie(float x, float y, int kind);
    int p_DoObj();
    int p_DrawObj(float rowScreenY);
    bool MoveEnemy(float* enemy);

    // Bullets.
    int p_Shoot(int n, float x, float y, float dir);
    int p_FreeBul(int max);
    int p_DoBul();
    int p_DrawBul();

    // Particles.
    int p_AddParticle(int kind, float x, float y, float dx, float dy, int value, int colour, int life);
    int p_FreeParticle();
    int p_DoParticles(float scale);

    // Player control and drawing.
    int p_AnalogueControl();
    int p_DrawPlr(float rowScreenY, int k);
    int p_ResetPlayers();

    // Scoring and game over.
    int p_Gimme(int amount, float x, float y);
    int p_ScoreDisplay();
    int p_GameOver();
    // The game-over panel has run its frames and waits for a press: play stands still under it.
    bool GameOverWaits() const { return m_gameOverTimer > 0 && m_gameOverAnim >= kGameOverPanelFrames; }
    int m_worldDrawCount = 0;  // the draw list's length after the last frame of play drew the world

    // The play display: what it shows, worked out from the play tables, and its drawing.
    struct HudFigures {
        int soldiers = 0;
        int hitsLeft = 0;  // before the next soldier falls
        int carried = 0;
        int planted = 0;
        int level = 0;
    };
    HudFigures PlayHudFigures() const;
    bool HudCovers(float l, float t, float r, float b) const;
    void PlayHud();

    // Options, pause and quit.
    int p_OptionBox();
    int p_PauseMenu();
    int p_OuyaQuit();
    int m_optionSel = 0;      // the highlighted row of the options box, 0 = back
    int m_optionRow = 0;      // the row being laid out
    int m_optionHit = 0;      // a fresh tap lies on the row being laid out
    int m_optionGo = 0;       // the row being laid out acts this frame
    int m_optionLatchA = 0;   // keys: set until the box's keys are all let go
    int m_optionLatchB = 0;   // pointer: set until the pointer is let go
    int m_pauseCursor = 0;    // -1 leave, 0 resume, 1 options; each pause starts on resume
    float m_ornamentRadius = 25.0f;  // the pause ornament's size, changed by up and down
    float m_ornamentSpeed = 25.0f;   // its middle arm's turn, tenths of a degree per update

    // Tables.
    Array<float> m_drawList;
    Array<float> m_grid;
    Array<float> m_objects;
    Array<float> m_bullets;
    Array<float> m_particles;
    Array<float> m_vars;
    Array<c_Image*> m_images;
    Array<int> m_imageInfo;
    Array<c_Sound*> m_sounds;
    Array<int> m_pad;
    Array<int> m_settings;
    Array<int> m_scores;
    Array<int> m_initials;  // beside m_scores 0..59: the initials of each entry, 0 for none
    Array<int> m_levels;    // beside m_scores 0..59: the level each game reached, 0 when not known
    Array<int> m_channels;
    Array<int> m_badgeIds;
    Array<int> m_badgeTimers;
    Array<bool> m_badgeFlags;
    Array<float> m_pauseMenu;
    Array<int> m_touchDown;
    Array<int> m_touchX;
    Array<int> m_touchY;

    // State.
    int m_gameState = 0;
    int m_reload = 0;
    int m_introTimer = 0;
    int m_paused = 0;
    int m_pauseSel = 0;
    int m_pauseY = 0;
    int m_gameOverTimer = 0;
    int m_difficulty = 0;
    int m_fullscreen = 0;
    int m_flipPending = 0;  // 1: a full-screen switch asked for during a reload waits for its end
    int m_inputMode = 0;
    int m_hudHidden = 0;

    // Options overlay and side panel.
    int m_optionsRequest = 0;
    int m_optionsOpen = 0;
    int m_sidePanelOpen = 0;
    int m_optionsAnim = 0;
    float m_sidePanelX = 0;

    // Timing.
    int m_updateMs = 0;
    int m_updateFps = 0;
    int m_updateFpsAvg = 0;
    int m_renderMs = 0;
    int m_renderFps = 0;
    int m_renderFpsAvg = 0;

    // Screen fit. The pointer is divided by the scales, so they start at one design pixel per
    // device pixel rather than at zero, for an update that comes before any window size.
    float m_fitX = 1;
    float m_fitY = 1;
    int m_fitMode = 0;
    int m_landscape = 0;
    int m_lastDevW = 0;
    int m_lastDevH = 0;

    // Pointer.
    int m_pointerX = 0;
    int m_pointerY = 0;
    int m_pointerPrevX = 0;
    int m_pointerPrevY = 0;
    int m_pointerWasDown = 0;
    int m_pointerDown = 0;
    int m_pointerHit = 0;
    int m_pointerTaken = 0;
    int m_pointerCooldown = 0;
    int m_keyLatch = 0;
    int m_lastChar = 0;

    // Drawing state.
    int m_drawCount = 0;
    float m_clearR = 0;
    float m_clearG = 0;
    float m_clearB = 0;
    float m_clearA = 0;
    float m_viewX = 0;
    float m_viewY = 0;
    float m_viewW = 0;
    float m_viewH = 0;
    float m_sizeX = 0;
    float m_sizeY = 0;
    float m_rot = 0;
    float m_inkR = 0;
    float m_inkG = 0;
    float m_inkB = 0;
    float m_alpha = 0;
    int m_blend = 0;
    int m_drawGroup = 0;  // LayoutGroup of the records appended from now on; p_CLS2D clears it
    float m_hdScale = 0;
    int m_font = 0;

    // Banks and the loader screen.
    int m_hdLevel = 0;
    int m_logoSoundPlayed = 0;
    int m_sfxChannel = 0;
    int m_musicOn = 0;
    int m_tuneLoops = 0;  // the tune last asked for loops
    String m_tune;
    // The file each image and sound slot last failed to load from, and the tunes that failed:
    // a missing or damaged file is reported once, however often it is asked for.
    Array<String> m_failedImages;
    Array<String> m_failedSounds;
    Array<String> m_failedTunes;
    int m_spinAngle = 0;
    float m_fadeR = 0;
    float m_fadeG = 0;
    float m_fadeB = 0;
    int m_minDim = 0;

    // On-screen pad and tilt.
    int m_padX = 0;
    int m_padY = 0;
    float m_padScale = 0;
    int m_dragging = 0;
    int m_pinchDistance = 0;
    float m_tiltCalX = 0;
    float m_tiltCalY = 0;
    float m_tiltX = 0;
    float m_tiltY = 0;
    float m_tiltSmoothX = 0;
    float m_tiltSmoothY = 0;

    // Main menu state (with the values set at creation).
    int m_menuFocus = 1;
    int m_menuRow = 0;
    float m_menuTarget = 0;
    float m_menuScroll = 0;
    int m_menuIntro = 0;
    float m_panelW = 0;
    float m_menuVel = 0;
    int m_menuDesc = 0;
    int m_scoreRows = 0;
    int m_dragX0 = -1;
    int m_dragY0 = -1;
    float m_cogAngle = 0;
    float m_creditOffset = 0;
    int m_creditFirst = 0;
    // The screen background eases from its current colour toward the last one asked for.
    float m_bgTargetR = 0;
    float m_bgTargetG = 0;
    float m_bgTargetB = 0;
    float m_bgR = 0;
    float m_bgG = 0;
    float m_bgB = 0;
    int m_maxParticles = 250;
    int m_digSteps = 16;
    int m_n = 0;

    // Badge and highscore tables.
    int m_score = 0;  // the finished game's score, entered into the tables on the way back
    int m_recordedPlace = -1;  // the game's place in its top table once recorded (0: none); -1 before
    // Games entered per difficulty since the state was last written: the front of each recent
    // list that another copy of the game sharing the state file cannot know about yet.
    int m_unsavedGames[3] = {};
    int m_lastInitials = 0;  // offered first when the next score enters a table
    int m_gameInitials = 0;  // the finished game's, entered before it goes into the tables
    // Folds in what another copy stored since this one last read or wrote the state.
    void MergeStoredState();

    // Levels and the distance field.
    float m_camX = 0;  // the camera's top-left in world pixels, placed at the start of a level
    float m_camY = 0;
    float m_camTargetX = 0;
    float m_camTargetY = 0;
    // The drawn view against the camera: 0 in live play. A replay watched in another window shape
    // than its recording's keeps the recording's camera, which the play logic reads (enemies fire
    // only on its screen), and draws the world shifted so the column sits where live play on this
    // screen would put it; the shift eases as the camera does, so a resize pans as in play.
    float m_viewShiftX = 0;
    float m_viewShiftY = 0;
    void EaseViewShift(float rate);
    float ScreenX(float worldX) const { return worldX - m_camX - m_viewShiftX; }
    float ScreenY(float worldY) const { return worldY - m_camY - m_viewShiftY; }
    std::vector<int> m_floodQueue;  // the flood's front, room for every cell of the grid once

    // Play.
    float m_moveX = 0;  // the column's direction this frame, each -1..1
    float m_moveY = 0;
    int m_moved = 0;    // 1 when the column's position changed this frame
    int m_maxObjects = 0;
    int m_lastSlot = 0;  // float index of the last shot's bullet slot, or -1
    float m_keyVelX = 0;  // the direction keys' ramped velocities
    float m_keyVelY = 0;
    int m_stickAnchorX = -1;  // the pointer joystick's anchor; x = -1 with no drag
    int m_stickAnchorY = 0;
    int m_scoreShown = 0;
    int m_gameOverAnim = 0;
    int m_quitGame = 0;  // -1 when the game was ended from the pause menu

    // The autoplayer: it decides once an update which controls to hold, and the action query
    // reports them for the first player while m_autoplay is set.
    void AutoplayUpdate();
    bool AutoplayHolds(int action, int player) const;
    bool AutoplaySteers(int stick, int player) const;
    bool AutoplayOpen(int c, int r) const;
    void AutoplayGrowField();
    int AutoplayRoute(int column, int row) const;
    int AutoplayHomeStep(int column, int row) const;
    // Attract mode: a demo game played by the autoplayer after the menu is left alone.
    bool AnyPress() const;
    void AttractUpdate();
    void EndDemo();
    void DemoBanner();
    int m_demo = 0;        // 1 while a demo game runs: it records no score, writes no state, earns nothing
    int m_idleFrames = 0;  // updates on the main menu without input
    int m_away = 0;        // 1 from suspend to resume: the window lost the focus, and no demo starts
    static constexpr int kAutoFlags = 16;
    static constexpr int kAutoCells = kGridSide * kGridSide;
    int m_autoplay = 0;
    int m_autoFire = 0;
    float m_autoStickX = 0;  // the stick it holds, -1..1, down positive
    float m_autoStickY = 0;
    int m_autoFlagCount = 0;
    int m_autoFlagCells[kAutoFlags] = {};
    float m_autoFlagX[kAutoFlags] = {};
    float m_autoFlagY[kAutoFlags] = {};
    // The way to the flags: a breadth-first field of steps from the loose flags, grown a bounded
    // number of cells an update and begun afresh when the loose flags change. Cells are marked
    // with the field's stamp, so none is cleared; a count of -1 asks for a fresh field.
    int m_autoFieldCount = -1;
    int m_autoFieldCells[kAutoFlags] = {};
    int m_autoStamp = 0;
    int m_autoHead = 0;
    int m_autoTail = 0;
    int m_autoSeen[kAutoCells] = {};
    int m_autoSteps[kAutoCells] = {};
    int m_autoQueue[kAutoCells] = {};

    // Replays. Every game records the input its play code reads, step by step; a replay feeds
    // that input back in place of the player's. A play step is an update of play that is not
    // paused: the steps, not the updates, are what a replay counts.
    enum ReplayMode { kReplayOff = 0, kReplayRecording = 1, kReplayRecorded = 2, kReplayPlaying = 3 };
    void TakePlayInput();
    void BeginPlayStep();
    void EndPlayStep();
    void AfterPlayUpdate();
    void FinishRecording();
    int32_t LevelSeed();
    void ReplayLevelEnd();
    uint32_t TablesChecksum() const;
    // Starts watching the replay held in m_replay; `rank` (1..10, or 0 for a shared file) names it.
    void StartReplay(int rank);
    void StopReplay(bool drifted);
    // After a save: every kept run filed at its score's rank in the tables as saved, which may
    // hold another copy's games too; the finished game's run where its score stands.
    void FileKeptRuns();
    // The top tables the kept runs' files follow: as this copy loaded or last filed them, or as
    // another copy stored them (it filed them so).
    int m_filedTop[3 * kScoreTableSize] = {};
    int m_runToFile = 0;  // 1 from a recorded game's entry into the tables to the save after it
    // Reads the kept replay of a difficulty's rank into m_replay; false when there is none that
    // matches the table's score there.
    bool LoadKeptReplay(int difficulty, int rank);
    int TappedKeptReplay();
    // The keys' and pads' way to a kept run: with the panel's focus, up and down choose among the
    // marked rows of the shown table, fire plays the chosen one and back leaves the rows.
    int NextKeptRow(int from, int step) const;
    void DrawKeptChoice();
    bool PlayKeptRun(int rank);
    int m_keptChoice = 0;  // the chosen marked row's rank (1..10), 0 for none
    int m_kept[3] = {};    // per difficulty, bit r: rank r's run is kept and matches the table
    int m_keptKnown = 0;   // 0: the marks are read again from the files at the next menu frame
    // The screen the play logic sees (enemies fire only on it): the window's, or the recorded one.
    float PlayViewW() const;
    float PlayViewH() const;
    Replay m_replay;
    PlayInput m_playInput;
    int m_replayMode = kReplayOff;
    uint32_t m_playSteps = 0;
    int m_replayLevel = 0;  // playback: the level record the game is in
    int m_replayRank = 0;
    int m_quitSeen = 0;  // recording: the pause menu's quit has gone into the record
    int m_replayDrift = 0;  // playback: the game left its recording; it stops at the step's end

    // Statistics call-home.
    String m_netStatus;
    c_HttpRequest* m_request = nullptr;
    int m_requestDone = 0;
};
