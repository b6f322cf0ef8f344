// Boss shot pools: the stage 2 boss's drops. Small groups of shots start together at one point of
// the boss and fall straight down while the outer shots drift apart into a small fan.
#pragma once
#include "stages/boss_pools.h"
#include "stages/shot_kit.h"

inline constexpr int kMaxDropRecords = 4;

// One drop pool. Pools of 2 and 3 records spread their outer records by `drift[0]`; the pool of 4
// spreads records 0 and 1 by `drift[0]` and records 2 and 3 by `drift[1]`.
struct BossDropPool {
    BossPool pool;
    GroupBullet* records;
    int count;           // 2, 3 or 4
    float launchX[3];    // offset terms from the boss position, added in this order
    float launchY[3];
    float fall;          // px/s
    float drift[2];      // px/s per drift step; a frame makes `count` steps
};

const BossDropPool* FindBossDropPool(BossPool pool);

// Fires every free record of the group from the launch point.
void LaunchBossDrop(const BossDropPool& p);
// One frame of falling and spreading, with the ship hit test of the records in flight.
void MoveBossDrops(const BossDropPool& p);
void DrawBossDrops(const BossDropPool& p);

// The launcher of one of this family's pools (an attack timeline window calls it).
void RunDropLauncher(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawDropPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetDropPools();
