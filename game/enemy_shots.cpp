#include "game/enemy_shots.h"

#include "stages/call_trace.h"

StreamBullet g_EnemyShots[kEnemySlots] = {};
StreamBullet g_EnemyStreams[kEnemySlots][kEnemyStreamLength] = {};
FanBullet g_LargeEnemyVolleys[kLargeEnemyCount][kLargeEnemyVolleyLength] = {};

void FireEnemyShot(int slot) { TraceCall("FireEnemyShot", slot); }                   // stand-in
void LaunchEnemyStream(int slot) { TraceCall("LaunchEnemyStream", slot); }           // stand-in
void MoveEnemyShot(int slot) { TraceCall("MoveEnemyShot", slot); }                   // stand-in
void DrawEnemyShot(int slot, int style) { TraceCall("DrawEnemyShot", slot, style); }  // stand-in
void MoveEnemyStream(int group) { TraceCall("MoveEnemyStream", group); }             // stand-in
void DrawEnemyStream(int group, int style) {                                           // stand-in
    TraceCall("DrawEnemyStream", group, style);
}
void TickLargeEnemyVolley(int slot) { TraceCall("TickLargeEnemyVolley", slot); }  // stand-in
void FireLargeEnemyFan(int slot, int record, int first) {                         // stand-in
    TraceCall("FireLargeEnemyFan", slot, record, first);
}
void MoveLargeEnemyVolley(int slot) { TraceCall("MoveLargeEnemyVolley", slot); }  // stand-in
void DrawLargeEnemyVolley(int slot, int style) {                                 // stand-in
    TraceCall("DrawLargeEnemyVolley", slot, style);
}
