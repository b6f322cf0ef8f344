// Boss shot pools: curving chains.
#pragma once
#include "stages/boss_pools.h"

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunChainLauncher(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawChainPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetChainPools();
