#include "stages/drops.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunDropLauncher(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawDropPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetDropPools() {}
