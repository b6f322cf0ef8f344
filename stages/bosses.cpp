#include "stages/bosses.h"

#include "stages/pools.h"

#include "stages/call_trace.h"

BossRecord g_Stage1Boss = {};
BossRecord g_SpareBossA = {};
BossRecord g_Stage3Boss = {};
BossRecord g_SpareBossB = {};
BossRecord g_Stage2Boss = {};

int g_Stage1AttackFrame = 0;
int g_Stage2AttackFrame = 0;
int g_Stage3AttackFrame = 0;

// Stand-in until the bosses are built: the records' start values only.
void ResetBossSide() {
    const float startHitPoints[] = {1020.0f, 1500.0f, 1000.0f, 1000.0f, 1000.0f};
    BossRecord* records[] = {&g_Stage1Boss, &g_SpareBossA, &g_Stage3Boss, &g_SpareBossB, &g_Stage2Boss};
    for (int i = 0; i < 5; ++i) {
        records[i]->x = ParkPosition.x;
        records[i]->y = ParkPosition.y;
        records[i]->clock = 0.0f;
        records[i]->defeatTimer = 0.0f;
        records[i]->guard = 0;
        records[i]->hitPoints = startHitPoints[i];
    }
    g_Stage1Boss.flashShown = 0;
    g_Stage1Boss.hitFlag = 0;
    g_Stage1AttackFrame = 0;
    g_Stage2AttackFrame = 0;
    g_Stage3AttackFrame = 0;
}

void MoveBoss1() { TraceCall("MoveBoss1"); }                      // stand-in
void DrawBoss1() { TraceCall("DrawBoss1"); }                      // stand-in
void BossDefeatSequence1() { TraceCall("BossDefeatSequence1"); }  // stand-in
void MoveBoss2() { TraceCall("MoveBoss2"); }                      // stand-in
void DrawBoss2() { TraceCall("DrawBoss2"); }                      // stand-in
void BossDefeatSequence2() { TraceCall("BossDefeatSequence2"); }  // stand-in
void MoveBoss3() { TraceCall("MoveBoss3"); }                      // stand-in
void DrawBoss3() { TraceCall("DrawBoss3"); }                      // stand-in
void BossDefeatSequence3() { TraceCall("BossDefeatSequence3"); }  // stand-in
