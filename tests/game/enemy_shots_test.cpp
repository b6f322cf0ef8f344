// The common enemies' shots: the aimed single shot, the 5-shot stream with its record-0 exit, the
// large enemies' 3-way fans on their 260-frame rhythm, the hit boxes and the draws.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/enemies.h"
#include "game/enemy_shots.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "stages/shot_kit.h"
#include "tests/game/enemies_pixels.h"
#include "tests/harness/harness.h"

namespace {

constexpr float kTwelveDegrees = 0.20943952f;

class EnemyShots : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        g_FrameSeconds = 1.0f / 60.0f;
        g_PlayerAlive = 1;
        g_ClearEnemyShots = 0;
        g_PlayerPos = {400.0f, 500.0f};
        for (StreamBullet& s : g_EnemyShots) Free(s);
        for (auto& group : g_EnemyStreams)
            for (StreamBullet& s : group) Free(s);
        for (auto& block : g_LargeEnemyVolleys)
            for (FanBullet& s : block) Free(s);
    }
    template <class Record>
    static void Free(Record& r) {
        r = {};
        ParkRecord(r);
    }
    // A record standing still at (x, y), so that a move leaves it there.
    template <class Record>
    static void StandAt(Record& r, float x, float y, int active = 1) {
        r.x = x;
        r.y = y;
        r.speed = 0.0f;
        r.active = active;
    }
};

TEST_F(EnemyShots, SingleShotAimsFromTheMuzzleAtTheShipAndWaitsUntilFree) {
    g_Enemies[4] = {};
    g_Enemies[4].x = 390.0f;  // muzzle (415, 250), aim point (415, 515): straight down
    g_Enemies[4].y = 200.0f;
    SeedRand(9);
    const int speed = Rand() % 50 + 130;
    SeedRand(9);
    FireEnemyShot(4);
    const StreamBullet& s = g_EnemyShots[4];
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.x, 415.0f);
    EXPECT_EQ(s.y, 250.0f);
    EXPECT_EQ(s.launchX, 415.0f);
    EXPECT_EQ(s.launchY, 250.0f);
    EXPECT_EQ(s.aimX, 0.0f);
    EXPECT_EQ(s.aimY, 265.0f);
    EXPECT_EQ(s.angle, kHalfPi);
    EXPECT_EQ(s.speed, static_cast<float>(speed));

    g_Enemies[4].x = 100.0f;  // in flight: not fired again
    FireEnemyShot(4);
    EXPECT_EQ(s.x, 415.0f);
    EXPECT_EQ(s.aimX, 0.0f);
}

TEST_F(EnemyShots, StreamStartsItsFreeRecordsTogetherAndRewritesAllSpeeds) {
    g_Enemies[2] = {};
    g_Enemies[2].x = 100.0f;
    g_Enemies[2].y = 100.0f;
    StreamBullet* g = g_EnemyStreams[2];
    StandAt(g[3], 300.0f, 300.0f);  // still in flight
    g[3].angle = 1.0f;
    LaunchEnemyStream(2);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(g[j].speed, 260.0f + 20.0f * static_cast<float>(j)) << j;
        EXPECT_EQ(g[j].active, 1) << j;
        if (j == 3) continue;
        EXPECT_EQ(g[j].x, 125.0f) << j;
        EXPECT_EQ(g[j].y, 125.0f) << j;
        EXPECT_EQ(g[j].aimX, 290.0f) << j;
        EXPECT_EQ(g[j].aimY, 390.0f) << j;
        EXPECT_FLOAT_EQ(g[j].angle, AimAngle(290.0f, 390.0f)) << j;
    }
    EXPECT_EQ(g[3].x, 300.0f);
    EXPECT_EQ(g[3].angle, 1.0f);
}

TEST_F(EnemyShots, SingleShotLeavesTheWholeScreenAndIsParked) {
    struct Case {
        float x, y;
        bool leaves;
    } cases[] = {
        {-30.0f, 100.0f, false}, {-30.5f, 100.0f, true}, {800.0f, 100.0f, false}, {800.5f, 100.0f, true},
        {100.0f, -30.0f, false}, {100.0f, -30.5f, true}, {100.0f, 600.0f, false}, {100.0f, 600.5f, true},
        {700.0f, 300.0f, false},  // outside the playfield, on the screen
    };
    for (const Case& c : cases) {
        StandAt(g_EnemyShots[1], c.x, c.y);
        MoveEnemyShot(1);
        EXPECT_EQ(g_EnemyShots[1].active, c.leaves ? 0 : 1) << c.x << "," << c.y;
        if (c.leaves) {
            EXPECT_EQ(g_EnemyShots[1].y, 2550.0f);
        }
    }
    g_ClearEnemyShots = 1;
    StandAt(g_EnemyShots[1], 100.0f, 100.0f);
    MoveEnemyShot(1);
    EXPECT_EQ(g_EnemyShots[1].active, 0);
    EXPECT_EQ(g_EnemyShots[1].x, -500.0f);
}

TEST_F(EnemyShots, HitBoxesAreInclusiveAndTheShotFliesOn) {
    enum class Mover { Shot, Stream, Volley };
    struct Case {
        Mover mover;
        float dx, dy;  // shot minus ship
        bool hits;
    } cases[] = {
        {Mover::Shot, 10.0f, 20.0f, true},     {Mover::Shot, 30.0f, 30.0f, true},
        {Mover::Shot, 9.5f, 25.0f, false},     {Mover::Shot, 30.5f, 25.0f, false},
        {Mover::Shot, 20.0f, 19.5f, false},    {Mover::Shot, 20.0f, 30.5f, false},
        {Mover::Stream, 10.0f, 10.0f, true},   {Mover::Stream, 30.0f, 30.0f, true},
        {Mover::Stream, 20.0f, 9.5f, false},   {Mover::Stream, 30.5f, 20.0f, false},
        {Mover::Volley, -10.0f, 0.0f, true},   {Mover::Volley, 30.0f, 30.0f, true},
        {Mover::Volley, -10.5f, 10.0f, false}, {Mover::Volley, 10.0f, -0.5f, false},
    };
    g_Enemies[0] = {};  // stream group 0's record 0 stays on the screen: it is the one tested
    for (const Case& c : cases) {
        g_PlayerAlive = 1;
        const float x = g_PlayerPos.x + c.dx, y = g_PlayerPos.y + c.dy;
        switch (c.mover) {
            case Mover::Shot:
                StandAt(g_EnemyShots[0], x, y);
                MoveEnemyShot(0);
                EXPECT_EQ(g_EnemyShots[0].active, 1);
                break;
            case Mover::Stream:
                StandAt(g_EnemyStreams[0][0], x, y);
                MoveEnemyStream(0);
                EXPECT_EQ(g_EnemyStreams[0][0].active, 1);
                break;
            case Mover::Volley:
                StandAt(g_LargeEnemyVolleys[0][0], x, y);
                MoveLargeEnemyVolley(0);
                EXPECT_EQ(g_LargeEnemyVolleys[0][0].active, 1);
                break;
        }
        EXPECT_EQ(g_PlayerAlive, c.hits ? 0 : 1) << static_cast<int>(c.mover) << ": " << c.dx << "," << c.dy;
    }
}

TEST_F(EnemyShots, FreeShotAndStreamRecordsStayInTheHitTestButVolleyRecordsDoNot) {
    const float x = g_PlayerPos.x + 20.0f, y = g_PlayerPos.y + 25.0f;
    StandAt(g_EnemyShots[3], x, y, 0);
    MoveEnemyShot(3);
    EXPECT_EQ(g_PlayerAlive, 0);

    g_PlayerAlive = 1;
    StandAt(g_EnemyStreams[3][0], 300.0f, 300.0f);
    StandAt(g_EnemyStreams[3][4], x, y, 0);  // left with its group, kept where it was
    MoveEnemyStream(3);
    EXPECT_EQ(g_PlayerAlive, 0);

    g_PlayerAlive = 1;
    StandAt(g_LargeEnemyVolleys[1][5], x, y, 0);
    MoveLargeEnemyVolley(1);
    EXPECT_EQ(g_PlayerAlive, 1);

    // With the ship already down nothing is tested, and nothing changes.
    g_PlayerAlive = 0;
    StandAt(g_EnemyShots[3], x, y);
    MoveEnemyShot(3);
    EXPECT_EQ(g_PlayerAlive, 0);
    EXPECT_EQ(g_EnemyShots[3].active, 1);
}

TEST_F(EnemyShots, RecordZeroDecidesWhenTheWholeStreamLeaves) {
    // An enemy just entering at y -80: record 0 starts at y -55 and the group leaves on its
    // first move, each record where it is.
    g_Enemies[5] = {};
    g_Enemies[5].x = 300.0f;
    g_Enemies[5].y = -80.0f;
    LaunchEnemyStream(5);
    MoveEnemyStream(5);
    for (const StreamBullet& s : g_EnemyStreams[5]) {
        EXPECT_EQ(s.active, 0);
        EXPECT_GT(s.y, -55.0f);  // moved, then left where it is
        EXPECT_LT(s.y, 0.0f);
    }
    // Record 0 on the screen keeps the others in flight beyond the edge.
    StreamBullet* g = g_EnemyStreams[6];
    StandAt(g[0], 400.0f, 590.0f);
    for (int j = 1; j < 5; ++j) StandAt(g[j], 400.0f, 700.0f);
    MoveEnemyStream(6);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(g[j].active, 1) << j;
    // Once record 0 is out, all go, even a record still on the screen.
    StandAt(g[0], 400.0f, 601.0f);
    StandAt(g[2], 400.0f, 300.0f);
    MoveEnemyStream(6);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(g[j].active, 0) << j;
    EXPECT_EQ(g[2].y, 300.0f);
    // The clear flag retires a whole group too.
    for (int j = 0; j < 5; ++j) StandAt(g[j], 400.0f, 300.0f);
    g_ClearEnemyShots = 1;
    MoveEnemyStream(6);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(g[j].active, 0) << j;
}

TEST_F(EnemyShots, LargeEnemyFiresFiveThreeWayFansEvery260Frames) {
    g_LargeEnemies[1] = {};
    g_LargeEnemies[1].x = 380.0f;  // muzzle (400, 120), aim point (410, 510)
    g_LargeEnemies[1].y = 100.0f;
    const float aim = AimAngle(10.0f, 390.0f);
    FanBullet* block = g_LargeEnemyVolleys[1];
    for (int tick = 1; tick <= 260; ++tick) {
        TickLargeEnemyVolley(1);
        for (int r = 0; r < 15; ++r) {
            const int fan = r / 3;
            const bool fired = tick >= 40 * (fan + 1) && tick < 260;
            ASSERT_EQ(block[r].active, fired ? 1 : 0) << "tick " << tick << " record " << r;
            if (tick == 40 * (fan + 1)) {
                EXPECT_EQ(block[r].x, 400.0f);
                EXPECT_EQ(block[r].y, 120.0f);
                EXPECT_EQ(block[r].speed, 220.0f);
                EXPECT_NEAR(block[r].angle, aim + kTwelveDegrees * static_cast<float>(r % 3 - 1), 1e-6f) << r;
            }
        }
        if (tick == 259) {
            for (FanBullet& b : g_LargeEnemyVolleys[1]) ParkRecord(b);  // all gone before the next round
        }
    }
    for (const FanBullet& b : g_LargeEnemyVolleys[1]) EXPECT_EQ(b.trigger, 0);

    // A fan whose records are still in flight is skipped for the round.
    StandAt(block[0], 50.0f, 50.0f);
    for (int tick = 1; tick <= 40; ++tick) TickLargeEnemyVolley(1);
    EXPECT_EQ(block[0].x, 50.0f);
    EXPECT_EQ(block[1].x, 400.0f);
    EXPECT_EQ(block[2].x, 400.0f);
}

TEST_F(EnemyShots, FanOffsetAddsBeforeTheHalfTurnForAimsToTheLeft) {
    g_LargeEnemies[0] = {};
    g_LargeEnemies[0].x = 500.0f;  // the ship lies to the left and below
    g_LargeEnemies[0].y = 100.0f;
    for (int r = 6; r < 9; ++r) FireLargeEnemyFan(0, r, 6);
    const float aim = AimAngle(-110.0f, 390.0f);
    EXPECT_GT(aim, kHalfPi);
    for (int r = 6; r < 9; ++r) {
        EXPECT_NEAR(g_LargeEnemyVolleys[0][r].angle, aim + kTwelveDegrees * static_cast<float>(r - 7), 1e-6f);
    }
}

TEST_F(EnemyShots, VolleyRecordsLeaveFortyPixelsPastTheTopAndLeftAndAreParked) {
    struct Case {
        float x, y;
        bool leaves;
    } cases[] = {
        {-40.0f, 100.0f, false}, {-40.5f, 100.0f, true}, {100.0f, -40.0f, false}, {100.0f, -40.5f, true},
        {800.0f, 600.0f, false}, {800.5f, 100.0f, true}, {100.0f, 600.5f, true},
    };
    for (const Case& c : cases) {
        StandAt(g_LargeEnemyVolleys[2][7], c.x, c.y);
        MoveLargeEnemyVolley(2);
        EXPECT_EQ(g_LargeEnemyVolleys[2][7].active, c.leaves ? 0 : 1) << c.x << "," << c.y;
        if (c.leaves) {
            EXPECT_EQ(g_LargeEnemyVolleys[2][7].y, 2550.0f);
        }
    }
    g_ClearEnemyShots = 1;
    StandAt(g_LargeEnemyVolleys[2][7], 100.0f, 100.0f);
    MoveLargeEnemyVolley(2);
    EXPECT_EQ(g_LargeEnemyVolleys[2][7].active, 0);
}

TEST_F(EnemyShots, DrawsPlaceEachStyleAndAnimateTheirCounters) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    using enemy_pixels::DrawnAt;
    // Style 0 and the volleys: the animated bullet; style 1: a fixed 30 x 30 bullet.
    ClearBackBuffer();
    StandAt(g_EnemyShots[0], 50.0f, 50.0f);
    g_EnemyShots[0].frame = 23;
    DrawEnemyShot(0, 0);
    EXPECT_TRUE(DrawnAt(g_ImgVAL16241, 16 * 23, 0, 16, 16, 50, 50));
    EXPECT_EQ(g_EnemyShots[0].frame, 0);

    ClearBackBuffer();
    StandAt(g_EnemyShots[1], 150.0f, 50.0f);
    g_EnemyShots[1].frame = 4;
    DrawEnemyShot(1, 1);
    EXPECT_TRUE(DrawnAt(g_ImgVALL302, 0, 0, 30, 30, 145, 45));
    EXPECT_EQ(g_EnemyShots[1].frame, 4);

    ClearBackBuffer();
    StandAt(g_EnemyStreams[0][1], 50.0f, 150.0f);
    g_EnemyStreams[0][1].frame = 5;
    g_EnemyStreams[0][2].frame = 5;  // free: not drawn, its counter stays
    DrawEnemyStream(0, 0);
    EXPECT_TRUE(DrawnAt(g_ImgVAL16241, 16 * 5, 0, 16, 16, 52, 152));
    EXPECT_EQ(g_EnemyStreams[0][1].frame, 6);
    EXPECT_EQ(g_EnemyStreams[0][2].frame, 5);

    ClearBackBuffer();
    StandAt(g_EnemyStreams[1][0], 150.0f, 150.0f);
    DrawEnemyStream(1, 1);
    EXPECT_TRUE(DrawnAt(g_ImgVALL301, 0, 0, 30, 30, 145, 145));

    ClearBackBuffer();
    StandAt(g_LargeEnemyVolleys[0][0], 250.0f, 250.0f);
    g_LargeEnemyVolleys[0][0].frame = 2;
    g_LargeEnemyVolleys[0][14].frame = 23;  // parked, drawn off screen all the same
    DrawLargeEnemyVolley(0, 1);
    EXPECT_TRUE(DrawnAt(g_ImgVAL16241, 32, 0, 16, 16, 262, 262));
    EXPECT_EQ(g_LargeEnemyVolleys[0][0].frame, 3);
    EXPECT_EQ(g_LargeEnemyVolleys[0][14].frame, 0);

    // A free single shot is not drawn and keeps its counter.
    Free(g_EnemyShots[2]);
    g_EnemyShots[2].frame = 7;
    DrawEnemyShot(2, 0);
    EXPECT_EQ(g_EnemyShots[2].frame, 7);
}

}  // namespace
