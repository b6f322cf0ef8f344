#include "game/ship.h"

#include "stages/call_trace.h"

int g_RespawnTimer = 0;
int g_FlameFrame = 0;
int g_ShipFrame = 0;
PlayerFragment g_PlayerFragments[kPlayerFragmentCount] = {};

void UpdatePlayer() { TraceCall("UpdatePlayer"); }                    // stand-in
void UpdatePlayerMovement() { TraceCall("UpdatePlayerMovement"); }    // stand-in
