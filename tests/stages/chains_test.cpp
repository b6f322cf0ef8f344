// Curving chains: launch, the bend of the first 0.85 s, the drifts and the retire on record 0.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "stages/bosses.h"
#include "stages/chains.h"
#include "stages/pools.h"
#include "platform/graphics.h"
#include "tests/harness/harness.h"

namespace {

// Back-buffer pixels in the rectangle that are not black.
int CountDrawnPixels(int x, int y, int w, int h) {
    platform::Surface* back = GetBackBufferSurface();
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += platform::ReadPixel(back, i, j) != 0 ? 1 : 0;
    return n;
}

constexpr double kDegrees = 180.0 / 3.14159265358979;

class Chains : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        SeedRand(3);
        ResetChainPools();
        g_PlayerPos = {-3000.0f, -3000.0f};
        g_PlayerAlive = 1;
        g_FrameSeconds = 1.0f / 60.0f;
        g_Stage3Boss.x = 200.0f;
        g_Stage3Boss.y = 10.0f;
        g_Stage2Boss.x = 210.0f;
        g_Stage2Boss.y = 20.0f;
    }

    static const CurvingChainPool& Pool(BossPool pool) {
        const CurvingChainPool* p = FindCurvingChainPool(pool);
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_F(Chains, EveryChainPoolHasARow) {
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        EXPECT_EQ(FindCurvingChainPool(pool) != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Chain)
            << BossPoolName(pool);
    }
}

TEST_F(Chains, LaunchFiresAllSevenFromTheLaunchPointAndNotAgainInFlight) {
    const CurvingChainPool& p = Pool(BossPool::SpawnStage2ChainR);
    RunChainLauncher(BossPool::SpawnStage2ChainR);
    const float speeds[7] = {163, 171, 178, 184, 188, 191, 193};
    for (int k = 0; k < 7; ++k) {
        const ChainBullet& r = p.records[k];
        EXPECT_EQ(r.active, 1);
        EXPECT_FLOAT_EQ(r.x, 210.0f + 235.0f + 50.0f);
        EXPECT_FLOAT_EQ(r.y, 20.0f + 30.0f);
        EXPECT_FLOAT_EQ(r.angle, 0.62831855f);
        EXPECT_FLOAT_EQ(r.speed, speeds[k]);
        EXPECT_EQ(r.bendTimer, 0.0f);
    }
    p.records[3].speed = 1.0f;
    p.records[3].x = 5.0f;
    g_Stage2Boss.x = 0.0f;
    RunChainLauncher(BossPool::SpawnStage2ChainR);
    EXPECT_FLOAT_EQ(p.records[3].speed, 1.0f);
    EXPECT_FLOAT_EQ(p.records[3].x, 5.0f);
}

TEST_F(Chains, TheFirstFrameHasNoDriftAndTheSecondDriftsByIndex) {
    const CurvingChainPool& p = Pool(BossPool::SpawnStage3ChainCentreL);
    LaunchCurvingChain(p);
    const float x0 = 200.0f + 205.0f;
    const float y0 = 10.0f + 30.0f;
    MoveCurvingChain(p);
    // Flight alone: every record has gone the same way, as far as its speed takes it.
    for (int k = 1; k < 7; ++k) {
        EXPECT_NEAR((p.records[k].x - x0) / p.records[k].speed, (p.records[0].x - x0) / p.records[0].speed, 1e-5);
        EXPECT_NEAR((p.records[k].y - y0) / p.records[k].speed, (p.records[0].y - y0) / p.records[0].speed, 1e-5);
    }
    // A left chain moves against its angle: down and to the left at first.
    EXPECT_LT(p.records[0].x, x0);
    EXPECT_GT(p.records[0].y, y0);
    // Record 0 drifts up and left, record 6 down and right, on top of identical flights for
    // a record with the same speed: compare with a copy that has no drift.
    ChainBullet before[7];
    for (int k = 0; k < 7; ++k) before[k] = p.records[k];
    MoveCurvingChain(p);
    const float dt = g_FrameSeconds;
    for (int k : {0, 6}) {
        const float a = before[k].angle;
        const float flightX = -static_cast<float>(std::cos(static_cast<double>(a))) * before[k].speed * dt;
        const float flightY = -static_cast<float>(std::sin(static_cast<double>(a))) * before[k].speed * dt;
        const float n = 16.0f - 7.0f * static_cast<float>(k);
        EXPECT_NEAR(p.records[k].x - before[k].x, flightX - n * dt, 1e-3) << k;
        EXPECT_NEAR(p.records[k].y - before[k].y, flightY - n * dt, 1e-3) << k;
    }
}

TEST_F(Chains, TheBendLasts51FramesAt60PerSecond) {
    struct Case {
        BossPool pool;
        double degrees;  // turned in all: + for a right chain
    } cases[] = {
        {BossPool::SpawnStage3ChainCentreL, -65.57},
        {BossPool::SpawnStage3ChainCentreR, 65.57},
        {BossPool::SpawnStage3ChainL, -57.375},
        {BossPool::SpawnStage3ChainR, 57.375},
    };
    for (const Case& c : cases) {
        const CurvingChainPool& p = Pool(c.pool);
        LaunchCurvingChain(p);
        int turns = 0;
        for (int frame = 0; frame < 70; ++frame) {
            const float before = p.records[0].angle;
            MoveCurvingChain(p);
            ASSERT_EQ(p.records[0].active, 1) << BossPoolName(c.pool);
            if (p.records[0].angle != before) ++turns;
            // A faster record is always lower.
            for (int k = 1; k < 7; ++k) EXPECT_GT(p.records[k].y, p.records[k - 1].y);
        }
        EXPECT_EQ(turns, 51) << BossPoolName(c.pool);
        EXPECT_EQ(p.records[0].bendTimer, 18.0f);
        EXPECT_NEAR((p.records[6].angle - p.startAngle) * kDegrees, c.degrees, 0.05) << BossPoolName(c.pool);
    }
    // Moving against its angle, the left chain ends up heading about 11.6 degrees to the right of
    // straight down (90 degrees in screen terms, y growing downward).
    const double a = Pool(BossPool::SpawnStage3ChainCentreL).records[0].angle;
    EXPECT_NEAR(std::atan2(-std::sin(a), -std::cos(a)) * kDegrees, 90.0 - 11.57, 0.05);
}

TEST_F(Chains, RetiredAsAWholeWhenRecord0LeavesThroughTheBottom) {
    const CurvingChainPool& p = Pool(BossPool::SpawnStage2ChainL);
    LaunchCurvingChain(p);
    int frames = 0;
    while (p.records[0].active && frames < 1000) {
        MoveCurvingChain(p);
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    EXPECT_GT(p.records[0].y, 600.0f);
    for (int k = 0; k < 7; ++k) {
        const ChainBullet& r = p.records[k];
        EXPECT_EQ(r.active, 0);
        EXPECT_GT(r.y, 600.0f) << k;  // not parked: left where it was
        EXPECT_LT(r.y, 1000.0f) << k;
        EXPECT_FLOAT_EQ(r.angle, -0.62831855f);
        EXPECT_EQ(r.bendTimer, 0.0f);
        EXPECT_EQ(r.driftX, 0.0f);
        EXPECT_EQ(r.driftY, 0.0f);
    }
    // The free chain is retired again every frame without moving.
    const float y = p.records[3].y;
    MoveCurvingChain(p);
    EXPECT_EQ(p.records[3].y, y);
}

TEST_F(Chains, ASideExitRetiresRecordsStillOnScreen) {
    g_Profile = kProfileWin480;
    const CurvingChainPool& p = Pool(BossPool::SpawnStage3ChainL);  // launch x = boss x + 165
    g_Stage3Boss.x = -150.0f;
    g_Stage3Boss.y = 100.0f;
    LaunchCurvingChain(p);
    int frames = 0;
    while (p.records[0].active && frames < 100) {
        MoveCurvingChain(p);
        ++frames;
    }
    ASSERT_LT(frames, 100);
    EXPECT_LT(p.records[0].x + 30.0f, 0.0f);
    const ChainBullet& head = p.records[6];
    EXPECT_EQ(head.active, 0);
    EXPECT_GE(head.x + 30.0f, 0.0f);  // still on the screen
    // The next launch brings every record back to the launch point.
    LaunchCurvingChain(p);
    EXPECT_FLOAT_EQ(head.x, 15.0f);
}

TEST_F(Chains, ALaunchPointBeyondTheEdgeIsRetiredBeforeItIsDrawn) {
    g_Profile = kProfileWin600;
    const CurvingChainPool& p = Pool(BossPool::SpawnStage2ChainR);  // launch x = boss x + 285
    g_Stage2Boss.x = 100.0f;                                        // 385 > W
    RunChainLauncher(BossPool::SpawnStage2ChainR);
    MoveCurvingChain(p);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(p.records[k].active, 0);
}

// Which records can kill the ship: a record in flight at the bounds of its box (x 0..30, y 10..30),
// and no free record, neither parked nor left on the screen by a retired chain.
TEST_F(Chains, OnlyRecordsInFlightHitTheShip) {
    g_Profile = kProfileWin600;
    const CurvingChainPool& p = Pool(BossPool::SpawnStage3ChainR);  // launch x = boss x + 245
    g_Stage3Boss.x = 60.0f;
    g_Stage3Boss.y = 380.0f;
    // Whether the ship at (record k's position - (dx, dy)) dies; a frame of no time keeps the records
    // where they are.
    auto killsAt = [&](int k, float dx, float dy) {
        g_PlayerAlive = 1;
        g_PlayerPos = {p.records[k].x - dx, p.records[k].y - dy};
        const float dt = g_FrameSeconds;
        g_FrameSeconds = 0.0f;
        MoveCurvingChain(p);
        g_FrameSeconds = dt;
        return g_PlayerAlive == 0;
    };

    EXPECT_FALSE(killsAt(3, 15.0f, 20.0f)) << "parked";
    LaunchCurvingChain(p);
    for (int f = 0; f < 10; ++f) MoveCurvingChain(p);
    // The head lies below every other record, so only its box reaches this far down.
    const struct {
        float dx, dy;
        bool kills;
    } box[] = {{0, 10, true}, {30, 30, true}, {15, 9.5f, false}};
    for (const auto& b : box) EXPECT_EQ(killsAt(6, b.dx, b.dy), b.kills) << b.dx << "," << b.dy;

    // Record 0 leaves through the right edge while the faster records still lie on the screen.
    int frames = 0;
    while (p.records[0].active && frames < 1000) {
        g_PlayerAlive = 1;
        MoveCurvingChain(p);
        ++frames;
    }
    ASSERT_GT(p.records[0].x, 360.0f);
    int onScreen = 0;
    for (int k = 1; k < kChainLength; ++k) {
        const ChainBullet& r = p.records[k];
        if (r.x + 30.0f < 0.0f || r.x > 360.0f || r.y + 30.0f < 0.0f || r.y > 600.0f) continue;
        ++onScreen;
        EXPECT_FALSE(killsAt(k, 15.0f, 20.0f)) << "retired record " << k << " at " << r.x << "," << r.y;
    }
    EXPECT_GT(onScreen, 0);
}

TEST_F(Chains, DrawShowsOnlyChainsInFlight) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ResetChainPools();
    g_FrameSeconds = 1.0f / 60.0f;
    const CurvingChainPool& p = Pool(BossPool::SpawnStage3ChainCentreR);
    g_Stage3Boss.x = -100.0f;
    g_Stage3Boss.y = 100.0f;
    // Records lie on screen but free: nothing is drawn.
    for (int k = 0; k < 7; ++k) {
        p.records[k].x = 100.0f;
        p.records[k].y = 200.0f;
        p.records[k].active = 0;
    }
    ClearBackBuffer();
    DrawCurvingChain(p);
    EXPECT_EQ(CountDrawnPixels(100, 200, 30, 30), 0);
    LaunchCurvingChain(p);
    MoveAndDrawChainPool(BossPool::SpawnStage3ChainCentreR);
    EXPECT_GT(CountDrawnPixels(static_cast<int>(p.records[6].x), static_cast<int>(p.records[6].y), 30, 30),
              0);
}

TEST_F(Chains, ResetFreesAndParksEveryRecord) {
    RunChainLauncher(BossPool::SpawnStage3ChainCentreL);
    MoveCurvingChain(Pool(BossPool::SpawnStage3ChainCentreL));
    ResetObjectPools();
    for (int i = 0; i < kBossPoolCount; ++i) {
        const CurvingChainPool* p = FindCurvingChainPool(static_cast<BossPool>(i));
        if (!p) continue;
        for (int k = 0; k < 7; ++k) {
            const ChainBullet& r = p->records[k];
            EXPECT_EQ(r.active, 0);
            EXPECT_FLOAT_EQ(r.x, ParkPosition.x);
            EXPECT_FLOAT_EQ(r.y, ParkPosition.y);
            EXPECT_FLOAT_EQ(r.angle, kStartAngle);
            EXPECT_EQ(r.speed, 0.0f);
            EXPECT_EQ(r.bendTimer, 0.0f);
            EXPECT_EQ(r.driftX, 0.0f);
            EXPECT_GE(r.frame, 0);
            EXPECT_LE(r.frame, 9);
        }
    }
}

}  // namespace
