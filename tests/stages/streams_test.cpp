// Aimed streams: the group launch, the aim with its offset, the graded speeds, the retire on
// record 0, the hit box and the swerving pools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/display.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "platform/graphics.h"
#include "stages/bosses.h"
#include "stages/streams.h"
#include "tests/harness/harness.h"
#include "tests/stages/pool_test_world.h"

namespace {

// Turns the offsets given in multiples of pi in the case tables into radians.
constexpr double kPi = 3.141592653589793;

// Each test starts from the shared pool test world with the stream pools reset, so no record is
// active when the test begins.
class Streams : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpPoolTestWorld({&kProfileWin600, 7, {150.0f, 500.0f}, 1.0f / 60.0f, kTestBoss1, kTestBoss2, kTestBoss3});
        ResetStreamPools();
    }

    // Looks up the pool's descriptor and records a failure, labelled with the pool's name, when
    // there is none.
    static const AimedStreamPool& Pool(BossPool pool) {
        const AimedStreamPool* p = FindAimedStreamPool(pool);
        EXPECT_NE(p, nullptr) << BossPoolName(pool);
        return *p;
    }

    static void Move(const AimedStreamPool& p) {
        if (p.mover == StreamMover::Straight)
            MoveAimedStream(p);
        else
            MoveSwervingStream(p);
    }
};

// Checks three things: a descriptor exists for exactly the stream-family pools, each pool owns a
// record count fixed by its kind, and those counts add up to the whole record array.
TEST_F(Streams, EveryStreamPoolHasItsOwnRecords) {
    int records = 0;
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        const AimedStreamPool* p = FindAimedStreamPool(pool);
        // Comparing two booleans asserts both directions: stream pools must have a descriptor and
        // no other family may have one.
        ASSERT_EQ(p != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Stream) << BossPoolName(pool);
        if (!p) continue;
        EXPECT_EQ(p->pool, pool);
        // Only the two eight-record stage 3 pools swerve; every other stream pool is five
        // straight-moving records.
        const bool swerving = pool == BossPool::SpawnStage3FastStreamL100x8 ||
                              pool == BossPool::SpawnStage3FastStreamR100x8;
        EXPECT_EQ(p->count, swerving ? 8 : 5) << BossPoolName(pool);
        EXPECT_EQ(p->mover != StreamMover::Straight, swerving) << BossPoolName(pool);
        records += p->count;
    }
    EXPECT_EQ(records, kStreamBulletCount);

    // Launching one pool touches no other.
    StreamBullet before[kStreamBulletCount];
    // A byte snapshot of the whole array lets the loop below detect any write outside the launched
    // pool.
    std::memcpy(before, g_StreamBullets, sizeof before);
    const AimedStreamPool& p = Pool(BossPool::SpawnStage2StreamLM18);
    LaunchAimedStream(p);
    const std::span<StreamBullet> own = StreamPoolRecords(p);
    for (int i = 0; i < kStreamBulletCount; ++i) {
        // A record counts as the pool's own when its address lies inside the pool's span. The
        // check then demands that every own record changed and no other did.
        const bool mine = &g_StreamBullets[i] >= own.data() && &g_StreamBullets[i] < own.data() + own.size();
        EXPECT_EQ(std::memcmp(&before[i], &g_StreamBullets[i], sizeof(StreamBullet)) != 0, mine) << i;
    }
}

// For each pool, the launch puts every record at the muzzle, which is the boss position plus (a,
// b). The angle is the aim at the offset ship plus offsetInPi·π, and record j gets speeds[j].
TEST_F(Streams, TheGroupLeavesOneMuzzleAlongTheAimPlusTheOffsetAtGradedSpeeds) {
    struct Case {
        BossPool pool;
        const BossRecord* boss;
        float a, b, aim;
        double offsetInPi;
        // Sized for the eight-record swerving pool; five-record cases leave the tail zero and
        // never read it.
        float speeds[8];
    } cases[] = {
        {BossPool::SpawnStage1FastStreamL100, &g_Stage1Boss, 105, 100, 15, 0.0, {260, 280, 300, 320, 340}},
        {BossPool::SpawnStage1FastStreamL0, &g_Stage1Boss, 85, 100, 9, 0.0, {260, 280, 300, 320, 340}},
        {BossPool::SpawnStage1FastStreamLM18, &g_Stage1Boss, 85, 100, 9, -0.1, {260, 280, 300, 320, 340}},
        {BossPool::SpawnStage1FastStreamRP18, &g_Stage1Boss, 325, 100, 15, 0.1, {260, 280, 300, 320, 340}},
        {BossPool::SpawnStage2StreamRM54, &g_Stage2Boss, 355, 100, 15, -0.3, {170, 200, 230, 250, 270}},
        {BossPool::SpawnStage2StreamLP36, &g_Stage2Boss, 115, 100, 15, 0.2, {170, 200, 230, 250, 270}},
        {BossPool::SpawnStage3FastStreamR130, &g_Stage3Boss, 335, 140, 15, 0.0, {260, 280, 300, 320, 340}},
        {BossPool::SpawnStage3StreamLM60, &g_Stage3Boss, 85, 100, 15, -1.0 / 3.0, {170, 200, 230, 250, 270}},
        {BossPool::SpawnStage3FastStreamR100x8,
         &g_Stage3Boss,
         305,
         100,
         15,
         0.0,
         {260, 280, 300, 320, 340, 360, 380, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BossPoolName(c.pool));
        const AimedStreamPool& p = Pool(c.pool);
        LaunchAimedStream(p);
        const float mx = c.boss->x + c.a, my = c.boss->y + c.b;
        // The aim point is the ship moved by `aim` on both axes, 15 or 9 px depending on the pool.
        // aimX and aimY store this vector unnormalised.
        const float dx = g_PlayerPos.x + c.aim - mx, dy = g_PlayerPos.y + c.aim - my;
        const double aimed = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
        int j = 0;
        for (const StreamBullet& r : StreamPoolRecords(p)) {
            EXPECT_EQ(r.active, 1);
            EXPECT_FLOAT_EQ(r.x, mx);
            EXPECT_FLOAT_EQ(r.y, my);
            EXPECT_FLOAT_EQ(r.launchX, mx);
            EXPECT_FLOAT_EQ(r.launchY, my);
            EXPECT_FLOAT_EQ(r.aimX, dx);
            EXPECT_FLOAT_EQ(r.aimY, dy);
            EXPECT_FLOAT_EQ(r.speed, c.speeds[j]) << j;
            // std::remainder folds the difference into [-π, π], so an angle stored as 3π/2 still
            // matches an atan2 result of -π/2. An offset of -0.1 shifts the aim by about -0.314
            // rad.
            EXPECT_NEAR(std::remainder(r.angle - aimed - c.offsetInPi * kPi, 2 * kPi), 0.0, 1e-5);
            ++j;
        }
    }
}

// A launcher that finds its group active must leave every byte alone, even after the ship and boss
// have moved.
TEST_F(Streams, ALauncherCalledWhileTheGroupFliesChangesNothing) {
    const AimedStreamPool& p = Pool(BossPool::SpawnStage3StreamL0);
    LaunchAimedStream(p);
    for (int i = 0; i < 10; ++i) MoveAimedStream(p);
    // The group is copied after ten moves, so the records hold flight state rather than fresh
    // launch values.
    std::vector<StreamBullet> flying(StreamPoolRecords(p).begin(), StreamPoolRecords(p).end());
    g_PlayerPos = {10.0f, 20.0f};
    g_Stage3Boss.x = 100.0f;
    LaunchAimedStream(p);
    EXPECT_EQ(std::memcmp(flying.data(), StreamPoolRecords(p).data(), flying.size() * sizeof(StreamBullet)), 0);
}

TEST_F(Streams, AWindowFiresOnceAndAgainOnlyAfterRecord0HasLeft) {
    const AimedStreamPool& p = Pool(BossPool::SpawnStage2StreamL0);
    std::span<StreamBullet> group = StreamPoolRecords(p);
    std::vector<int> launches;
    bool record0LeftLastFrame = false;
    for (int frame = 0; frame < 300; ++frame) {
        // `free` is sampled before the launcher runs, so a frame counts as a launch only when that
        // call switched record 0 on.
        const bool free = group[0].active == 0;
        LaunchAimedStream(p);
        if (free && group[0].active) {
            launches.push_back(frame);
            EXPECT_TRUE(frame == 0 || record0LeftLastFrame) << frame;
        }
        MoveAimedStream(p);
        // On Win600, a y past 600 is beyond the exit bound, so the move that just ran has retired
        // the group. The next frame's launcher may then fire.
        record0LeftLastFrame = group[0].y > 600.0f;
        // The group is retired together, on record 0.
        for (const StreamBullet& r : group) EXPECT_EQ(r.active, group[0].active) << frame;
    }
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0], 0);
    // Record 0 flies 170 px/s from y 120 to past 600 at the ship's angle.
    EXPECT_GT(launches[1], 160);
    // At 170 px/s and 1/60 s a move, record 0 covers about 2.83 px a frame. A straight 480 px drop
    // takes about 170 frames and a slanted path takes longer, which gives the 160..200 window.
    EXPECT_LT(launches[1], 200);
}

TEST_F(Streams, AimStraightAboveOrBelowTheMuzzle) {
    // The muzzle of SpawnStage3StreamLP90 is at boss x + 85: with the ship 15 px left of it the
    // aim is vertical.
    struct Case {
        BossPool pool;
        float muzzleX;
        float shipY;
        double angleInPi;
    } cases[] = {
        {BossPool::SpawnStage3StreamL0, 55.0f, 500.0f, 0.5},     // below: straight down
        {BossPool::SpawnStage3StreamL0, 55.0f, 90.0f, 1.5},      // level (aimY 0): straight up
        {BossPool::SpawnStage3StreamL0, 55.0f, -100.0f, 1.5},    // above
        {BossPool::SpawnStage3StreamLP90, 55.0f, 500.0f, 1.0},   // turned away: flies left
        {BossPool::SpawnStage3StreamRM90, 295.0f, 500.0f, 0.0},  // flies right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BossPoolName(c.pool));
        ResetStreamPools();
        // Placing the ship 15 px left of the muzzle cancels the +15 aim offset, so aimX is exactly
        // zero, as asserted below. The sign of aimY alone then picks the angle.
        g_PlayerPos = {c.muzzleX - 15.0f, c.shipY};
        const AimedStreamPool& p = Pool(c.pool);
        LaunchAimedStream(p);
        StreamBullet& r0 = StreamPoolRecords(p)[0];
        ASSERT_EQ(r0.aimX, 0.0f);
        // With aimX zero, a positive aimY gives π/2 and zero or negative gives 3π/2. The pool's
        // offset then turns π/2 into π or into 0.
        EXPECT_NEAR(r0.angle, c.angleInPi * kPi, 1e-5);
        const float x0 = r0.x, y0 = r0.y;
        MoveAimedStream(p);
        // One move advances record 0 by its speed times the frame time: 170 × 1/60 ≈ 2.833 px.
        const double step = 170.0 / 60.0;
        EXPECT_NEAR(r0.x - x0, std::cos(c.angleInPi * kPi) * step, 1e-3);
        EXPECT_NEAR(r0.y - y0, std::sin(c.angleInPi * kPi) * step, 1e-3);
    }
}

// Only record 0's position is tested against the bounds. On Win600 it stays inside for x in [-30,
// 360] and y in [-30, 600], both ends included, and other profiles use their own width and height.
TEST_F(Streams, Record0DecidesTheExitOfTheWholeGroupAtTheScreenBounds) {
    struct Case {
        const DisplayProfile* profile;
        float x, y;
        bool leaves;
    } cases[] = {
        {&kProfileWin600, 360.0f, 100.0f, false}, {&kProfileWin600, 360.5f, 100.0f, true},
        {&kProfileWin600, 100.0f, 600.0f, false}, {&kProfileWin600, 100.0f, 600.5f, true},
        {&kProfileWin600, -30.0f, 100.0f, false}, {&kProfileWin600, -30.5f, 100.0f, true},
        {&kProfileWin600, 100.0f, -30.0f, false}, {&kProfileWin600, 100.0f, -30.5f, true},
        {&kProfileWin480, 100.0f, 480.5f, true},  {&kProfileFs640, 600.0f, 470.0f, false},
        {&kProfileFs640, 640.5f, 100.0f, true},   {&kProfileFs640, 100.0f, 480.5f, true},
        {&kProfileFs800, 700.0f, 590.0f, false},  // outside the playfield, on the screen
    };
    const AimedStreamPool& p = Pool(BossPool::SpawnStage1FastStreamR0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile->name << " " << c.x << "," << c.y);
        g_Profile = *c.profile;
        std::span<StreamBullet> group = StreamPoolRecords(p);
        for (StreamBullet& r : group) {
            r.active = 1;
            r.speed = 0.0f;  // stays where it is put
            r.x = 150.0f;
            r.y = 150.0f;
        }
        // Only record 0 is moved to the case position; the others stay well inside at (150, 150),
        // so any retirement comes from record 0.
        group[0].x = c.x;
        group[0].y = c.y;
        MoveAimedStream(p);
        // The whole group shares record 0's outcome, whether it leaves or stays.
        for (const StreamBullet& r : group) EXPECT_EQ(r.active, c.leaves ? 0 : 1);
        // Retired where they stand, not parked.
        EXPECT_EQ(group[0].x, c.x);
        EXPECT_EQ(group[1].x, 150.0f);
    }
}

TEST_F(Streams, AGroupLaunchedOffTheScreenIsRetiredAtOnceAndLaunchedAgain) {
    g_Stage1Boss.y = -200.0f;  // muzzle at y -100, 70 px above the exit bound
    g_PlayerPos.y = -400.0f;   // aiming further up
    const AimedStreamPool& p = Pool(BossPool::SpawnStage1FastStreamL100);
    std::span<StreamBullet> group = StreamPoolRecords(p);
    LaunchAimedStream(p);
    MoveAimedStream(p);
    // Record 0 is already above the -30 bound, so the first move retires the whole group.
    for (const StreamBullet& r : group) EXPECT_EQ(r.active, 0);
    const float y = group[0].y;
    // With record 0 free, the next launcher call fires at once and puts record 0 back at the
    // muzzle's y of -100.
    LaunchAimedStream(p);
    EXPECT_EQ(group[0].active, 1);
    EXPECT_FLOAT_EQ(group[0].y, -100.0f);
    // The stored y is above -100 because the move carried the record further up before retiring
    // it.
    EXPECT_LT(y, -100.0f);
}

// Relative to the ship, the box covers dx 0..30 and dy 10..30 with every bound included. The box
// is tested whether or not a record is active, and a hit only clears g_PlayerAlive.
TEST_F(Streams, TheHitBoxAndItsBoundsActiveOrNot) {
    struct Case {
        float dx, dy;
        int active;
        bool hits;
    } cases[] = {
        {0, 10, 1, true},   {30, 30, 1, true},  {15, 20, 0, true},  // an inactive record hits too
        {30, 9, 1, false},  {-1, 20, 1, false}, {31, 20, 1, false}, {15, 31, 1, false},
        {15, 9.5f, 1, false},
    };
    const AimedStreamPool& p = Pool(BossPool::SpawnStage2StreamR0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " active " << c.active);
        // Re-armed per case, since a hit in an earlier case leaves it at 0.
        g_PlayerAlive = 1;
        std::span<StreamBullet> group = StreamPoolRecords(p);
        // Zero speed keeps every record exactly where the test puts it during the move.
        for (StreamBullet& r : group) {
            r.active = 0;
            r.speed = 0.0f;
            r.x = ParkPosition.x;
            r.y = ParkPosition.y;
        }
        // Record 0 on the screen, so nothing is retired; record 2 is the one tested.
        group[0] = {0, 10.0f, 10.0f, 0, 0, 0, 0, 0, 0, 0, 1};
        group[2].active = c.active;
        group[2].x = g_PlayerPos.x + c.dx;
        group[2].y = g_PlayerPos.y + c.dy;
        MoveAimedStream(p);
        EXPECT_EQ(g_PlayerAlive, c.hits ? 0 : 1);
        EXPECT_EQ(group[2].active, c.active);  // a hit changes nothing
        // The move keeps a record's x as placed, because its speed is zero and a hit does not
        // alter the record.
        EXPECT_FLOAT_EQ(group[2].x, g_PlayerPos.x + c.dx);
    }
}

// With the aim straight down, each swerving record drifts sideways for 69 moves while falling.
// From the 70th move on it only falls, and all records stay on one line through the launch point.
TEST_F(Streams, SwervingStreamsDriftSidewaysFor69FramesOnOneLine) {
    g_Profile = kProfileFs800;  // room for the drift on either side
    g_Stage3Boss.x = 200.0f;
    for (BossPool pool : {BossPool::SpawnStage3FastStreamL100x8, BossPool::SpawnStage3FastStreamR100x8}) {
        SCOPED_TRACE(BossPoolName(pool));
        ResetStreamPools();
        const AimedStreamPool& p = Pool(pool);
        g_PlayerPos.x = g_Stage3Boss.x + p.a - 15.0f;  // aimed straight down
        std::span<StreamBullet> group = StreamPoolRecords(p);
        for (StreamBullet& r : group) r.swerve = 300.0f;  // the reset keeps it, the launch clears it
        LaunchAimedStream(p);
        for (const StreamBullet& r : group) EXPECT_EQ(r.swerve, 0.0f);
        const float launchX = group[0].x;
        // The drift is measured along the pool's swerve direction: -1 for SwerveLeft, +1
        // otherwise.
        const float side = p.mover == StreamMover::SwerveLeft ? -1.0f : 1.0f;
        for (int pass = 1; pass <= 69; ++pass) MoveSwervingStream(p);
        const float after69 = group[7].x;
        // The sideways drift is half the record's speed times the elapsed time. Record 7 drifts
        // 400 × 69/60 / 2 = 230 px and record 0 drifts 260 × 69/60 / 2 = 149.5 px.
        EXPECT_NEAR((group[7].x - launchX) * side, 400.0f * 69 / 60 / 2, 0.1f);
        EXPECT_NEAR((group[0].x - launchX) * side, 260.0f * 69 / 60 / 2, 0.1f);
        // The fall is speed × time × 1.1, so record 7 falls 400 × 1.15 × 1.1 = 506 px in 69 moves.
        EXPECT_NEAR(group[7].y - group[7].launchY, 400.0f * 69 / 60 * 1.1f, 0.1f);
        MoveSwervingStream(p);
        // The 70th pass sets swerve to 300 and leaves x where the 69th pass put it.
        EXPECT_EQ(group[7].swerve, 300.0f);
        EXPECT_NEAR(group[7].x, after69, 1e-3f);  // straight down from the 70th pass on
        // Still one straight line through the launch point.
        const float slope = (group[7].x - launchX) / (group[7].y - group[7].launchY);
        for (const StreamBullet& r : group) EXPECT_NEAR((r.x - launchX) / (r.y - r.launchY), slope, 1e-3f);
    }
}

TEST_F(Streams, TheResetParksEveryRecordAndKeepsTheSwerve) {
    // Every field, active included, is filled with non-default values, so the checks below show
    // what the reset rewrites and what it leaves.
    for (StreamBullet& r : g_StreamBullets) {
        r = {99, 1, 2, 3, 4, 5, 6, 7, 8, 123.0f, 1};
    }
    // A fixed seed makes the random frames repeatable. sawHighFrame shows they reach beyond 6
    // rather than clustering low.
    SeedRand(11);
    ResetStreamPools();
    bool sawHighFrame = false;
    for (const StreamBullet& r : g_StreamBullets) {
        EXPECT_GE(r.frame, 0);
        EXPECT_LE(r.frame, 9);
        sawHighFrame |= r.frame > 6;
        // Every record is parked at the same fixed position with zero speed, aim and launch point;
        // only swerve survives.
        EXPECT_EQ(r.x, -500.0f);
        EXPECT_EQ(r.y, 2550.0f);
        EXPECT_EQ(r.angle, -0.05235988f);
        EXPECT_EQ(r.speed, 0.0f);
        EXPECT_EQ(r.aimX + r.aimY + r.launchX + r.launchY, 0.0f);
        EXPECT_EQ(r.swerve, 123.0f);
        EXPECT_EQ(r.active, 0);
    }
    EXPECT_TRUE(sawHighFrame);
}

TEST_F(Streams, TheStageCallsLaunchMoveAndDrawFrame0OfThePoolsPicture) {
    // This test needs a real headless display, because it reads back the pixels the stage draws.
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    g_FrameSeconds = 1.0f / 60.0f;
    g_PlayerPos = {150.0f, 500.0f};
    g_Stage2Boss.x = -70.0f;
    g_Stage2Boss.y = 20.0f;
    // One solid colour per picture, so the back buffer shows which one was drawn.
    SurfaceObject& picture = g_ObjectTable[g_ImgVALL302];
    // The colour is converted into the picture surface's own pixel format, so the later ReadPixel
    // comparisons match exactly.
    const std::uint32_t red = platform::PixelFromRgb(picture.surface, 255, 0, 0);
    platform::FillRect(picture.surface, {0, 0, picture.width, picture.height}, red);
    platform::Surface* back = GetBackBufferSurface();
    // Clearing the back buffer to 0 means any red pixel found later can only come from drawing
    // this pool's picture.
    platform::FillRect(back, {0, 0, 360, 600}, 0);

    // The launcher and the combined move-and-draw run in stage order. Each record is therefore
    // drawn at its position after one move.
    RunBossPoolLauncher(BossPool::SpawnStage2StreamR0);
    MoveAndDrawBossPool(BossPool::SpawnStage2StreamR0);
    const std::span<StreamBullet> group = StreamPoolRecords(Pool(BossPool::SpawnStage2StreamR0));
    EXPECT_GT(group[0].y, g_Stage2Boss.y + 100.0f);  // one step made before the first draw
    for (const StreamBullet& r : group) {
        const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        // Red at both (x, y) and (x + 29, y + 29) shows the picture is drawn with its top-left
        // corner at the record's truncated position.
        EXPECT_EQ(platform::ReadPixel(back, x, y), red);
        EXPECT_EQ(platform::ReadPixel(back, x + 29, y + 29), red);
    }
}

}  // namespace
