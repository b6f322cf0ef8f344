#include "game/ship.h"

#include "stages/call_log.h"

int g_RespawnTimer = 0;
int g_FlameFrame = 0;
int g_ShipFrame = 0;
PlayerFragment g_PlayerFragments[kPlayerFragmentCount] = {};

void UpdatePlayer() { LogStandIn("UpdatePlayer"); }                    // stand-in
void UpdatePlayerMovement() { LogStandIn("UpdatePlayerMovement"); }    // stand-in
