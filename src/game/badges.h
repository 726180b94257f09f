// The badges play earns: the catalogue of defined badges with their rules, and the facts about
// the running game and the player's totals that the rules read. Pure data and checks, so each
// rule can be tried on its own.
#pragma once

// Running totals kept in the score table's spare entries, which are saved with the highscores.
constexpr int kTotalEnemiesShot = 60;
constexpr int kTotalFlagsHome = 61;
constexpr int kTotalLevelsDone = 62;
constexpr int kTotalsFirst = 60;
constexpr int kTotalsEnd = 150;  // one past the last entry of the totals block

// What the rules look at, gathered once per play frame.
struct BadgeFacts {
    int difficulty = 0;  // 1 Easy, 2 Normal, 3 Hard
    int level = 0;       // the level being played, from 1
    int score = 0;
    int enemiesShot = 0;  // over all games
    int flagsHome = 0;    // over all games
    int levelsDone = 0;   // over all games
    int flagsCarried = 0;  // carried by the column right now
    int plantedAtOnce = 0;  // the most flags planted in one go during this level
    bool levelDone = false;  // the level's flags are all planted
    int levelFrames = 0;     // play frames since the level began
    int soldiersLost = 0;    // during this level
    int soldiers = 0;
};

struct BadgeRule {
    int number;
    const char* name;
    const char* detail;  // how it is earned, one line
    bool (*met)(const BadgeFacts&);
};

extern const BadgeRule kBadgeRules[];
extern const int kBadgeRuleCount;

// The rule of badge `number`, or null when the number has none.
const BadgeRule* badge_rule(int number);
