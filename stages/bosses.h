// The boss records and their movement scripts, the boss draws with their damage effects, the
// defeat sequences and the boss side of the pool reset.
#pragma once

struct BossRecord {
    float x, y;         // top left of the boss picture
    float clock;        // script clock, 10 units per second
    float hitPoints;    // attacks while above 0 and below the stage's gate; defeated at 0 or below
    float defeatTimer;  // advanced by the defeat sequence
    int guard;          // always 0; the collision pass skips a guarded boss
    int flashShown;     // set when the stage 1 draw takes a hit flag; nothing reads it
    int hitFlag;        // set on every hit, cleared by the stage 1 draw
};

// Record order as the collision pass tests them. The spare records stay parked for the whole run.
extern BossRecord g_Stage1Boss;
extern BossRecord g_SpareBossA;
extern BossRecord g_Stage3Boss;
extern BossRecord g_SpareBossB;
extern BossRecord g_Stage2Boss;

// A large picture of the boss that crosses the screen upward before the boss enters.
struct BossFlyBy {
    float x, y;   // top left
    float speed;  // px/s upward
};

extern BossFlyBy g_Stage1FlyBy;
extern BossFlyBy g_Stage2FlyBy;

// What one window of a movement script does with the boss (or its fly-by).
enum class BossAction {
    kPut,          // boss at (L + a, b)
    kMove,         // boss moves by (a, b) px/s
    kFlyByEnter,   // draw the fly-by, then hold it at (L + a, H) with speed b
    kFlyByRise,    // draw the fly-by, then x = L + a and rise; parked once above -480
};

struct BossWindow {
    float lo, hi;     // clock range, hi inclusive
    int loExclusive;  // 1: lo itself is outside the window
    BossAction action;
    float a, b;
};

// One boss's movement script: its windows in list order, then the loop.
struct BossScript {
    BossRecord* boss;
    BossFlyBy* flyBy;           // null for a boss without a fly-by
    const int* flyByPicture;    // handle of the fly-by picture
    int flyByWidth, flyByHeight;
    const BossWindow* windows;
    int windowCount;
    float loopAt;   // a clock at or above this ...
    float restart;  // ... goes back to this
};

// One explosion sprite moved to a new random place every frame.
struct ExplosionBurst {
    int frame;
    float x, y;  // top left
};

inline constexpr int kBigBurstCount = 8;
inline constexpr int kSmallBurstCount = 6;

// The damage bands of all three boss draws, and the big bursts of stage 1's defeat.
extern ExplosionBurst g_BossDamageBursts[kBigBurstCount];
extern ExplosionBurst g_Stage1SmallBursts[kSmallBurstCount];
extern ExplosionBurst g_Stage2BigBursts[kBigBurstCount];
extern ExplosionBurst g_Stage2SmallBursts[kSmallBurstCount];
extern ExplosionBurst g_Stage3BigBursts[kBigBurstCount];
extern ExplosionBurst g_Stage3SmallBursts[kSmallBurstCount];

// Frame (0 to 9) of the falling explosions over each boss.
extern int g_Stage1FallFrame;
extern int g_Stage2FallFrame;
extern int g_Stage3FallFrame;

// Attack-frame counters of the stage bosses' timelines.
extern int g_Stage1AttackFrame;
extern int g_Stage2AttackFrame;
extern int g_Stage3AttackFrame;

// The boss side of ResetObjectPools: the five boss records, the fly-by pictures, the attack and
// falling-explosion counters and the explosion bursts.
void ResetBossSide();

// Each stage routine calls its boss's script, then its draw, once per frame in the boss section;
// the draw ends in the defeat sequence, which does nothing while the boss has hit points left.
void MoveBoss1();
void DrawBoss1();
void BossDefeatSequence1();
void MoveBoss2();
void DrawBoss2();
void BossDefeatSequence2();
void MoveBoss3();
void DrawBoss3();
void BossDefeatSequence3();
