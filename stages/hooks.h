// Boss shot pools: the stage 3 boss's hook guns.
#pragma once
#include "stages/boss_pools.h"

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void TickHookGun(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawHookPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetHookPools();
