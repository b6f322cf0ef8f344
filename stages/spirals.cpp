#include "stages/spirals.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunSpiralArm(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawSpiralPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetSpiralPools() {}
