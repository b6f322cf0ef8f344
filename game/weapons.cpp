#include "game/weapons.h"

#include "stages/call_trace.h"

PlayerShotRecord g_MainShots[kMainShotCount] = {};
PlayerShotRecord g_TwinShots[kTwinShotCount] = {};
PlayerShotRecord g_SixWayShots[kSixWayShotCount] = {};
MissileRecord g_Missiles[kMissileCount] = {};
RingShot g_RingShots[kRingShotCount] = {};

int g_TwinShotTick = 0;
int g_SixWayShotTick = 0;
int g_MainShotTick = 0;
int g_MissileTick = 0;
int g_RingShotTick = 0;

int g_MuzzleFlash = 0;
int g_MainMuzzleFlash = 0;
int g_SixWayMuzzleFlash = 0;

void DrawPlayerShots() { TraceCall("DrawPlayerShots"); }  // stand-in
void DrawRingShots() { TraceCall("DrawRingShots"); }      // stand-in
