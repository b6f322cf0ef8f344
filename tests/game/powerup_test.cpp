// The power-up item (drop, fall, pickup and what it switches on) and the special beam's cycle,
// pictures and strikes, run headless on the generated data.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "platform/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

using namespace test_pixels;

class PowerUp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
        ResetWorld();
    }
    static void ResetWorld() {
        g_FrameSeconds = 0.1f;
        g_AttackMode = 1;
        g_SecondPassMode = 0;
        g_Score = 0;
        g_PowerLevel = 5;
        g_PlayerPos = {150, 400};
        g_PowerUpItem = {-500, 2550, 0, 0, 0, 0, 0, 0};
        for (EnemyRecord& e : g_Enemies) {
            e = {};
            e.x = -500;
            e.y = 2550;
        }
        for (CoinRecord& c : g_EnemyCoins) {
            c = {};
            c.x = -500;
            c.y = 2550;
        }
        for (BeamSegment& s : g_BeamSegments) s = {-500, 500, 0};
        g_BeamCycle = 0;
        ClearBackBuffer();
    }
};

TEST_F(PowerUp, DropTakesTwoRandomNumbersAndOnlyWhenNoneFalls) {
    g_Profile = kProfileFs800;  // L 220
    SeedRand(11);
    const int first = Rand();
    const int second = Rand();
    const int third = Rand();
    SeedRand(11);
    g_PowerUpItem = {-500, 2550, 0, 0, 1, 1, 1, 2};
    DropPowerUpItem();
    EXPECT_EQ(g_PowerUpItem.x, static_cast<float>(210 + first % 320));
    EXPECT_EQ(g_PowerUpItem.y, -60.0f);
    EXPECT_EQ(g_PowerUpItem.fallSpeed, static_cast<float>(second % 130 + 100));
    EXPECT_EQ(g_PowerUpItem.falling, 1);
    EXPECT_EQ(g_PowerUpItem.collected, 0);
    EXPECT_EQ(g_PowerUpItem.dropCount, 3);
    EXPECT_EQ(g_PowerUpItem.optionA, 1);

    // Called on every frame of a drop window: nothing while one falls, no random number spent.
    g_PowerUpItem.y = 100;
    DropPowerUpItem();
    EXPECT_EQ(g_PowerUpItem.y, 100.0f);
    EXPECT_EQ(g_PowerUpItem.dropCount, 3);
    EXPECT_EQ(Rand(), third);
}

TEST_F(PowerUp, FallsAndIsRetiredBelowTheScreen) {
    g_PowerUpItem = {40, 590, 100, 1, 0, 0, 0, 1};
    MovePowerUpItem();
    EXPECT_FLOAT_EQ(g_PowerUpItem.y, 600.0f);  // at H it still falls
    EXPECT_EQ(g_PowerUpItem.falling, 1);
    MovePowerUpItem();
    EXPECT_EQ(g_PowerUpItem.falling, 0);
    EXPECT_EQ(g_PowerUpItem.x, -500.0f);
    EXPECT_EQ(g_PowerUpItem.y, 2550.0f);

    // Only a falling item moves.
    g_PowerUpItem = {40, 300, 100, 0, 0, 0, 0, 1};
    MovePowerUpItem();
    EXPECT_EQ(g_PowerUpItem.y, 300.0f);
}

TEST_F(PowerUp, AnItemThatFallsOutChangesNothingButTheDropCount) {
    DropPowerUpItem();
    for (int f = 0; f < 100 && g_PowerUpItem.falling; ++f) {
        UpdatePowerUpItem();
        MovePowerUpItem();
    }
    EXPECT_EQ(g_PowerUpItem.falling, 0);
    EXPECT_EQ(g_PowerUpItem.dropCount, 1);
    EXPECT_EQ(g_PowerUpItem.optionA, 0);
    EXPECT_EQ(g_PowerUpItem.optionB, 0);
    EXPECT_EQ(g_PowerLevel, 5);
}

TEST_F(PowerUp, ACollectedItemRaisesThePowerByTheDropCount) {
    const struct {
        int dropCount;
        int powerRise;
        int dropCountAfter;
    } cases[] = {{0, 2, 1}, {1, 1, 1}, {2, 1, 2}, {3, 2, 3}, {7, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropCount);
        g_PowerLevel = 5;
        g_PowerUpItem = {100, 200, 150, 1, 1, 0, 0, c.dropCount};
        ClearBackBuffer();
        UpdatePowerUpItem();
        EXPECT_EQ(g_PowerLevel, 5 + c.powerRise);
        EXPECT_EQ(g_PowerUpItem.dropCount, c.dropCountAfter);
        EXPECT_EQ(g_PowerUpItem.optionA, 1);
        EXPECT_EQ(g_PowerUpItem.optionB, 1);
        EXPECT_EQ(g_PowerUpItem.falling, 0);
        EXPECT_EQ(g_PowerUpItem.collected, 0);
        EXPECT_EQ(g_PowerUpItem.x, -500.0f);
        EXPECT_EQ(g_PowerUpItem.y, 2550.0f);
        EXPECT_TRUE(IsBlack(100, 200, 60, 60));  // nothing drawn
    }
}

TEST_F(PowerUp, AnItemNotCollectedIsDrawn) {
    g_PowerUpItem = {100.9f, 200.5f, 150, 1, 0, 0, 0, 1};
    UpdatePowerUpItem();
    EXPECT_TRUE(ShowsBlock(100, 200, g_ImgSPOWER1, 0, 0, 60, 60));
}

TEST_F(PowerUp, ADropWindowPickupSwitchesTheOptionsOnAndANewItemFollows) {
    // The stage's order: drop (every frame of the window), apply or draw, fall; the collision
    // pass at the end of the frame.
    SeedRand(3);
    int frames = 0;
    while (g_PowerUpItem.optionA == 0 && frames < 200) {
        DropPowerUpItem();
        UpdatePowerUpItem();
        MovePowerUpItem();
        // The ship waits under the item's lane.
        g_PlayerPos = {g_PowerUpItem.falling ? g_PowerUpItem.x : 150, 400};
        RunCollisions();
        ++frames;
    }
    EXPECT_EQ(g_PowerUpItem.optionA, 1);
    EXPECT_EQ(g_PowerUpItem.optionB, 1);
    EXPECT_EQ(g_Score, 2555);
    EXPECT_EQ(g_PowerLevel, 6);  // the first drop since the last death
    EXPECT_EQ(g_PowerUpItem.falling, 0);
    DropPowerUpItem();
    EXPECT_EQ(g_PowerUpItem.falling, 1);
    EXPECT_EQ(g_PowerUpItem.dropCount, 2);
}

// -------------------------------------------------------------------------------------------
// The special beam. Ship at (150, 400): the left column stands at (60, 230), the right at
// (180, 230); a column strikes enemies at x 40 to 120 and y -76 to +4 from its position.

class SpecialBeam : public PowerUp {
protected:
    void SetUp() override {
        PowerUp::SetUp();
        ArmBeam();
    }
    static void ArmBeam() {
        g_PowerUpItem.optionA = 1;
        g_PowerUpItem.optionB = 1;
        for (BeamSegment& s : g_BeamSegments) s.on = 1;
    }
    // Runs the beam's step n.
    static void Step(int n) {
        g_BeamCycle = n - 1;
        UpdateSpecialBeam();
    }
};

TEST_F(SpecialBeam, StrikesOnlyOnItsFourStepsSixteenTimesOver) {
    const struct {
        int step;
        bool strikes;
    } steps[] = {{1, false},  {14, false}, {15, true},  {16, true},  {17, false}, {41, false},
                 {54, false}, {55, true},  {56, true},  {57, false}, {80, false}, {81, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        g_Score = 0;
        g_Enemies[3].hit = 0;
        g_Enemies[3].x = 100;  // in the left column's box
        g_Enemies[3].y = 200;
        Step(s.step);
        EXPECT_EQ(g_Enemies[3].hit, s.strikes ? 1 : 0);
        EXPECT_EQ(g_Score, s.strikes ? 16 * 500 : 0);
    }
}

TEST_F(SpecialBeam, StrikeBoxBounds) {
    const struct {
        float x, y;
        int skip;
        bool hit;
    } cases[] = {
        {100, 154, 0, true},  {180, 234, 0, true},  {99, 200, 0, false}, {181.9f, 200, 0, false},
        {100, 153, 0, false}, {100, 235, 0, false}, {220, 154, 0, true},  // the right column's box
        {300, 234, 0, true},  {200, 200, 0, false}, {100, 200, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " skip " << c.skip);
        ResetWorld();
        ArmBeam();
        g_Enemies[20].x = c.x;
        g_Enemies[20].y = c.y;
        g_Enemies[20].skip = c.skip;
        Step(15);
        EXPECT_EQ(g_Enemies[20].hit, c.hit ? 1 : 0);
        EXPECT_EQ(g_Score, c.hit ? 8000 : 0);
    }
    // Two enemies in the boxes both score.
    ResetWorld();
    ArmBeam();
    g_Enemies[0].x = 120;
    g_Enemies[0].y = 200;
    g_Enemies[1].x = 250;
    g_Enemies[1].y = 180;
    Step(56);
    EXPECT_EQ(g_Score, 16000);
}

TEST_F(SpecialBeam, EnemiesAboveTheTopAreSpared) {
    g_PlayerPos = {150, 160};  // columns at y -10: the box reaches from -86 to -6
    g_Enemies[5].x = 100;
    g_Enemies[5].y = -10;
    g_Enemies[6].x = 100;
    g_Enemies[6].y = -11;
    Step(16);
    EXPECT_EQ(g_Enemies[5].hit, 1);
    EXPECT_EQ(g_Enemies[6].hit, 0);
    EXPECT_EQ(g_Score, 8000);
}

TEST_F(SpecialBeam, SegmentsNeverSwitchedOnStrikeNothing) {
    for (BeamSegment& s : g_BeamSegments) s.on = 0;
    g_Enemies[3].x = 100;
    g_Enemies[3].y = 200;
    Step(15);
    EXPECT_EQ(g_Enemies[3].hit, 0);
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_BeamSegments[0].x, -500);
}

TEST_F(SpecialBeam, TheCycleRunsOnlyWithOptionAAndWrapsAfterEightyOneSteps) {
    g_PowerUpItem.optionA = 0;
    g_BeamCycle = 30;
    UpdateSpecialBeam();
    EXPECT_EQ(g_BeamCycle, 30);
    EXPECT_EQ(g_BeamSegments[0].x, -500);  // nor does it follow the ship
    EXPECT_TRUE(IsBlack(0, 0, 360, 600));

    g_PowerUpItem.optionA = 1;
    g_BeamCycle = 79;
    UpdateSpecialBeam();
    EXPECT_EQ(g_BeamCycle, 80);
    UpdateSpecialBeam();
    EXPECT_EQ(g_BeamCycle, 0);
    UpdateSpecialBeam();
    EXPECT_EQ(g_BeamCycle, 1);
    EXPECT_EQ(g_BeamSegments[0].x, 60);
    EXPECT_EQ(g_BeamSegments[0].y, 230);
    EXPECT_EQ(g_BeamSegments[31].x, 180);
    EXPECT_EQ(g_BeamSegments[31].y, 230);
}

TEST_F(SpecialBeam, ColumnsTakeTurnsThroughTheSixteenFrames) {
    // The columns are checked beside the panel at (150, 240)-(210, 290), which both overlap.
    const struct {
        int step;
        const int* leftImage;   // left half at (60, 230)
        const int* rightImage;  // right half at (180, 230)
    } cases[] = {
        {1, &g_ImgMYRCL51G, nullptr},  {2, &g_ImgMYRCL52G, nullptr}, {16, &g_ImgMYRCL66G, nullptr},
        {17, nullptr, nullptr},        {41, nullptr, &g_ImgMYRCL51G}, {56, nullptr, &g_ImgMYRCL66G},
        {57, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ClearBackBuffer();
        Step(c.step);
        // Each half of the panel where no column covers it.
        if (!c.leftImage) {
            EXPECT_TRUE(ShowsBlock(150, 240, g_ImgRPANEL3R, 0, 0, 30, 50));
        }
        if (!c.rightImage) {
            EXPECT_TRUE(ShowsBlock(180, 240, g_ImgRPANEL3R, 30, 0, 30, 50));
        }
        if (c.leftImage) {
            EXPECT_TRUE(ShowsBlock(60, 230, *c.leftImage, 0, 0, 90, 280));
        } else {
            EXPECT_TRUE(IsBlack(60, 230, 90, 280));
        }
        if (c.rightImage) {
            EXPECT_TRUE(ShowsBlock(210, 230, *c.rightImage, 150, 0, 90, 280));
        } else {
            EXPECT_TRUE(IsBlack(210, 230, 90, 280));
        }
    }
}

TEST_F(SpecialBeam, WithoutATwinVolleyOnlyThePanelShows) {
    // Option A carried into a new stage: the segments are still off.
    for (BeamSegment& s : g_BeamSegments) s.on = 0;
    Step(1);
    EXPECT_TRUE(ShowsBlock(150, 240, g_ImgRPANEL3R, 0, 0, 60, 50));
    EXPECT_TRUE(IsBlack(0, 290, 360, 310));
    EXPECT_TRUE(IsBlack(0, 0, 360, 240));
}

}  // namespace
