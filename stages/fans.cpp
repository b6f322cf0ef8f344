#include "stages/fans.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunFanScheduler(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawFanPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetFanPools() {}
