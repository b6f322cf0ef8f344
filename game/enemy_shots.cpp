#include "game/enemy_shots.h"

#include "stages/call_log.h"

StreamBullet g_EnemyShots[kEnemySlots] = {};
StreamBullet g_EnemyStreams[kEnemySlots][kEnemyStreamLength] = {};
FanBullet g_LargeEnemyVolleys[kLargeEnemyCount][kLargeEnemyVolleyLength] = {};

void FireEnemyShot(int slot) { LogStandIn("FireEnemyShot", slot); }                   // stand-in
void LaunchEnemyStream(int slot) { LogStandIn("LaunchEnemyStream", slot); }           // stand-in
void MoveEnemyShot(int slot) { LogStandIn("MoveEnemyShot", slot); }                   // stand-in
void DrawEnemyShot(int slot, int style) { LogStandIn("DrawEnemyShot", slot, style); }  // stand-in
void MoveEnemyStream(int group) { LogStandIn("MoveEnemyStream", group); }             // stand-in
void DrawEnemyStream(int group, int style) {                                           // stand-in
    LogStandIn("DrawEnemyStream", group, style);
}
