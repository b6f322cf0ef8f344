// The rules every shot pool shares.
#include <gtest/gtest.h>

#include "engine/display.h"
#include "stages/shot_kit.h"
#include "tests/harness/harness.h"

namespace {

TEST(ShotKit, AimAngleQuadrantsAndTheVerticals) {
    struct Case {
        float dx, dy, angle;
    } cases[] = {
        {0.0f, 10.0f, kHalfPi},            // straight below
        {0.0f, -10.0f, kHalfPi + kPi},     // straight above
        {0.0f, 0.0f, kHalfPi + kPi},       // on the muzzle
        {-10.0f, 0.0f, kPi},               // left
        {10.0f, 0.0f, 0.0f},               // right
        {10.0f, 10.0f, 0.78539819f},       // down right
        {-10.0f, 10.0f, -0.78539819f + kPi},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AimAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    // The offset goes in before the half-turn; the sum is the same.
    EXPECT_FLOAT_EQ(AimAngle(-10.0f, 0.0f, 0.5f), 0.5f + kPi);
}

TEST(ShotKit, MoveAlongAngleUsesTheFrameTime) {
    g_FrameSeconds = 0.5f;
    FanBullet b{};
    b.x = 100.0f;
    b.y = 100.0f;
    b.angle = kHalfPi;
    b.speed = 100.0f;
    MoveAlongAngle(b);
    EXPECT_NEAR(b.x, 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b.y, 150.0f);
}

TEST(ShotKit, HitBoxBoundsAreInclusiveAndOnlyTheFirstHitCounts) {
    g_PlayerPos = {100.0f, 200.0f};
    const HitBox box{10.0f, 30.0f, 20.0f, 30.0f};
    EXPECT_TRUE(PlayerHitTest(130.0f, 230.0f, box));
    EXPECT_TRUE(PlayerHitTest(110.0f, 220.0f, box));
    EXPECT_FALSE(PlayerHitTest(131.0f, 230.0f, box));
    EXPECT_FALSE(PlayerHitTest(130.0f, 219.0f, box));

    g_PlayerAlive = 1;
    int testing = g_PlayerAlive;
    TestShipHit(&testing, 120.0f, 225.0f, box);
    EXPECT_EQ(g_PlayerAlive, 0);
    g_PlayerAlive = 1;  // a later record in the same call is not tested any more
    TestShipHit(&testing, 120.0f, 225.0f, box);
    EXPECT_EQ(g_PlayerAlive, 1);
}

TEST(ShotKit, ExitBoundsAreTheWholeScreen) {
    g_Profile = kProfileFs800;
    EXPECT_FALSE(LeavesScreen(700.0f, 100.0f, 20.0f));  // outside the playfield, still on screen
    EXPECT_FALSE(LeavesScreen(800.0f, 600.0f, 20.0f));
    EXPECT_TRUE(LeavesScreen(800.5f, 100.0f, 20.0f));
    EXPECT_TRUE(LeavesScreen(100.0f, 600.5f, 20.0f));
    EXPECT_FALSE(LeavesScreen(-20.0f, -20.0f, 20.0f));
    EXPECT_TRUE(LeavesScreen(-20.5f, 0.0f, 20.0f));
}

TEST(ShotKit, AnimatedCounterWrapsAtNForEveryRecordEvenAnOutOfRangeStart) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    int image = 0;  // an internal object: something to blit from
    const SpriteStrip strip{&image, 20, 20, DrawVariant::Animated, 7, 0, 0};
    FanBullet pool[3] = {};
    pool[0].frame = 9;
    pool[1].frame = 5;
    pool[2].frame = 6;
    for (FanBullet& b : pool) ParkRecord(b);
    DrawSpritePool(pool, 3, strip);
    EXPECT_EQ(pool[0].frame, 0);
    EXPECT_EQ(pool[1].frame, 6);
    EXPECT_EQ(pool[2].frame, 0);
}

}  // namespace
