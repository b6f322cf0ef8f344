// Boss shot pools: timed volleys (arcs, columns, pairs, chevrons).
#pragma once
#include "stages/boss_pools.h"

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunVolleyScheduler(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawVolleyPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetVolleyPools();
