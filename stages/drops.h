// Boss shot pools: the stage 2 boss's drops.
#pragma once
#include "stages/boss_pools.h"

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunDropLauncher(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawDropPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetDropPools();
