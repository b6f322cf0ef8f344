// Hook guns: the 150-call cycle, the muzzles, the phase bands of the path and the bottom exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "platform/graphics.h"
#include "stages/bosses.h"
#include "stages/hooks.h"
#include "stages/pools.h"
#include "tests/harness/harness.h"

namespace {

class Hooks : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        ResetHookPools();
        g_PlayerPos = {-3000.0f, -3000.0f};
        g_PlayerAlive = 1;
        g_ClearEnemyShots = 0;
        g_FrameSeconds = 0.025f;  // gun 1 and 2: half a phase unit a frame
        g_Stage3Boss.x = 100.7f;
        g_Stage3Boss.y = 20.9f;
    }

    static const HookGun& Gun(int n) {
        static const BossPool pools[6] = {BossPool::TickHookGun1, BossPool::TickHookGun2, BossPool::TickHookGun3,
                                          BossPool::TickHookGun4, BossPool::TickHookGun5, BossPool::TickHookGun6};
        const HookGun* gun = FindHookGun(pools[n - 1]);
        EXPECT_NE(gun, nullptr);
        return *gun;
    }

    static int ActiveShots(int gun) {
        int n = 0;
        for (const MissileRecord& r : g_HookShots[gun]) n += r.active;
        return n;
    }
};

TEST_F(Hooks, EveryGunHasARowWithItsOwnPoolAndCounter) {
    int seen = 0;
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        const HookGun* gun = FindHookGun(pool);
        EXPECT_EQ(gun != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Hook) << BossPoolName(pool);
        if (gun) seen |= 1 << gun->gun;
    }
    EXPECT_EQ(seen, 0x3f);
}

TEST_F(Hooks, TheCycleFiresShotKOnCall3KAndRestartsAfter150) {
    const BossPool pool = BossPool::TickHookGun4;
    const int g = Gun(4).gun;
    TickHookGun(pool);
    TickHookGun(pool);
    EXPECT_EQ(ActiveShots(g), 0);
    TickHookGun(pool);  // call 3
    EXPECT_EQ(ActiveShots(g), 1);
    EXPECT_EQ(g_HookShots[g][1].active, 1);
    for (int call = 4; call <= 146; ++call) TickHookGun(pool);
    EXPECT_EQ(ActiveShots(g), 48);
    TickHookGun(pool);  // call 147
    EXPECT_EQ(g_HookShots[g][49].active, 1);
    EXPECT_EQ(g_HookShots[g][0].active, 0);  // record 0 never flies
    for (MissileRecord& r : g_HookShots[g]) r.active = 0;  // as if all had fallen out
    TickHookGun(pool);
    TickHookGun(pool);
    TickHookGun(pool);  // call 150: nothing, counter back to 0
    EXPECT_EQ(ActiveShots(g), 0);
    EXPECT_EQ(g_HookGunCounters[g], 0);
    TickHookGun(pool);
    TickHookGun(pool);
    EXPECT_EQ(ActiveShots(g), 0);
    TickHookGun(pool);  // call 153
    EXPECT_EQ(g_HookShots[g][1].active, 1);
    EXPECT_EQ(ActiveShots(g), 1);
    // The other guns' counters did not move.
    EXPECT_EQ(g_HookGunCounters[Gun(3).gun], 0);
}

TEST_F(Hooks, ShotsStartAtTheMuzzleOfTheTruncatedBossPosition) {
    g_Stage3Boss.x = -10.7f;  // truncated toward zero: -10
    struct Case {
        int gun, x, y;
    } cases[] = {{1, 135, 135}, {2, 275, 135}, {3, 130, 130}, {4, 270, 130}, {5, 125, 105}, {6, 265, 105}};
    for (const Case& c : cases) {
        const HookGun& gun = Gun(c.gun);
        PlaceHookShot(gun, 5);
        const MissileRecord& r = g_HookShots[gun.gun][5];
        EXPECT_EQ(r.active, 1);
        EXPECT_EQ(r.x, -10 + c.x) << c.gun;
        EXPECT_EQ(r.y, 20 + c.y) << c.gun;
        EXPECT_EQ(r.phase, 0.0f);
    }
    // A shot still in flight is skipped; the old one moves on.
    MissileRecord& r = g_HookShots[Gun(1).gun][5];
    r.x = 7;
    PlaceHookShot(Gun(1), 5);
    EXPECT_EQ(r.x, 7);
}

TEST_F(Hooks, ThePhaseBandChoosesTheStep) {
    struct Case {
        int gun;
        float phaseBefore;  // after this frame's update: + rate x 0.025
        int dx, dy;
    } cases[] = {
        {1, 0.0f, -6, 0},      // 0.5: the first dart
        {1, 3.0f, 0, 0},       // 3.5 lies between two bands: the shot stands still
        {1, 3.5f, -6, 3},      // 4
        {2, 3.5f, 6, 3},       // the right gun mirrors the sideways steps
        {1, 13.0f, 0, 6},      // 13.5
        {1, 200.0f, 3, 6},     // set A's last band runs to 250
        {1, 250.0f, 0, 0},     // 250.5: past the last band
        {3, 27.25f, 5, 6},     // 28 in set B
        {4, 249.25f, -5, 6},   // 250, mirrored
        {5, 38.0f, 8, 6},      // 39
        {5, 39.0f, 10, 6},     // 40: set C has no band of 9
        {6, 279.0f, -10, 6},   // 280, mirrored
        {6, 280.0f, 0, 0},     // 281
    };
    for (const Case& c : cases) {
        ResetHookPools();
        const HookGun& gun = Gun(c.gun);
        MissileRecord& r = g_HookShots[gun.gun][9];
        r.active = 1;
        r.x = 100;
        r.y = 100;
        r.phase = c.phaseBefore;
        MoveHookShots(gun);
        EXPECT_EQ(r.x - 100, c.dx) << "gun " << c.gun << " phase " << c.phaseBefore;
        EXPECT_EQ(r.y - 100, c.dy) << "gun " << c.gun << " phase " << c.phaseBefore;
    }
}

TEST_F(Hooks, AHookLeavesOnlyBelowTheScreenAndNeverHits) {
    for (const DisplayProfile* profile : {&kProfileFs800, &kProfileWin480}) {
        g_Profile = *profile;
        ResetHookPools();
        g_ClearEnemyShots = 1;  // not read by the hook movers
        const HookGun& gun = Gun(5);
        MissileRecord& r = g_HookShots[gun.gun][2];
        r.active = 1;
        r.x = -300;  // far past the left edge
        r.y = profile->height - 6;
        r.phase = 50.0f;  // the last band of set C: +10, +6
        g_PlayerPos = {static_cast<float>(r.x + 10), static_cast<float>(r.y + 6)};  // right on top of it
        MoveHookShots(gun);
        EXPECT_EQ(r.active, 1);
        EXPECT_EQ(r.y, profile->height);
        MoveHookShots(gun);
        EXPECT_EQ(r.active, 0);
        EXPECT_EQ(r.phase, 0.0f);
        EXPECT_EQ(r.y, profile->height + 6);  // left where it fell out
        EXPECT_EQ(g_PlayerAlive, 1);
    }
}

TEST_F(Hooks, AShotRunsItsHookAndFallsOut) {
    g_Profile = kProfileWin600;
    g_FrameSeconds = 1.0f / 60.0f;
    const HookGun& left = Gun(1);
    const HookGun& right = Gun(2);
    PlaceHookShot(left, 1);
    PlaceHookShot(right, 1);
    const MissileRecord& l = g_HookShots[left.gun][1];
    const MissileRecord& r = g_HookShots[right.gun][1];
    const int startL = l.x;
    int minX = l.x;
    int frames = 0;
    while (l.active && frames < 1000) {
        MoveHookShots(left);
        MoveHookShots(right);
        if (l.active) {
            minX = std::min(minX, l.x);
            // Mirror images about the boss's centre line (the muzzles are 140 apart).
            EXPECT_EQ(l.x - startL, -(r.x - (startL + 140)));
            EXPECT_EQ(l.y, r.y);
        }
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    EXPECT_EQ(r.active, 0);
    EXPECT_LT(minX, startL - 30);   // darted away from the centre ...
    EXPECT_GT(l.x, minX + 30);      // ... and drifted back while falling
}

TEST_F(Hooks, OnlyShotsInFlightAreDrawn) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ResetHookPools();
    const HookGun& gun = Gun(3);
    MissileRecord& free = g_HookShots[gun.gun][0];
    free.x = 50;
    free.y = 50;
    MissileRecord& flying = g_HookShots[gun.gun][1];
    flying.x = 200;
    flying.y = 200;
    flying.active = 1;
    flying.phase = 300.0f;  // past every band: stands still
    ClearBackBuffer();
    MoveAndDrawHookPool(BossPool::TickHookGun3);
    platform::Surface* back = GetBackBufferSurface();
    int atFree = 0;
    int atFlying = 0;
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            atFree += platform::ReadPixel(back, 50 + i, 50 + j) != 0 ? 1 : 0;
            atFlying += platform::ReadPixel(back, 200 + i, 200 + j) != 0 ? 1 : 0;
        }
    EXPECT_EQ(atFree, 0);
    EXPECT_GT(atFlying, 0);
}

TEST_F(Hooks, ResetStopsEveryGunAndFreesItsShots) {
    for (int call = 0; call < 40; ++call) TickHookGun(BossPool::TickHookGun6);
    g_HookShots[0][0].x = 3;
    ResetObjectPools();
    for (int g = 0; g < kHookGunCount; ++g) {
        EXPECT_EQ(g_HookGunCounters[g], 0);
        for (const MissileRecord& r : g_HookShots[g]) {
            EXPECT_EQ(r.x, -500);
            EXPECT_EQ(r.y, 500);
            EXPECT_EQ(r.phase, 0.0f);
            EXPECT_EQ(r.active, 0);
        }
    }
}

}  // namespace
