// Debris sparks thrown off a boss by the player's missiles: per boss, one group per missile record.
#pragma once

#include "game/weapons.h"

struct BossRecord;

inline constexpr int kFragmentParticles = 30;  // only particles 0 to 2 are used by the sparks

struct FragmentGroup {
    struct Particle {
        float x, y;
        int active;
    } particles[kFragmentParticles];
};

// Where a spark out of use waits.
inline constexpr float kSparkParkX = 1000.0f;
inline constexpr float kSparkParkY = 5000.0f;

extern FragmentGroup g_Stage1BossSparks[kMissileCount];
extern FragmentGroup g_Stage2BossSparks[kMissileCount];
extern FragmentGroup g_Stage3BossSparks[kMissileCount];
// The spare boss records have arrays of their own; no missile ever reaches them.
extern FragmentGroup g_SpareBossASparks[kMissileCount];
extern FragmentGroup g_SpareBossBSparks[kMissileCount];

// Called on a missile hit on a boss: refills the free sparks of every missile's group at once, at
// the missile's position, whether that missile flies or not.
void EmitMissileSparks(FragmentGroup (&sparks)[kMissileCount]);
// One emitter per boss record, for the collision pass.
void EmitStage1BossSparks();
void EmitSpareBossASparks();
void EmitStage3BossSparks();
void EmitSpareBossBSparks();
void EmitStage2BossSparks();

// One instance per stage boss, chosen by its spark array; the mover reads that boss's y. The stage
// routine draws first, then moves.
void DrawMissileSparks(FragmentGroup (&sparks)[kMissileCount]);
void MoveMissileSparks(FragmentGroup (&sparks)[kMissileCount], const BossRecord& boss);
