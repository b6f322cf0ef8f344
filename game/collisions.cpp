#include "game/collisions.h"

#include "stages/call_log.h"

void UpdateRingShots() { LogStandIn("UpdateRingShots"); }  // stand-in
void RunCollisions() { LogStandIn("RunCollisions"); }      // stand-in
