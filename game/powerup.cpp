#include "game/powerup.h"

#include "stages/call_log.h"

PowerUpItem g_PowerUpItem = {};
BeamSegment g_BeamSegments[kBeamSegmentCount] = {};
int g_BeamCycle = 0;

void DropPowerUpItem() { LogStandIn("DropPowerUpItem"); }      // stand-in
void MovePowerUpItem() { LogStandIn("MovePowerUpItem"); }      // stand-in
void UpdatePowerUpItem() { LogStandIn("UpdatePowerUpItem"); }  // stand-in
void UpdateSpecialBeam() { LogStandIn("UpdateSpecialBeam"); }  // stand-in
