#include "game/large_enemies.h"

#include "stages/call_trace.h"

LargeEnemyRecord g_LargeEnemies[kLargeEnemyCount] = {};
LargeEnemyRecord g_LargeEnemySparks[kLargeEnemyCount][kLargeEnemySparkCount] = {};

void SpawnLargeEnemy(int slot, int width, int height, int lane) {  // stand-in
    TraceCall("SpawnLargeEnemy", slot, width, height, lane);
}
void MoveLargeEnemy(int slot, int lane, int width, int height) {  // stand-in
    TraceCall("MoveLargeEnemy", slot, lane, width, height);
}
void DrawLargeEnemy(int slot, int kind) { TraceCall("DrawLargeEnemy", slot, kind); }  // stand-in
void EmitLargeEnemySparks(int slot, int width, int height) {                           // stand-in
    TraceCall("EmitLargeEnemySparks", slot, width, height);
}
void MoveLargeEnemySparks(int slot, int width, int height) {  // stand-in
    TraceCall("MoveLargeEnemySparks", slot, width, height);
}
void DrawLargeEnemySparks(int slot) { TraceCall("DrawLargeEnemySparks", slot); }  // stand-in
