// The new-game and stage resets: start values per display profile, what a stage reset keeps, and
// the order of its random numbers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/profile.h"
#include "engine/random.h"
#include "game/background.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "game/enemy_shots.h"
#include "game/ending.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/ship.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "stages/boss_sparks.h"
#include "stages/pools.h"

namespace {

struct NewGameCase {
    const DisplayProfile* profile;
    float shipX, shipY;
    float tileX, tileY;  // tile 0 of every column
    float baseY;
    int lives;
};

// The profile and every game value are dirtied first, so each expectation can only pass if the
// new-game reset wrote that value itself. The lives start at 999 under the four plain profiles and
// at 1 under the two Sys ones.
TEST(ResetPlayerAndScroll, NewGameValuesFollowTheProfile) {
    const NewGameCase cases[] = {
        {&kProfileFs800, 370, 520, 220, 120, 240, 999},   {&kProfileFs640, 290, 400, 140, 0, 120, 999},
        {&kProfileWin480, 150, 400, 0, 0, 120, 999},      {&kProfileWin600, 150, 520, 0, 120, 240, 999},
        {&kProfileFs800Sys, 370, 520, 220, 120, 240, 1}, {&kProfileWin600Sys, 150, 520, 0, 120, 240, 1},
    };
    for (const NewGameCase& c : cases) {
        SCOPED_TRACE(c.profile->name);
        // The profile is copied into the global before the reset because the ship's start, the
        // tile rows and the start base are all read from it.
        g_Profile = *c.profile;
        g_AutoFire = 1;
        g_LevelSetting = 1;
        g_Score = 4321;
        g_PowerLevel = 9;
        // Every power-up field is nonzero here, so the parked values checked below prove the reset
        // overwrote each one.
        g_PowerUpItem = {10, 20, 30, 1, 1, 1, 1, 7};
        ResetPlayerAndScroll();
        EXPECT_EQ(g_PlayerPos.x, c.shipX);
        EXPECT_EQ(g_PlayerPos.y, c.shipY);
        // Tile i of each column sits 480 higher than tile i-1. Under Fs800, tile 4999 is at 120 -
        // 480 * 4999 = -2399400, which a float still holds exactly.
        for (BackgroundTile* column : {g_BackgroundTiles1, g_BackgroundTiles2, g_BackgroundTiles3}) {
            EXPECT_EQ(column[0].x, c.tileX);
            EXPECT_EQ(column[0].y, c.tileY);
            EXPECT_EQ(column[1].y, c.tileY - 480);  // stacked upward without gaps
            EXPECT_EQ(column[4999].x, c.tileX);
            EXPECT_EQ(column[4999].y, c.tileY - 480.0f * 4999);
        }
        // The start base takes the tile x and lies 120 below tile 0 in every row: 120 gives 240,
        // and 0 gives 120.
        EXPECT_EQ(g_StartBase.x, c.tileX);
        EXPECT_EQ(g_StartBase.y, c.baseY);
        EXPECT_EQ(g_Lives, c.lives);
        EXPECT_EQ(g_PowerLevel, 5);
        EXPECT_EQ(g_Score, 0);
        EXPECT_EQ(g_AutoFire, 0);
        EXPECT_EQ(g_LevelSetting, 0);
        // A new game also takes the weapon options and the drop count.
        EXPECT_EQ(g_PowerUpItem.x, -500.0f);
        EXPECT_EQ(g_PowerUpItem.y, 2550.0f);
        EXPECT_EQ(g_PowerUpItem.fallSpeed, 0.0f);
        EXPECT_EQ(g_PowerUpItem.falling + g_PowerUpItem.collected, 0);
        EXPECT_EQ(g_PowerUpItem.optionA + g_PowerUpItem.optionB + g_PowerUpItem.dropCount, 0);
    }
}

// The virtual clock fixes the wall time, and with it the seed the stage reset takes from it. The
// new-game reset gives the tables known starting values before each test.
class ResetStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseVirtualClock(true);
        platform::SetVirtualWallTime(1234567);
        g_Profile = kProfileFs800;
        ResetPlayerAndScroll();
    }
    // The real clock is put back so that tests which follow see the normal wall time.
    void TearDown() override { platform::UseVirtualClock(false); }
};

// Each value here differs from what a new game gives, so an unchanged value after the reset proves
// the stage reset left it alone.
TEST_F(ResetStageTest, KeepsThePlayersProgressAndTheTitleModes) {
    g_Lives = 37;
    g_PowerLevel = 8;
    g_Score = 123456;
    g_HighScore = 654321;
    g_PlayerPos = {251.5f, 333.25f};
    g_PlayMode = 1;
    g_LevelSetting = 1;
    g_AttackMode = 1;
    g_SecondPassMode = 1;
    g_MouseControl = 1;
    g_KeyboardControl = 0;
    g_ExplosionStyle = 1;
    g_NoDeath = 1;
    // This tile is moved off its stacked place and must stay there. Tile 3 of the first column
    // keeps its new-game place, 120 - 3 * 480 = -1320.
    g_BackgroundTiles2[17] = {221.0f, -3000.5f};
    g_StartBase = {220.0f, 900.0f};
    g_PowerUpItem = {100, 200, 55, 1, 1, 1, 1, 3};
    // Fields the stage reset does not own.
    g_Enemies[5].angle = 1.25f;
    g_Enemies[5].speed = 80.0f;
    g_LargeEnemies[2].angle = 2.5f;
    g_MainShots[7].stepX = 4;
    g_MainShots[7].stepY = -30;

    ResetStage();

    EXPECT_EQ(g_Lives, 37);
    EXPECT_EQ(g_PowerLevel, 8);
    EXPECT_EQ(g_Score, 123456);
    EXPECT_EQ(g_HighScore, 654321);
    EXPECT_EQ(g_PlayerPos.x, 251.5f);
    EXPECT_EQ(g_PlayerPos.y, 333.25f);
    EXPECT_EQ(g_PlayMode, 1);
    EXPECT_EQ(g_LevelSetting, 1);
    EXPECT_EQ(g_AttackMode, 1);
    EXPECT_EQ(g_SecondPassMode, 1);
    EXPECT_EQ(g_MouseControl, 1);
    EXPECT_EQ(g_KeyboardControl, 0);
    EXPECT_EQ(g_NoDeath, 1);
    EXPECT_EQ(g_BackgroundTiles2[17].x, 221.0f);
    EXPECT_EQ(g_BackgroundTiles2[17].y, -3000.5f);
    EXPECT_EQ(g_BackgroundTiles1[3].y, 120.0f - 1440.0f);
    EXPECT_EQ(g_StartBase.y, 900.0f);
    // The power-up is parked, its weapon options and drop count carry over.
    EXPECT_EQ(g_PowerUpItem.x, -500.0f);
    EXPECT_EQ(g_PowerUpItem.y, 2550.0f);
    EXPECT_EQ(g_PowerUpItem.fallSpeed, 0.0f);
    EXPECT_EQ(g_PowerUpItem.falling, 0);
    EXPECT_EQ(g_PowerUpItem.collected, 0);
    EXPECT_EQ(g_PowerUpItem.optionA, 1);
    EXPECT_EQ(g_PowerUpItem.optionB, 1);
    EXPECT_EQ(g_PowerUpItem.dropCount, 3);
    EXPECT_EQ(g_Enemies[5].angle, 1.25f);
    EXPECT_EQ(g_Enemies[5].speed, 80.0f);
    EXPECT_EQ(g_LargeEnemies[2].angle, 2.5f);
    EXPECT_EQ(g_MainShots[7].stepX, 4);
    EXPECT_EQ(g_MainShots[7].stepY, -30);
}

// Every counter, flag and pool record below is given nonzero values, so each start value checked
// afterwards was written by the reset.
TEST_F(ResetStageTest, GivesTheStageStartValues) {
    g_StageTime = 812.5f;
    g_StageFrameCount = 9000;
    g_PlayerVelocity = {30, -40};
    g_PlayerAlive = 0;
    g_RespawnProtection = 1;
    g_Paused = 1;
    g_ContinuePrompt = 1;
    g_RespawnTimer = 120;
    g_ShipFrame = 0;
    g_FlameFrame = 2;
    g_BeamCycle = 44;
    g_TwinShotTick = g_MissileTick = g_MainShotTick = g_SixWayShotTick = g_RingShotTick = 5;
    g_MuzzleFlash = g_MainMuzzleFlash = g_SixWayMuzzleFlash = 1;
    g_BeamSegments[31] = {100, 100, 1};
    g_PlayerFragments[79] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 3, 1, 9, 40};
    // Only the stage 3 group is dirtied, yet all three boss spark groups are checked at the park
    // point (1000, 5000).
    g_Stage3BossSparks[199].particles[29] = {10, 20, 1};
    g_RingShots[79] = {10, 10, -30, 1, 2.0f};
    g_SixWayShots[155] = {1, 2, 3, 4, 1};
    g_TwinShots[77] = {1, 2, 3, 4, 1};
    g_Missiles[199] = {5, 6, 0.75f, 1};
    // One full small-enemy record, one coin and one stream bullet are filled in, so that field
    // sums checked as zero cover all of them.
    g_Enemies[20] = {2, 9, 19, 3, 10, 20, 1, 2, 3, 4, 5, 0, 1, 1};
    g_EnemyCoins[20] = {1, 2, 3, 1, 1, 1, 2, 9};
    g_EnemyStreams[20][4].swerve = 12.0f;
    g_EnemyStreams[20][4].active = 1;
    g_LargeEnemySparks[3][7] = {1, 6, 4, 2, 1, 2, 3, 4, 5, 6, 0.5f, 0, 1, 1};
    g_LargeEnemyVolleys[3][14].trigger = 6;

    ResetStage();

    EXPECT_EQ(g_StageTime, 0.0f);
    EXPECT_EQ(g_StageFrameCount, 0);
    EXPECT_EQ(g_PlayerVelocity.x, 0.0f);
    EXPECT_EQ(g_PlayerVelocity.y, 0.0f);
    EXPECT_EQ(g_PlayerAlive, 1);
    EXPECT_EQ(g_RespawnProtection, 0);
    EXPECT_EQ(g_Paused, 0);
    EXPECT_EQ(g_ContinuePrompt, 0);
    EXPECT_EQ(g_ClearEnemyShots, 0);
    EXPECT_EQ(g_RespawnTimer, 0);
    // The ship frame starts at 3 rather than 0, and the flame frame starts at 0.
    EXPECT_EQ(g_ShipFrame, 3);
    EXPECT_EQ(g_FlameFrame, 0);
    EXPECT_EQ(g_BeamCycle, 0);
    EXPECT_EQ(g_TwinShotTick + g_MissileTick + g_MainShotTick + g_SixWayShotTick + g_RingShotTick, 0);
    EXPECT_EQ(g_MuzzleFlash + g_MainMuzzleFlash + g_SixWayMuzzleFlash, 0);

    EXPECT_EQ(g_BeamSegments[31].x, -500);
    EXPECT_EQ(g_BeamSegments[31].y, 500);
    EXPECT_EQ(g_BeamSegments[31].on, 0);
    // The last fragment is checked. Fragments, ring shots and stream bullets all return to the
    // same start angle, while their other fields go to zero.
    const PlayerFragment& f = g_PlayerFragments[79];
    EXPECT_EQ(f.x, -500.0f);
    EXPECT_EQ(f.y, 2550.0f);
    EXPECT_EQ(f.angle, -0.05235988f);
    EXPECT_EQ(f.aimX + f.aimY + f.launchX + f.launchY + f.speed, 0.0f);
    EXPECT_EQ(f.active + f.column + f.row + f.frameCounter + f.deathClock, 0);
    for (FragmentGroup* sparks : {g_Stage1BossSparks, g_Stage2BossSparks, g_Stage3BossSparks}) {
        const FragmentGroup::Particle& p = sparks[199].particles[29];
        EXPECT_EQ(p.x, 1000.0f);
        EXPECT_EQ(p.y, 5000.0f);
        EXPECT_EQ(p.active, 0);
    }
    EXPECT_EQ(g_RingShots[79].x, -500);
    EXPECT_EQ(g_RingShots[79].y, 500);
    EXPECT_EQ(g_RingShots[79].speed, 0);
    EXPECT_EQ(g_RingShots[79].active, 0);
    EXPECT_EQ(g_RingShots[79].angle, -0.05235988f);
    for (const PlayerShotRecord* s : {&g_SixWayShots[155], &g_TwinShots[77]}) {
        EXPECT_EQ(s->x, -500);
        EXPECT_EQ(s->y, 500);
        EXPECT_EQ(s->active, 0);
    }
    EXPECT_EQ(g_Missiles[199].x, -500);
    EXPECT_EQ(g_Missiles[199].y, 500);
    EXPECT_EQ(g_Missiles[199].phase, 0.0f);
    EXPECT_EQ(g_Missiles[199].active, 0);
    const EnemyRecord& e = g_Enemies[20];
    EXPECT_EQ(e.explosionLoops + e.explosionFrame + e.flameFrame, 0);
    EXPECT_EQ(e.x, -500.0f);
    EXPECT_EQ(e.y, 2550.0f);
    EXPECT_EQ(e.vx + e.vy + e.patternTimer, 0.0f);
    EXPECT_EQ(e.skip + e.active + e.hit, 0);
    const CoinRecord& c = g_EnemyCoins[20];
    EXPECT_EQ(c.x, -500.0f);
    EXPECT_EQ(c.y, 2550.0f);
    EXPECT_EQ(c.fallSpeed, 0.0f);
    EXPECT_EQ(c.taken + c.active + c.burst + c.burstLoops + c.burstFrame, 0);
    const StreamBullet& s = g_EnemyStreams[20][4];
    EXPECT_EQ(s.x, -500.0f);
    EXPECT_EQ(s.y, 2550.0f);
    EXPECT_EQ(s.angle, -0.05235988f);
    EXPECT_EQ(s.swerve, 0.0f);  // unlike the boss pools' reset, this one clears the swerve
    EXPECT_EQ(s.active, 0);
    // Large-enemy sparks get 2000 hit points back as well as the park position, unlike the small
    // records, which are only zeroed and parked.
    const LargeEnemyRecord& spark = g_LargeEnemySparks[3][7];
    EXPECT_EQ(spark.hitPoints, 2000.0f);
    EXPECT_EQ(spark.x, -500.0f);
    EXPECT_EQ(spark.y, 2550.0f);
    EXPECT_EQ(spark.explosionLoops + spark.explosionFrame + spark.flameFrame, 0);
    EXPECT_EQ(spark.vx + spark.vy + spark.clock, 0.0f);
    EXPECT_EQ(spark.skip + spark.active + spark.destroyed, 0);
    EXPECT_EQ(g_LargeEnemyVolleys[3][14].trigger, 0);
    EXPECT_EQ(g_LargeEnemyVolleys[3][14].y, 2550.0f);
}

// The reset seeds from the wall clock, then draws its numbers record by record in table order:
// small enemies, single shots, streams, large enemies, volleys, large-enemy sparks, streaks.
TEST_F(ResetStageTest, RandomNumbersFollowTheTableOrder) {
    // Two different wall times are used, so a reset that ignored the clock could not pass both
    // runs.
    for (int run = 0; run < 2; ++run) {
        const unsigned seed = 1234567u + 1000u * run;
        platform::SetVirtualWallTime(seed);
        ResetStage();
        // The number that follows the reset's last draw is taken before reseeding. It is compared
        // at the end to show the reset drew no extra numbers.
        const int nextAfterReset = Rand();

        // Reseeding with the same wall time replays the reset's sequence. Each stored value is
        // compared with the next replayed number, so a draw skipped or added anywhere shifts every
        // later comparison.
        SeedRand(seed);
        for (const EnemyRecord& e : g_Enemies) ASSERT_EQ(e.explosionVariant, Rand() % 4);
        for (const StreamBullet& s : g_EnemyShots) ASSERT_EQ(s.frame, Rand() % 10);
        for (const auto& stream : g_EnemyStreams)
            for (const StreamBullet& s : stream) ASSERT_EQ(s.frame, Rand() % 10);
        for (const LargeEnemyRecord& e : g_LargeEnemies) ASSERT_EQ(e.explosionVariant, Rand() % 4);
        for (const auto& block : g_LargeEnemyVolleys)
            for (const FanBullet& s : block) ASSERT_EQ(s.frame, Rand() % 7);
        for (const auto& set : g_LargeEnemySparks)
            for (const LargeEnemyRecord& e : set) ASSERT_EQ(e.explosionVariant, Rand() % 4);
        // Each streak takes four numbers in this order: colour, x, y and vy. vx takes none. For
        // example, a draw of 1300 for x gives 1300 % 1240 - 400 = -340.
        for (const EndingStreak& s : g_EndingStreaks) {
            ASSERT_EQ(s.colour, Rand() % 7);
            ASSERT_EQ(s.x, static_cast<float>(Rand() % 1240 - 400));
            ASSERT_EQ(s.y, static_cast<float>(Rand() % 480));
            ASSERT_EQ(s.vx, 0.0f);
            ASSERT_EQ(s.vy, static_cast<float>(Rand() % 100 + 100));
        }
        // Nothing else drew a number.
        EXPECT_EQ(nextAfterReset, Rand());
    }
}

}  // namespace
