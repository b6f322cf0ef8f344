#include "stages/bosses.h"

#include "stages/call_trace.h"

BossRecord g_Stage1Boss = {};
BossRecord g_SpareBossA = {};
BossRecord g_Stage3Boss = {};
BossRecord g_SpareBossB = {};
BossRecord g_Stage2Boss = {};

int g_Stage1AttackFrame = 0;
int g_Stage2AttackFrame = 0;
int g_Stage3AttackFrame = 0;

void MoveBoss1() { TraceCall("MoveBoss1"); }                      // stand-in
void DrawBoss1() { TraceCall("DrawBoss1"); }                      // stand-in
void BossDefeatSequence1() { TraceCall("BossDefeatSequence1"); }  // stand-in
