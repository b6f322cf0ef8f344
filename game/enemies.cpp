#include "game/enemies.h"

#include "stages/call_trace.h"

EnemyRecord g_Enemies[kEnemySlots] = {};

void SpawnEnemy(int slot, int width, int height) { TraceCall("SpawnEnemy", slot, width, height); }  // stand-in
void MoveEnemy(int slot, MovementPattern pattern, int width, int height) {                         // stand-in
    TraceCall("MoveEnemy", slot, pattern, width, height);
}
void DrawEnemy(int slot, int kind) { TraceCall("DrawEnemy", slot, kind); }  // stand-in
