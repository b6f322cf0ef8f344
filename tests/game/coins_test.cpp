// The enemies' coins: the drop, the fall out of the screen, and the collect burst.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "tests/game/enemies_pixels.h"
#include "tests/harness/harness.h"

namespace {

// Each test starts from the 600-high window profile and 0.125 s frames, with every coin parked at
// (-500, 2550) and free.
class Coins : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileWin600;
        g_FrameSeconds = 0.125f;
        for (CoinRecord& c : g_EnemyCoins) c = {-500.0f, 2550.0f, 0.0f, 0, 0, 0, 0, 0};
    }
};

TEST_F(Coins, DropsAtItsEnemyOnlyWhenFree) {
    g_Enemies[7].x = 100.5f;
    g_Enemies[7].y = 40.0f;
    SeedRand(3);
    // Reseeding with the same value makes the drop draw this same number, so its fall speed is
    // known: somewhere from 110 to 269.
    const int fall = Rand() % 160 + 110;
    SeedRand(3);
    DropEnemyCoin(7);
    const CoinRecord& c = g_EnemyCoins[7];
    EXPECT_EQ(c.active, 1);
    // The coin appears 20 px right of and below its enemy: 100.5 + 20 and 40 + 20.
    EXPECT_EQ(c.x, 120.5f);
    EXPECT_EQ(c.y, 60.0f);
    EXPECT_EQ(c.fallSpeed, static_cast<float>(fall));
    // Moving the enemy and dropping again leaves the coin that is already active where it was.
    g_Enemies[7].x = 10.0f;
    DropEnemyCoin(7);
    EXPECT_EQ(c.x, 120.5f);
}

TEST_F(Coins, FallsAndIsParkedOncePastTheBottom) {
    CoinRecord& c = g_EnemyCoins[2];
    c = {50.0f, 590.0f, 80.0f, 0, 1, 0, 0, 0};
    // 80 px/s over 0.125 s is 10 px a frame, so the coin goes from 590 to 600.
    MoveEnemyCoin(2);
    EXPECT_EQ(c.y, 600.0f);  // exactly H stays
    EXPECT_EQ(c.active, 1);
    // 610 is past the bottom, so the coin is freed and parked.
    MoveEnemyCoin(2);
    EXPECT_EQ(c.active, 0);
    EXPECT_EQ(c.x, -500.0f);
    EXPECT_EQ(c.y, 2550.0f);
    MoveEnemyCoin(2);  // a free coin does not fall
    EXPECT_EQ(c.y, 2550.0f);
}

TEST_F(Coins, BurstPlaysTwentyFramesAroundTheFallingCoinThenFreesIt) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    g_FrameSeconds = 0.125f;
    CoinRecord& c = g_EnemyCoins[0];
    c = {100.0f, 200.0f, 80.0f, 1, 1, 1, 0, 0};  // just taken
    for (int frame = 0; frame < 20; ++frame) {
        ClearBackBuffer();
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        DrawEnemyCoin(0);
        // The burst's 80 x 80 cells lie along one strip and are shown ten in turn, twice, each 25
        // px up and left of the coin.
        EXPECT_TRUE(enemy_pixels::DrawnAt(g_ImgCOINBK1, 80 * (frame % 10), 0, 80, 80, x - 25, y - 25)) << frame;
        if (frame < 19) {
            EXPECT_EQ(c.burst, 1) << frame;
            EXPECT_EQ(c.taken, 1) << frame;
            MoveEnemyCoin(0);
            EXPECT_EQ(c.y, 200.0f + 10.0f * static_cast<float>(frame + 1));  // it keeps falling
        }
    }
    // Drawing the twentieth burst frame frees and parks the coin and clears all of its burst
    // state.
    EXPECT_EQ(c.active, 0);
    EXPECT_EQ(c.burst, 0);
    EXPECT_EQ(c.taken, 0);
    EXPECT_EQ(c.burstLoops, 0);
    EXPECT_EQ(c.burstFrame, 0);
    EXPECT_EQ(c.x, -500.0f);
    EXPECT_EQ(c.y, 2550.0f);

    // Without a burst the coin itself is drawn.
    ClearBackBuffer();
    c = {100.0f, 200.0f, 80.0f, 0, 1, 0, 0, 0};
    DrawEnemyCoin(0);
    EXPECT_TRUE(enemy_pixels::DrawnAt(g_ImgCOIN1, 0, 0, 30, 30, 100, 200));
}

}  // namespace
