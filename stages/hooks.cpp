#include "stages/hooks.h"

#include "stages/call_trace.h"

// Stand-ins until the family is built.
void TickHookGun(BossPool pool) { TraceCall("RunBossPoolLauncher", static_cast<int>(pool)); }
void MoveAndDrawHookPool(BossPool pool) { TraceCall("MoveAndDrawBossPool", static_cast<int>(pool)); }
void ResetHookPools() {}
