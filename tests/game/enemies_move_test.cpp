// The small enemies' spawn, their eleven movement patterns and the exit test.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/enemies.h"
#include "game/play_state.h"

namespace {

class EnemyMove : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        g_FrameSeconds = 0.125f;  // exact steps: 10/s is 1.25 per frame
        g_PlayerPos = {400.0f, 500.0f};
        for (EnemyRecord& e : g_Enemies) e = {};
    }
    // An active enemy of slot 0 at (x, y) with the given speeds and pattern clock.
    static EnemyRecord& Flying(float x, float y, float vx, float vy, float c = 0.0f) {
        EnemyRecord& e = g_Enemies[0];
        e.active = 1;
        e.x = x;
        e.y = y;
        e.vx = vx;
        e.vy = vy;
        e.patternTimer = c;
        return e;
    }
};

TEST_F(EnemyMove, SpawnTakesItsRandomValuesInOrderAndOnlyForAFreeSlot) {
    SeedRand(11);
    const int x = Rand() % 290, variant = Rand() % 4, vy = Rand() % 70 + 70, vx = Rand() % 20 + 20;
    SeedRand(11);
    g_Enemies[3].angle = 2.0f;
    g_Enemies[3].speed = 170.0f;
    SpawnEnemy(3, 80, 300);
    const EnemyRecord& e = g_Enemies[3];
    EXPECT_EQ(e.x, 220.0f + static_cast<float>(x));
    EXPECT_EQ(e.y, -300.0f);
    EXPECT_EQ(e.explosionVariant, variant);
    EXPECT_EQ(e.vy, static_cast<float>(vy));
    EXPECT_EQ(e.vx, static_cast<float>(vx));
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.angle, 0.0f);
    EXPECT_EQ(e.speed, 170.0f);  // only the circle patterns write it

    // Flying or exploding, the slot is not restarted; once parked it is, on the next call.
    const EnemyRecord before = e;
    SpawnEnemy(3, 80, 300);
    EXPECT_EQ(g_Enemies[3].x, before.x);
    g_Enemies[3].hit = 1;
    SpawnEnemy(3, 80, 300);
    EXPECT_EQ(g_Enemies[3].x, before.x);
    EXPECT_EQ(g_Enemies[3].hit, 1);
    g_Enemies[3].active = 0;
    SpawnEnemy(3, 80, 300);
    EXPECT_EQ(g_Enemies[3].active, 1);
    EXPECT_EQ(g_Enemies[3].hit, 0);
    EXPECT_EQ(g_Enemies[3].y, -300.0f);
}

TEST_F(EnemyMove, StraightFallAndSidewaysHoming) {
    EnemyRecord& e = Flying(300.0f, 0.0f, 30.0f, 80.0f);
    MoveEnemy(0, 0, 80, 80);
    EXPECT_EQ(e.x, 300.0f);
    EXPECT_EQ(e.y, 10.0f);

    // Pattern 1: the first step uses the spawn's vx, then it turns towards the ship.
    Flying(300.0f, 0.0f, 24.0f, 80.0f);
    MoveEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.x, 303.0f);
    EXPECT_EQ(e.vx, 50.0f);  // ship at x 400, to the right
    g_PlayerPos.x = 100.0f;
    MoveEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.x, 309.25f);
    EXPECT_EQ(e.vx, -50.0f);
    MoveEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.x, 303.0f);
}

TEST_F(EnemyMove, SwayStandsStillAtTwentyAndPausesBetweenFortyAndFortyOne) {
    struct Case {
        float c;         // clock before the step
        float dx;        // sideways step at vx 8 (1 px per frame)
        float cAfter;
    } cases[] = {
        {0.0f, 1.0f, 1.25f},
        {18.75f, 0.0f, 20.0f},   // exactly 20: right and left in one frame
        {20.0f, -1.0f, 21.25f},
        {38.75f, -1.0f, 40.0f},
        {39.0f, 0.0f, 40.25f},   // past 40, below 41
        {40.0f, 0.0f, 0.0f},     // 41.25: no step, clock back to 0
    };
    for (const Case& c : cases) {
        EnemyRecord& e = Flying(300.0f, 100.0f, 8.0f, 16.0f, c.c);
        MoveEnemy(0, 2, 80, 80);
        EXPECT_EQ(e.x, 300.0f + c.dx) << c.c;
        EXPECT_EQ(e.y, 102.0f) << c.c;
        EXPECT_EQ(e.patternTimer, c.cAfter) << c.c;
    }
}

TEST_F(EnemyMove, ScheduledPatternsSetTheirSpeedsByWindow) {
    struct Case {
        int pattern;
        float c;  // clock before the step
        float vx, vy;
        float dx, dy;              // this step's motion
        float vxAfter, vyAfter, cAfter;
    } cases[] = {
        // S3: fixed fall 120 px/s, the spawn's vx for the first step, then the windows' vx.
        {3, 0.0f, 24.0f, 999.0f, 3.0f, 15.0f, 10.0f, 999.0f, 1.25f},
        {4, 0.0f, 24.0f, 999.0f, -3.0f, 15.0f, 10.0f, 999.0f, 1.25f},
        {3, 19.5f, 12.0f, 0.0f, 1.5f, 15.0f, 12.0f, 0.0f, 20.75f},     // between two windows: unchanged
        {3, 20.0f, 10.0f, 0.0f, 1.25f, 15.0f, 15.0f, 0.0f, 21.25f},
        {3, 378.0f, 160.0f, 0.0f, 20.0f, 15.0f, 180.0f, 0.0f, 379.25f},
        {3, 380.0f, 180.0f, 0.0f, 22.5f, 15.0f, 180.0f, 0.0f, 0.0f},   // 381.25: back to 0
        // S5: clock 5 per frame.
        {5, 0.0f, 24.0f, 80.0f, 3.0f, 10.0f, 0.0f, 220.0f, 5.0f},
        {6, 10.0f, 0.0f, 220.0f, 0.0f, 27.5f, 40.0f, 220.0f, 15.0f},
        {5, 87.0f, 180.0f, 220.0f, 22.5f, 27.5f, 90.0f, 0.0f, 92.0f},
        {5, 197.0f, 90.0f, 0.0f, 11.25f, 0.0f, 90.0f, 0.0f, 0.0f},     // 202: back to 0
        // S7: clock 10 per frame; the dive turns into a climb.
        {7, 0.0f, 24.0f, 80.0f, 3.0f, 10.0f, 0.0f, 320.0f, 10.0f},
        {8, 100.0f, 90.0f, 0.0f, -11.25f, 0.0f, 0.0f, -90.0f, 110.0f},
        {7, 111.0f, 0.0f, -90.0f, 0.0f, -11.25f, -60.0f, -160.0f, 121.0f},
        {7, 250.0f, -240.0f, -220.0f, -30.0f, -27.5f, -240.0f, -220.0f, 260.0f},
        {7, 251.0f, -240.0f, -220.0f, -30.0f, -27.5f, -240.0f, -220.0f, 0.0f},  // 261: back to 0
    };
    for (const Case& c : cases) {
        EnemyRecord& e = Flying(300.0f, 200.0f, c.vx, c.vy, c.c);
        MoveEnemy(0, c.pattern, 80, 80);
        EXPECT_EQ(e.x, 300.0f + c.dx) << c.pattern << " at " << c.c;
        EXPECT_EQ(e.y, 200.0f + c.dy) << c.pattern << " at " << c.c;
        EXPECT_EQ(e.vx, c.vxAfter) << c.pattern << " at " << c.c;
        EXPECT_EQ(e.vy, c.vyAfter) << c.pattern << " at " << c.c;
        EXPECT_EQ(e.patternTimer, c.cAfter) << c.pattern << " at " << c.c;
    }
}

TEST_F(EnemyMove, CirclesAreMirrorTurnsOfAbout162Pixels) {
    g_FrameSeconds = 1.0f / 60.0f;
    const float r = 162.3f;  // 170 px/s at one degree per frame
    for (int pattern : {9, 10}) {
        const float side = pattern == 9 ? -1.0f : 1.0f;  // 9 starts leftward, 10 rightward
        EnemyRecord& e = Flying(400.0f, 200.0f, 0.0f, 0.0f);
        e.angle = 0.0f;
        e.speed = 0.0f;  // as at program start
        MoveEnemy(0, pattern, 80, 80);
        EXPECT_EQ(e.x, 400.0f) << pattern;  // no speed stored yet
        EXPECT_EQ(e.y, 200.0f) << pattern;
        EXPECT_EQ(e.speed, 170.0f) << pattern;
        for (int i = 0; i < 90; ++i) MoveEnemy(0, pattern, 80, 80);
        EXPECT_NEAR(e.x, 400.0f + side * r, 2.0f) << pattern;  // a quarter turn: the far side, going down
        EXPECT_NEAR(e.y, 200.0f + r, 2.0f) << pattern;
        for (int i = 0; i < 90; ++i) MoveEnemy(0, pattern, 80, 80);
        // The first step, skipped without speed, shifts the turn by one step of 2.8 px.
        EXPECT_NEAR(e.x, 400.0f, 3.5f) << pattern;  // half a turn: the bottom
        EXPECT_NEAR(e.y, 200.0f + 2.0f * r, 2.0f) << pattern;
        for (int i = 0; i < 180; ++i) MoveEnemy(0, pattern, 80, 80);
        EXPECT_NEAR(e.x, 400.0f, 3.5f) << pattern;  // a full turn in 360 frames
        EXPECT_NEAR(e.y, 200.0f, 3.5f) << pattern;
    }
}

TEST_F(EnemyMove, CircleAngleWrapsToOneDegree) {
    EnemyRecord& e = Flying(400.0f, 200.0f, 0.0f, 0.0f);
    e.angle = 6.2831855f - 0.017453292f;
    MoveEnemy(0, 9, 80, 80);
    EXPECT_EQ(e.angle, 0.017453292f);
    e.angle = -6.2831855f + 0.017453292f;
    MoveEnemy(0, 10, 80, 80);
    EXPECT_EQ(e.angle, -0.017453292f);
}

TEST_F(EnemyMove, ExitTestUsesTheWholeScreenAndTheGivenSize) {
    struct Case {
        float x, y;
        bool parked;
    } cases[] = {
        {300.0f, -80.0f, false},  // just entered: y + height is 0, not below
        {300.0f, -80.5f, true},
        {-80.0f, 100.0f, false},
        {-80.5f, 100.0f, true},
        {800.0f, 100.0f, false},  // outside the playfield, still on the screen
        {800.5f, 100.0f, true},
        {300.0f, 680.0f, false},  // height + H
        {300.0f, 680.5f, true},
    };
    g_FrameSeconds = 0.0f;
    for (const Case& c : cases) {
        EnemyRecord& e = Flying(c.x, c.y, 0.0f, 0.0f);
        e.hit = 1;
        MoveEnemy(0, 0, 80, 80);
        EXPECT_EQ(e.active, c.parked ? 0 : 1) << c.x << "," << c.y;
        if (c.parked) {
            EXPECT_EQ(e.x, -500.0f);
            EXPECT_EQ(e.y, 2550.0f);
            EXPECT_EQ(e.hit, 1);  // the explosion plays on where it is parked
        }
    }
    // A parked, free record stays parked and is not moved.
    g_FrameSeconds = 0.125f;
    EnemyRecord& e = g_Enemies[0];
    e = {};
    e.x = -500.0f;
    e.y = 2550.0f;
    e.vy = 100.0f;
    MoveEnemy(0, 0, 80, 80);
    EXPECT_EQ(e.y, 2550.0f);
    EXPECT_EQ(e.active, 0);
}

}  // namespace
