// Boss shot pools: aimed fans and rings.
#pragma once
#include "stages/boss_pools.h"

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunFanScheduler(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawFanPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetFanPools();
