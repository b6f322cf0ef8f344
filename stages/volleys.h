// Boss shot pools: timed volleys (arcs, columns, pairs, chevrons). A scheduler counts its calls and
// puts groups of bullets into play in a fixed shape at the boss; they fall and spread apart.
#pragma once
#include <array>

#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/shot_kit.h"

// The shape a group is laid out in when it comes due.
enum class VolleyShape {
    Arc,      // members stacked at one x on their arc rows
    Column,   // three members stacked at one x
    Pair,     // two members side by side at one y
    Chevron,  // five members in a V, point lowest
};

// How a pool's bullets fall and spread: one algorithm, its speeds by kind.
enum class VolleyMover {
    MoveArcVolleys,          // arc spread by slot
    MoveDriftingArcVolleys,  // five-member arc spread, the whole figure drifting sideways
    MoveChevronVolleys,      // only the tips spread
    MovePairVolleys,         // the two members part at +-moverSpeed
    MoveFallingShots,        // straight down
    MoveDriftVolley,         // slot k spreads at (k + 1) x moverSpeed; the clear flag is ignored
};

inline constexpr int kMaxVolleyGroups = 10;

// One timed-volley pool.
struct TimedVolleyPool {
    BossPool pool;
    GroupBullet* records;
    int count;  // groups x groupSize
    BossRecord* boss;
    VolleyShape shape;
    int groupSize;
    int wrap;                         // the trigger counters' cycle, in scheduler calls
    std::array<int, kMaxVolleyGroups> triggers;  // T(g); a value at or above the wrap is never met
    float offsetX;  // arc and column: a; pair and chevron: c
    float offsetY;   // five-member arc: b; pair: b
    float pairHalf;  // pair: d
    VolleyMover mover;
    float moverSpeed;  // pairs: v; drifting arcs: the drift; drift volleys: the step (+30 right, -30 left)
    float fall;        // px/s
    HitBox box;
    SpriteStrip strip;
};

// The family's pools, a row each; null for a pool of another family.
const TimedVolleyPool* FindTimedVolleyPool(BossPool pool);

// One scheduler call: every trigger counter of the pool advances, then the due groups are placed.
void StepTimedVolleys(const TimedVolleyPool& p);
// Puts record `index` into play (if free) and lays out its group, whose first record is `base`.
void PlaceGroupBullet(const TimedVolleyPool& p, int index, int base);
// The pool's mover for one frame, with the ship hit test.
void MoveFallingVolleys(const TimedVolleyPool& p);
void DrawTimedVolleys(const TimedVolleyPool& p);

// The scheduler of one of this family's pools (an attack timeline window calls it).
void RunVolleyScheduler(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawVolleyPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetVolleyPools();
