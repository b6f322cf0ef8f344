// Every boss shot pool of the three stages, named by the scheduler or launcher that fills it. The
// stage tables (attack timelines, the pools' order in a frame) name pools by these; each pool
// belongs to one family (its kind), and one switch per operation hands it to its family.
#pragma once

enum class BossPool : int {
#define BOSS_POOL(name, family) name,
#include "stages/boss_pool_list.inc"
#undef BOSS_POOL
    Count
};

inline constexpr int kBossPoolCount = static_cast<int>(BossPool::Count);

enum class BossPoolFamily : int { Stream, Volley, Fan, Spiral, Chain, Hook, Drop };

BossPoolFamily BossPoolFamilyOf(BossPool pool);
// Calls the pool's scheduler or launcher (from an attack timeline window).
void RunBossPoolLauncher(BossPool pool);
// Moves the pool's shots (testing them against the ship), then draws them.
void MoveAndDrawBossPool(BossPool pool);
// The pool's name as the stage tables spell it; "" for a value outside the list.
const char* BossPoolName(BossPool pool);
