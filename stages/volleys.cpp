#include "stages/volleys.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunVolleyScheduler(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawVolleyPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetVolleyPools() {}
