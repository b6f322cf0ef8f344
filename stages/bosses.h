// The boss records, their attack counters, and the stage 1 boss's script, draw and defeat sequence.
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

// Attack-frame counters of the stage bosses' timelines.
extern int g_Stage1AttackFrame;
extern int g_Stage2AttackFrame;
extern int g_Stage3AttackFrame;

// The boss side of ResetObjectPools: the five boss records, the fly-by pictures, the attack and
// falling-explosion counters and the explosion bursts.
void ResetBossSide();

void MoveBoss1();
void DrawBoss1();
void BossDefeatSequence1();
void MoveBoss2();
void DrawBoss2();
void BossDefeatSequence2();
void MoveBoss3();
void DrawBoss3();
void BossDefeatSequence3();
