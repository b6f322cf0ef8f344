// The collision and scoring pass: hit boxes at their bounds, points and damage per kind of shot,
// the order of the tests, how shots move and leave, the missiles' curve and the pickups.
#include <gtest/gtest.h>

#include "engine/profile.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/weapons.h"
#include "platform/audio.h"
#include "stages/boss_sparks.h"
#include "stages/bosses.h"
#include "tests/harness/harness.h"

namespace {

BossRecord* const kBosses[] = {&g_Stage1Boss, &g_SpareBossA, &g_Stage3Boss, &g_SpareBossB, &g_Stage2Boss};

// Every target parked, every shot free, the ship far from everything; 0.05 s frames, so a
// missile's phase rises by exactly 1 a frame.
class Collisions : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileWin600;
        g_FrameSeconds = 0.05f;
        g_AttackMode = 1;
        g_SecondPassMode = 0;
        g_Score = 0;
        g_HighScore = 500;
        g_PlayerPos = {150, 520};
        for (EnemyRecord& e : g_Enemies) e = Parked<EnemyRecord>();
        for (LargeEnemyRecord& e : g_LargeEnemies) {
            e = Parked<LargeEnemyRecord>();
            e.hitPoints = 2000;
        }
        for (BossRecord* b : kBosses) {
            *b = Parked<BossRecord>();
            b->hitPoints = 1000;
        }
        for (CoinRecord& c : g_EnemyCoins) c = Parked<CoinRecord>();
        g_PowerUpItem = Parked<PowerUpItem>();
        for (PlayerShotRecord& s : g_SixWayShots) s = {-500, 500, 0, 0, 0};
        for (PlayerShotRecord& s : g_MainShots) s = {-500, 500, 0, 0, 0};
        for (PlayerShotRecord& s : g_TwinShots) s = {-500, 500, 0, 0, 0};
        for (MissileRecord& m : g_Missiles) m = {-500, 500, 0.0f, 0};
        for (RingShot& r : g_RingShots) r = {-500, 500, 0, 0, -0.0523599f};
    }

    template <class T>
    static T Parked() {
        T r{};
        r.x = -500;
        r.y = 2550;
        return r;
    }

    // A main centre shot that stands at (x, y) once the pass has moved it.
    static PlayerShotRecord& MainShotArriving(int x, int y) {
        g_MainShots[1] = {x, y + 10, 0, 10, 1};
        return g_MainShots[1];
    }
    static PlayerShotRecord& TwinShotArriving(int x, int y) {
        g_TwinShots[1] = {x, y + 10, 0, 10, 1};
        return g_TwinShots[1];
    }
    // A group 0 missile whose phase sits between two bands, so it stays at (x, y) this frame.
    static MissileRecord& MissileStandingAt(int x, int y) {
        g_Missiles[3] = {x, y, 2.5f, 1};  // 3.5 after the frame's step
        return g_Missiles[3];
    }
    // A ring element with no speed stays where it is.
    static RingShot& RingElementAt(int x, int y) {
        g_RingShots[7] = {x, y, 0, 1, 0.0f};
        return g_RingShots[7];
    }
    static void PlaceEnemy(int slot, float x, float y) {
        g_Enemies[slot].x = x;
        g_Enemies[slot].y = y;
    }
};

TEST_F(Collisions, SmallEnemyBoxBounds) {
    const struct {
        int dx, dy;
        float enemyY;
        int skip;
        bool hit;
    } cases[] = {
        {-40, -60, 100, 0, true}, {50, 50, 100, 0, true},    {-41, 0, 100, 0, false}, {51, 0, 100, 0, false},
        {0, -61, 100, 0, false},  {0, 51, 100, 0, false},    {0, 0, 10, 0, true},     {0, 0, 9.9f, 0, false},
        {0, 0, 100, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " y " << c.enemyY << " skip " << c.skip);
        SetUp();
        PlaceEnemy(4, 100.7f, c.enemyY);  // positions are truncated: tx 100
        g_Enemies[4].skip = c.skip;
        const int ty = static_cast<int>(c.enemyY);
        PlayerShotRecord& shot = MainShotArriving(100 + c.dx, ty + c.dy);
        RunCollisions();
        EXPECT_EQ(g_Enemies[4].hit, c.hit ? 1 : 0);
        EXPECT_EQ(g_Score, c.hit ? 100 : 0);
        EXPECT_EQ(shot.active, 1);  // a small enemy never stops a shot
    }
}

TEST_F(Collisions, EveryKindOfShotHitsSmallEnemiesForOneHundred) {
    PlaceEnemy(0, 100, 300);
    PlaceEnemy(1, 110, 310);  // overlapping the first
    g_SixWayShots[26 * 3 + 1] = {100, 290, 0, 10, 1};  // backward lane: moves down to 300
    MainShotArriving(100, 300);
    TwinShotArriving(100, 300);
    MissileStandingAt(100, 300);
    RingElementAt(100, 300);
    UpdateRingShots();
    RunCollisions();
    EXPECT_EQ(g_Enemies[0].hit, 1);
    EXPECT_EQ(g_Enemies[1].hit, 1);
    EXPECT_EQ(g_Score, 5 * 2 * 100);
}

TEST_F(Collisions, AShotCrossingAnEnemyScoresInEveryFrameOfOverlap) {
    PlaceEnemy(2, 100, 300);
    g_MainShots[5] = {100, 360, 0, 10, 1};  // 300 + 60 before its first step
    int frames = 0;
    for (int f = 0; f < 30; ++f) {
        const int before = g_Score;
        RunCollisions();
        frames += g_Score > before;
    }
    EXPECT_EQ(frames, 12);  // dy 50, 40, ..., -60
    EXPECT_EQ(g_Score, 1200);
}

TEST_F(Collisions, NothingCountsOutsideTheAttackModes) {
    g_AttackMode = 0;
    PlaceEnemy(0, 100, 300);
    MainShotArriving(100, 300);
    RunCollisions();
    EXPECT_EQ(g_Enemies[0].hit, 1);
    EXPECT_EQ(g_Score, 0);
}

TEST_F(Collisions, LargeEnemyBoxesAndDamage) {
    const struct {
        const char* what;
        int dx, dy;
        bool hit;
    } shotCases[] = {
        {"left edge", -60, -80, true}, {"right edge", 60, 50, true}, {"left", -61, 0, false},
        {"right", 61, 0, false},       {"above", 0, -81, false},     {"below", 0, 51, false},
    };
    for (const auto& c : shotCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g_LargeEnemies[2].x = 150;
        g_LargeEnemies[2].y = 200;
        MainShotArriving(150 + c.dx, 200 + c.dy);
        RunCollisions();
        EXPECT_EQ(g_Score, c.hit ? 100 : 0);
        EXPECT_FLOAT_EQ(g_LargeEnemies[2].hitPoints, c.hit ? 2000 - 100 * 0.05f : 2000);
        EXPECT_EQ(g_MainShots[1].active, 1);
    }
    // Ring elements use the small enemies' box; missiles the shots' box but no less damage.
    const struct {
        int dx, dy;
        bool hit;
    } ringCases[] = {{-40, -60, true}, {50, 50, true}, {-41, 0, false}, {55, 0, false}, {0, -70, false}};
    for (const auto& c : ringCases) {
        SCOPED_TRACE(testing::Message() << "ring " << c.dx << "," << c.dy);
        SetUp();
        g_LargeEnemies[0].x = 150;
        g_LargeEnemies[0].y = 200;
        RingElementAt(150 + c.dx, 200 + c.dy);
        UpdateRingShots();
        EXPECT_EQ(g_Score, c.hit ? 100 : 0);
        EXPECT_EQ(g_RingShots[7].active, 1);
    }
    SetUp();
    g_LargeEnemies[1].x = 150;
    g_LargeEnemies[1].y = 200;
    MissileStandingAt(150 + 60, 200 - 80);
    RunCollisions();
    EXPECT_EQ(g_Score, 100);
    EXPECT_FLOAT_EQ(g_LargeEnemies[1].hitPoints, 2000 - 100 * 0.05f);
}

TEST_F(Collisions, LargeEnemyIsDestroyedAtExactlyZeroAndStillScores) {
    g_FrameSeconds = 1.0f;  // one hit takes 100
    LargeEnemyRecord& e = g_LargeEnemies[3];
    e.x = 150;
    e.y = 200;
    e.hitPoints = 200;
    RingElementAt(150, 200);
    UpdateRingShots();
    EXPECT_EQ(e.destroyed, 0);
    UpdateRingShots();
    EXPECT_EQ(e.hitPoints, 0.0f);
    EXPECT_EQ(e.destroyed, 1);
    UpdateRingShots();  // it keeps losing hit points and scoring until its explosion parks it
    EXPECT_EQ(e.hitPoints, -100.0f);
    EXPECT_EQ(g_Score, 300);
    e.y = 9;  // entering from above: not hittable
    UpdateRingShots();
    EXPECT_EQ(g_Score, 300);
}

struct BossCase {
    int index;  // into kBosses, the order the pass tests them
    int shotLeft, shotRight, missileRight;
    int shotPoints, twinPoints;
};
const BossCase kBossCases[] = {
    {0, 80, 300, 340, 100, 50}, {1, 80, 320, 360, 100, 50}, {2, 80, 300, 340, 100, 50},
    {3, 50, 270, 310, 100, 50}, {4, 50, 390, 430, 250, 60},
};

TEST_F(Collisions, ABossStopsAShotAtItsBoxBounds) {
    for (const BossCase& c : kBossCases) {
        const struct {
            int dx, dy;
            bool twin;
            bool hit;
        } probes[] = {
            {c.shotLeft, 10, false, true},     {c.shotRight, 200, false, true}, {c.shotLeft - 1, 100, false, false},
            {c.shotRight + 1, 100, false, false}, {100, 9, false, false},       {100, 201, false, false},
            {c.shotRight, 10, true, true},
        };
        for (const auto& p : probes) {
            SCOPED_TRACE(testing::Message() << "boss " << c.index << " at " << p.dx << "," << p.dy
                                            << (p.twin ? " twin" : ""));
            SetUp();
            BossRecord& boss = *kBosses[c.index];
            boss.x = -40.5f;  // truncated to -40
            boss.y = 20;
            const int sx = -40 + p.dx, sy = 20 + p.dy;
            PlayerShotRecord& shot = p.twin ? TwinShotArriving(sx, sy) : MainShotArriving(sx, sy);
            RunCollisions();
            EXPECT_EQ(boss.hitFlag, p.hit ? 1 : 0);
            EXPECT_EQ(g_Score, p.hit ? (p.twin ? c.twinPoints : c.shotPoints) : 0);
            EXPECT_FLOAT_EQ(boss.hitPoints, p.hit ? 1000 - 100 * 0.05f : 1000);
            if (p.hit) {
                EXPECT_EQ(shot.active, 0);
                EXPECT_EQ(shot.x, 5000);
                EXPECT_EQ(shot.y, 5000);
            } else {
                EXPECT_EQ(shot.active, 1);
            }
            if (p.hit) {
                // Removed, it scores no more.
                RunCollisions();
                EXPECT_EQ(g_Score, p.twin ? c.twinPoints : c.shotPoints);
            }
        }
    }
}

TEST_F(Collisions, AMissilePassesThroughABossScoringEveryFrame) {
    FragmentGroup (*const sparks[])[kMissileCount] = {&g_Stage1BossSparks, &g_SpareBossASparks, &g_Stage3BossSparks,
                                                        &g_SpareBossBSparks, &g_Stage2BossSparks};
    for (const BossCase& c : kBossCases) {
        SCOPED_TRACE(c.index);
        SetUp();
        for (FragmentGroup& g : *sparks[c.index]) g = {};
        BossRecord& boss = *kBosses[c.index];
        boss.x = 0;
        boss.y = 0;  // y 0 is still hittable
        MissileRecord& m = MissileStandingAt(c.missileRight, 200);
        RunCollisions();
        EXPECT_EQ(boss.hitFlag, 1);
        EXPECT_EQ(g_Score, c.twinPoints);
        EXPECT_FLOAT_EQ(boss.hitPoints, 1000 - 3 * 0.05f);
        EXPECT_EQ(m.active, 1);
        // The boss's own sparks are thrown from the missile.
        const FragmentGroup::Particle& p = (*sparks[c.index])[3].particles[0];
        EXPECT_EQ(p.active, 1);
        EXPECT_EQ(p.x, c.missileRight + 23.0f);
        EXPECT_EQ(p.y, 200.0f);
        m.phase = 2.5f;
        RunCollisions();
        EXPECT_EQ(g_Score, 2 * c.twinPoints);
        // Just outside the box.
        m = {c.missileRight + 1, 200, 2.5f, 1};
        RunCollisions();
        EXPECT_EQ(g_Score, 2 * c.twinPoints);
    }
}

TEST_F(Collisions, ABossAboveTheScreenOrGuardedCannotBeHit) {
    g_Stage1Boss.x = 0;
    g_Stage1Boss.y = -0.5f;  // truncated to 0: hittable
    MainShotArriving(100, 100);
    RunCollisions();
    EXPECT_EQ(g_Stage1Boss.hitFlag, 1);
    g_Stage1Boss = {0, -1, 0, 1000, 0, 0, 0, 0};
    MainShotArriving(100, 100);
    RunCollisions();
    EXPECT_EQ(g_Stage1Boss.hitFlag, 0);
    g_Stage1Boss = {0, 50, 0, 1000, 0, 1, 0, 0};  // guarded
    MainShotArriving(100, 150);
    RunCollisions();
    EXPECT_EQ(g_Stage1Boss.hitFlag, 0);
    EXPECT_EQ(g_Score, 100);
}

TEST_F(Collisions, TargetsAreTestedEnemiesFirstThenBossesInOrder) {
    // One shot over a small enemy, a large enemy and two bosses: both enemies score, then the
    // first boss in the order takes the shot and the second never sees it.
    PlaceEnemy(6, 150, 200);
    g_LargeEnemies[0].x = 150;
    g_LargeEnemies[0].y = 200;
    g_Stage2Boss.x = 0;
    g_Stage2Boss.y = 100;
    g_Stage3Boss.x = 0;
    g_Stage3Boss.y = 100;
    PlayerShotRecord& shot = MainShotArriving(150, 200);
    RunCollisions();
    EXPECT_EQ(g_Enemies[6].hit, 1);
    EXPECT_EQ(g_Stage3Boss.hitFlag, 1);
    EXPECT_EQ(g_Stage2Boss.hitFlag, 0);
    EXPECT_EQ(g_Score, 100 + 100 + 100);
    EXPECT_EQ(shot.active, 0);
    // A ring element is removed to the ring's own parking place.
    RingElementAt(150, 200);
    UpdateRingShots();
    EXPECT_EQ(g_Stage2Boss.hitFlag, 0);
    EXPECT_EQ(g_RingShots[7].active, 0);
    EXPECT_EQ(g_RingShots[7].x, -500);
    EXPECT_EQ(g_RingShots[7].y, 500);
    EXPECT_EQ(g_Score, 600);
}

TEST_F(Collisions, ShotsMoveByLaneAndLeaveAtTheirEdges) {
    const struct {
        PlayerShotRecord* pool;
        int record;
        int startY;
        int x, y;  // after one frame
        bool active;
    } cases[] = {
        {g_SixWayShots, 1, 300, 200, 290, true},        // lane 0 up
        {g_SixWayShots, 27, 300, 197, 310, true},       // lane 1 down, left
        {g_SixWayShots, 53, 300, 197, 310, true},       // lane 2 down, left
        {g_SixWayShots, 79, 300, 200, 310, true},       // lane 3 down
        {g_SixWayShots, 105, 300, 203, 310, true},      // lane 4 down, right
        {g_SixWayShots, 131, 300, 203, 310, true},      // lane 5 down, right
        {g_SixWayShots, 1, -51, 5000, 5000, false},     // forward: gone above -60
        {g_SixWayShots, 1, -50, 200, -60, true},
        {g_SixWayShots, 79, 591, 5000, 5000, false},    // backward: gone below H
        {g_SixWayShots, 79, 590, 200, 600, true},
        {g_MainShots, 1, 300, 200, 290, true},
        {g_MainShots, 27, 300, 197, 290, true},
        {g_MainShots, 53, 300, 203, 290, true},
        {g_MainShots, 1, 720, 200, 710, true},          // main and twin shots leave only at the top
        {g_TwinShots, 27, 300, 197, 290, true},
        {g_TwinShots, 53, -51, 5000, 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " from y " << c.startY);
        SetUp();
        PlayerShotRecord& s = c.pool[c.record];
        s = {200, c.startY, 3, 10, 1};
        RunCollisions();
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
        EXPECT_EQ(s.active, c.active ? 1 : 0);
    }
    // Free records stay where they are.
    RunCollisions();
    EXPECT_EQ(g_MainShots[2].x, -500);
    EXPECT_EQ(g_MainShots[2].y, 500);
}

TEST_F(Collisions, MissilesCurveByTheBandOfTheirPhase) {
    const struct {
        int record;
        float phase, dt;  // the phase rises by 20 * dt first
        int dx, dy;
    } cases[] = {
        {1, 0.0f, 0.05f, -6, 0},      {51, 0.0f, 0.05f, 6, 0},     {101, 0.0f, 0.05f, -6, 0},
        {151, 0.0f, 0.05f, 6, 0},     {1, 3.0f, 0.01f, 0, 0},      // 3.2 lies between two bands
        {1, 3.0f, 0.05f, -6, -3},     {1, 11.0f, 0.05f, -3, -6},   {1, 15.0f, 0.05f, 1, -6},
        {1, 27.0f, 0.05f, 5, -6},     {51, 27.0f, 0.05f, -5, -6},  {101, 27.0f, 0.05f, 3, -6},
        {151, 27.0f, 0.05f, -3, -6},  {1, 199.0f, 0.05f, 5, -6},   {1, 200.0f, 0.05f, 0, 0},
        {101, 249.0f, 0.05f, 3, -6},  {101, 250.0f, 0.05f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " phase " << c.phase << " dt " << c.dt);
        SetUp();
        g_FrameSeconds = c.dt;
        MissileRecord& m = g_Missiles[c.record];
        m = {200, 300, c.phase, 1};
        RunCollisions();
        EXPECT_EQ(m.x, 200 + c.dx);
        EXPECT_EQ(m.y, 300 + c.dy);
        EXPECT_FLOAT_EQ(m.phase, c.phase + 20 * c.dt);
    }
    // Leaving at the top frees the record and restarts its curve.
    SetUp();
    MissileRecord& m = g_Missiles[42];
    m = {200, -55, 40.0f, 1};
    RunCollisions();
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(m.x, 5000);
    EXPECT_EQ(m.y, 5000);
    EXPECT_EQ(m.phase, 0.0f);
}

TEST_F(Collisions, RingElementsFlyAgainstTheirAngleAndLeaveAtTheEdges) {
    // Launch angles of elements 0 and 5: 200 and 250 degrees, flown at -30 px a frame.
    g_RingShots[0] = {100, 100, -30, 1, 3.4906585f};
    g_RingShots[5] = {100, 100, -30, 1, 4.3633232f};
    UpdateRingShots();
    EXPECT_EQ(g_RingShots[0].x, 128);
    EXPECT_EQ(g_RingShots[0].y, 110);
    EXPECT_EQ(g_RingShots[5].x, 110);
    EXPECT_EQ(g_RingShots[5].y, 128);

    const struct {
        int x, y;
        bool stays;
    } edges[] = {
        {-80, -80, true}, {360, 600, true}, {-81, 0, false}, {361, 0, false}, {0, -81, false}, {0, 601, false},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        RingShot& r = RingElementAt(e.x, e.y);
        UpdateRingShots();
        EXPECT_EQ(r.active, e.stays ? 1 : 0);
        EXPECT_EQ(r.x, e.stays ? e.x : -500);
        EXPECT_EQ(r.y, e.stays ? e.y : 500);
    }
}

TEST_F(Collisions, PowerUpPickupRange) {
    const struct {
        float itemX, itemY;
        int falling;
        bool taken;
    } cases[] = {
        {210, 580, 1, true},    // ship (150, 520) at -60, -60
        {90, 460, 1, true},     // at +60, +60
        {211, 580, 1, false},   {89, 460, 1, false},  {150, 581, 1, false},
        {150, 459, 1, false},   {150, 520, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemX << "," << c.itemY);
        SetUp();
        g_PowerUpItem.x = c.itemX;
        g_PowerUpItem.y = c.itemY;
        g_PowerUpItem.falling = c.falling;
        RunCollisions();
        EXPECT_EQ(g_PowerUpItem.collected, c.taken ? 1 : 0);
        EXPECT_EQ(g_Score, c.taken ? 2555 : 0);
    }
    // Not while it is 50 or higher up the screen.
    SetUp();
    g_PlayerPos = {150, 60};
    g_PowerUpItem.x = 150;
    g_PowerUpItem.y = 50.9f;
    g_PowerUpItem.falling = 1;
    RunCollisions();
    EXPECT_EQ(g_PowerUpItem.collected, 0);
    g_PowerUpItem.y = 51;
    RunCollisions();
    EXPECT_EQ(g_PowerUpItem.collected, 1);
}

TEST_F(Collisions, CoinPickupRangeAndOnlyOncePerBurst) {
    const struct {
        float coinX, coinY;
        bool taken;
    } cases[] = {
        {210, 580, true}, {90, 480, true}, {211, 580, false}, {89, 480, false}, {150, 581, false}, {150, 479, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coinX << "," << c.coinY);
        SetUp();
        g_EnemyCoins[9].x = c.coinX;
        g_EnemyCoins[9].y = c.coinY;
        RunCollisions();
        EXPECT_EQ(g_EnemyCoins[9].taken, c.taken ? 1 : 0);
        EXPECT_EQ(g_EnemyCoins[9].burst, c.taken ? 1 : 0);
        EXPECT_EQ(g_Score, c.taken ? 558 : 0);
    }
    SetUp();
    g_PlayerPos = {150, 0};
    g_EnemyCoins[0].x = 150;
    g_EnemyCoins[0].y = -11;
    RunCollisions();
    EXPECT_EQ(g_EnemyCoins[0].taken, 0);
    g_EnemyCoins[0].y = -10;
    for (int f = 0; f < 5; ++f) RunCollisions();  // the ship stays over the burst
    EXPECT_EQ(g_EnemyCoins[0].taken, 1);
    EXPECT_EQ(g_Score, 558);
}

// A coin taken just above the bottom edge falls out of the screen while its burst still plays; the
// slot's next enemy explodes meanwhile. The new coin must wait for the burst and then be collectable.
TEST_F(Collisions, ACoinTakenAtTheBottomEdgeLeavesTheSlotsNextCoinCollectable) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    SetUp();
    constexpr int kSlot = 4;
    CoinRecord& c = g_EnemyCoins[kSlot];
    c = {150.0f, 560.0f, 80.0f, 0, 1, 0, 0, 0};  // 4 px a frame
    // The next enemy explodes where its coin lands right under the ship.
    PlaceEnemy(kSlot, 130.0f, 480.0f);

    // The order of a stage frame: the exploding enemy drops its coin, then the coins are drawn and
    // moved, then the pass collects.
    auto frame = [&](bool exploding) {
        if (exploding) DropEnemyCoin(kSlot);
        DrawEnemyCoin(kSlot);
        MoveEnemyCoin(kSlot);
        RunCollisions();
    };
    RunCollisions();
    ASSERT_EQ(c.taken, 1);
    ASSERT_EQ(g_Score, 558);
    int frames = 0;
    while (c.active != 0) {
        frame(false);
        ASSERT_LT(++frames, 20) << "the coin should leave the screen before its burst ends";
    }
    ASSERT_EQ(c.burst, 1);  // parked, the burst still playing

    // The explosion calls the drop in each of its 20 frames.
    for (int f = 0; f < 20; ++f) frame(true);
    EXPECT_EQ(g_Score, 2 * 558);
    EXPECT_EQ(c.burst, 1);
    EXPECT_EQ(c.taken, 1);
    // Once that burst is over, the coin is free for good.
    for (int f = 0; f < 20; ++f) frame(false);
    EXPECT_EQ(c.active, 0);
    EXPECT_EQ(c.taken, 0);
    EXPECT_EQ(c.burst, 0);
}

TEST_F(Collisions, EachPickupPlaysTheExplosionSoundOnce) {
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    SetUp();  // start-up reset the ship and the item
    ASSERT_GE(g_SndBOM, 0);
    const int bom = g_SoundTable[g_SndBOM].mix[0].buffer;
    ASSERT_NE(bom, 0);

    g_EnemyCoins[12].x = 150;
    g_EnemyCoins[12].y = 520;
    RunCollisions();
    EXPECT_TRUE(platform::SoundBufferPlaying(bom));
    platform::StopSoundBuffer(bom);
    for (int f = 0; f < 5; ++f) RunCollisions();  // the ship stays over the burst
    EXPECT_FALSE(platform::SoundBufferPlaying(bom));

    g_PowerUpItem.x = 150;
    g_PowerUpItem.y = 520;
    g_PowerUpItem.falling = 1;
    RunCollisions();
    EXPECT_TRUE(platform::SoundBufferPlaying(bom));
    EXPECT_EQ(g_Score, 558 + 2555);
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
}

}  // namespace
