#include "game/collisions.h"

#include "stages/call_trace.h"

void UpdateRingShots() { TraceCall("UpdateRingShots"); }  // stand-in
void RunCollisions() { TraceCall("RunCollisions"); }      // stand-in
