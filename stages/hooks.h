// Boss shot pools: the stage 3 boss's six hook guns. A hook shot darts sideways away from the
// boss's centre line, bends down and falls drifting back, stepping whole pixels per frame along a
// path chosen by its phase clock. Hook shots never hit the ship.
#pragma once
#include "game/weapons.h"
#include "stages/boss_pools.h"
#include "stages/bosses.h"

inline constexpr int kHookGunCount = 6;
inline constexpr int kHookShotCount = 50;  // record 0 is never fired

// Which list of path bands a gun's shots follow (they differ after the first bends).
enum class HookBandSet { A, B, C };

struct HookGun {
    BossPool pool;
    int gun;      // 0 to 5: its counter and its record pool
    int muzzleX;  // added to the boss position truncated to whole pixels
    int muzzleY;
    int mirrored;  // 1: the right gun of a pair, sideways steps negated
    float phaseRate;  // phase units per second
    HookBandSet bands;
    const int* image;
    int width, height;
};

// One pool of records and one cycle counter per gun.
extern MissileRecord g_HookShots[kHookGunCount][kHookShotCount];
extern int g_HookGunCounters[kHookGunCount];

const HookGun* FindHookGun(BossPool pool);

// One tick of the gun's cycle: shot k on the 3k-th call, 49 shots per 150 calls.
void TickHookGun(const HookGun& gun);
// Fires record `index` (1 to 49) from the muzzle unless it is still in flight.
void PlaceHookShot(const HookGun& gun, int index);
// One frame of every shot in flight; retired below the screen only.
void MoveHookShots(const HookGun& gun);
void DrawHookShots(const HookGun& gun);

// The scheduler of one of this family's pools (an attack timeline window calls it).
void TickHookGun(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawHookPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetHookPools();
