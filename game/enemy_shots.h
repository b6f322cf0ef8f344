// The common enemies' shots: one single shot and one 5-shot stream per small-enemy slot, and one
// 15-shot volley block per large enemy.
#pragma once

#include "game/enemies.h"
#include "game/large_enemies.h"
#include "stages/pools.h"

inline constexpr int kEnemyStreamLength = 5;
inline constexpr int kLargeEnemyVolleyLength = 15;

extern StreamBullet g_EnemyShots[kEnemySlots];
extern StreamBullet g_EnemyStreams[kEnemySlots][kEnemyStreamLength];
extern FanBullet g_LargeEnemyVolleys[kLargeEnemyCount][kLargeEnemyVolleyLength];

// Launches the slot's single aimed shot if its record is free.
void FireEnemyShot(int slot);
// Launches every free record of the slot's stream group.
void LaunchEnemyStream(int slot);
// Movers (exit rule and the hit test against the ship) and draws.
void MoveEnemyShot(int slot);
void DrawEnemyShot(int slot, int style);
void MoveEnemyStream(int group);
void DrawEnemyStream(int group, int style);
// One frame of the large enemy's volley rhythm; calls FireLargeEnemyFan.
void TickLargeEnemyVolley(int slot);
// Launches one record of a fan whose first record is `first`.
void FireLargeEnemyFan(int slot, int record, int first);
void MoveLargeEnemyVolley(int slot);
void DrawLargeEnemyVolley(int slot, int style);
