#include "game/enemies.h"

#include "stages/call_log.h"

EnemyRecord g_Enemies[kEnemySlots] = {};

void SpawnEnemy(int slot, int width, int height) { LogStandIn("SpawnEnemy", slot, width, height); }  // stand-in
void MoveEnemy(int slot, MovementPattern pattern, int width, int height) {                         // stand-in
    LogStandIn("MoveEnemy", slot, pattern, width, height);
}
void DrawEnemy(int slot, int kind) { LogStandIn("DrawEnemy", slot, kind); }  // stand-in
