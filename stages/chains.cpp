#include "stages/chains.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunChainLauncher(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawChainPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetChainPools() {}
