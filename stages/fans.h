// Boss shot pools: aimed fans and rings. A fan is n shots (n odd) 12 degrees apart centred on the
// line to the ship; a ring is 12 shots 30 degrees apart whose first flies at the ship. A pool holds
// several groups; its scheduler counts calls and fires a group whenever the counters meet the
// group's trigger. Every pool is a row of one table, served by one scheduler, launcher, mover and
// draw.
#pragma once
#include <span>

#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/shot_kit.h"

enum class FanKind {
    Fan,       // FanBullet records, shots spread about the aim line
    SmallFan,  // SmallAimedBullet records, spread like a fan
    Ring,      // SmallAimedBullet records, each turned by its index in the whole pool
};

inline constexpr int kMaxFanGroups = 6;

// The constants of one fan or ring pool.
struct AimedFanPool {
    BossPool pool;  // named by its scheduler
    FanKind kind;
    const BossRecord* boss;           // the stage's boss, whose position is the muzzle's base
    int groups, n;                    // groups of n records each
    int wrap;                         // a trigger counter that reaches this becomes 0
    int triggers[kMaxFanGroups];      // group g fires when the counters equal triggers[g]
    int triggerCount;                 // groups from here on never fire
    float a, b;                       // muzzle offset from the boss position
    float aim;                        // added to both coordinates of the ship's position
    float speed;                      // px/s
    float margin;                     // exit margin at the left and top edges
    HitBox box;
    SpriteStrip strip;
};

inline constexpr int kFanPoolCount = 36;
inline constexpr int kFanBulletCount = 120 + 265 + 945;
inline constexpr int kSmallAimedBulletCount = 2 * 15 + 2 * 72;

// The records of the fan pools, and of the small-fan and ring pools, pool after pool.
extern FanBullet g_FanBullets[kFanBulletCount];
extern SmallAimedBullet g_SmallAimedBullets[kSmallAimedBulletCount];

// The row of a fan or ring pool; null for a pool of another family.
const AimedFanPool* FindAimedFanPool(BossPool pool);
// The pool's records: a Fan pool's are FanBullets, the others' SmallAimedBullets (the other span
// is empty).
std::span<FanBullet> FanPoolRecords(const AimedFanPool& p);
std::span<SmallAimedBullet> SmallAimedPoolRecords(const AimedFanPool& p);

// One scheduler call: advance every counter of the pool, then fire the groups whose trigger is met.
void StepAimedFans(const AimedFanPool& p);
// Fires record `index` (free records only) as member index - groupBase of its fan; rings ignore
// groupBase and turn each record by its index in the whole pool.
void LaunchFanBullet(const AimedFanPool& p, int index, int groupBase);

// The mover of the fan, ring and spiral pools: active records only, along their angle (or against
// it), parked once they leave the screen, then tested against the ship.
void MoveFanBullets(std::span<FanBullet> records, float margin, const HitBox& box);
void MoveFanBulletsReversed(std::span<FanBullet> records, float margin, const HitBox& box);
void MoveSmallAimedBullets(std::span<SmallAimedBullet> records, float margin, const HitBox& box);
// Start values of FanBullet records: parked, free, counters 0, a random animation frame in 0..6.
void ResetFanBullets(std::span<FanBullet> records);
void MoveAimedFanPool(const AimedFanPool& p);
void DrawAimedFanPool(const AimedFanPool& p);

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunFanScheduler(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawFanPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetFanPools();
