// Boss shot pools: the stage 1 boss's spiral arms. An arm fires one shot every 10 calls from a fixed
// muzzle, each turned 10 degrees further than the last, so the shots in flight trace a rotating
// spiral. Three muzzles carry two arms each, turning in opposite senses. Every arm is a row of one
// table, served by one scheduler, launcher, mover and draw.
#pragma once
#include <span>

#include "stages/boss_pools.h"
#include "stages/shot_kit.h"

// The constants of one arm.
struct SpiralArm {
    BossPool pool;  // named by its scheduler
    float side;     // muzzle offset from the boss's centre line: -90, 0 or +90
    double step;    // turn per record, radians: -10 degrees (A arms) or +10 degrees (B arms)
    int reversed;   // 1: the shots fly against their angle (A arms)
};

inline constexpr int kSpiralArmCount = 6;
inline constexpr int kSpiralArmRecords = 36;  // records 0 to 34 fire; 35 stays parked

extern FanBullet g_SpiralArmBullets[kSpiralArmCount][kSpiralArmRecords];
// Each arm's counter: 0 after the reset, then 10 to 359 round and round.
extern int g_SpiralArmCounters[kSpiralArmCount];

// The row of an arm; null for a pool of another family.
const SpiralArm* FindSpiralArm(BossPool pool);
std::span<FanBullet> SpiralArmRecords(const SpiralArm& arm);
int& SpiralArmCounter(const SpiralArm& arm);

// One scheduler call: advance the counter and fire record k on counter 10 (k + 1).
void StepSpiralArm(const SpiralArm& arm);
// Fires record `index` (if free) from the arm's muzzle at `turns` times the arm's step.
void LaunchSpiralShot(const SpiralArm& arm, int index, int turns);
void MoveSpiralArm(const SpiralArm& arm);
void DrawSpiralArm(const SpiralArm& arm);

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunSpiralArm(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawSpiralPool(BossPool pool);
// Every pool of the family back to its start values, and every arm's counter to 0 (part of
// ResetObjectPools).
void ResetSpiralPools();
