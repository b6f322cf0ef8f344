#include "game/powerup.h"

#include "stages/call_trace.h"

PowerUpItem g_PowerUpItem = {};
BeamSegment g_BeamSegments[kBeamSegmentCount] = {};
int g_BeamCycle = 0;

void DropPowerUpItem() { TraceCall("DropPowerUpItem"); }      // stand-in
void MovePowerUpItem() { TraceCall("MovePowerUpItem"); }      // stand-in
void UpdatePowerUpItem() { TraceCall("UpdatePowerUpItem"); }  // stand-in
void UpdateSpecialBeam() { TraceCall("UpdateSpecialBeam"); }  // stand-in
