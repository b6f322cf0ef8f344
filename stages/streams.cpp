#include "stages/streams.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void RunStreamLauncher(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawStreamPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetStreamPools() {}
