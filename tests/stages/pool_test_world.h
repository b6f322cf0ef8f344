// The world a boss pool test starts from: the profile, a seeded random sequence, the ship, the
// frame time, and the three stage bosses (their x, y are the base of every muzzle).
#pragma once

#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "stages/bosses.h"

struct PoolTestWorld {
    const DisplayProfile* profile;
    unsigned seed;
    FloatPoint ship;
    float frameSeconds;
    FloatPoint boss1, boss2, boss3;
};

inline void SetUpPoolTestWorld(const PoolTestWorld& w) {
    g_Profile = *w.profile;
    SeedRand(w.seed);
    g_PlayerPos = w.ship;
    g_PlayerAlive = 1;
    g_ClearEnemyShots = 0;
    g_FrameSeconds = w.frameSeconds;
    BossRecord* bosses[] = {&g_Stage1Boss, &g_Stage2Boss, &g_Stage3Boss};
    const FloatPoint places[] = {w.boss1, w.boss2, w.boss3};
    for (int i = 0; i < 3; ++i) {
        *bosses[i] = {};
        bosses[i]->x = places[i].x;
        bosses[i]->y = places[i].y;
    }
}

// The bosses' places most pool tests use.
inline constexpr FloatPoint kTestBoss1{-40.0f, 10.0f};
inline constexpr FloatPoint kTestBoss2{-70.0f, 20.0f};
inline constexpr FloatPoint kTestBoss3{-30.0f, 5.0f};
