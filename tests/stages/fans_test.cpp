// Aimed fans and rings: the scheduler's counters, triggers and wrap, the fan and ring angles, the
// own-record exit with the clear flag, the hit boxes and the reset's start values.
#include <gtest/gtest.h>

#include <cmath>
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
#include "stages/fans.h"
#include "tests/harness/harness.h"
#include "tests/stages/pool_test_world.h"

namespace {

constexpr double kPiD = 3.141592653589793;
constexpr double kDegree = kPiD / 180.0;

class Fans : public ::testing::Test {
protected:
    void SetUp() override {
        // Win600 profile with the ship at (150, 500) and 60 frames a second. The fixed boss
        // positions give every muzzle a known point.
        SetUpPoolTestWorld({&kProfileWin600, 5, {150.0f, 500.0f}, 1.0f / 60.0f, kTestBoss1, kTestBoss2, kTestBoss3});
        ResetFanPools();
    }

    static const AimedFanPool& Pool(BossPool pool) {
        const AimedFanPool* p = FindAimedFanPool(pool);
        // Records a failure naming the pool when it has no fan row, then returns what was found.
        EXPECT_NE(p, nullptr) << BossPoolName(pool);
        return *p;
    }

    // The active flags and angles of a pool, whatever its record type.
    static std::vector<int> Active(const AimedFanPool& p) {
        std::vector<int> out;
        // Each pool fills only one of the two spans. Appending both yields the pool's records in
        // order, whichever kind it holds.
        for (const FanBullet& r : FanPoolRecords(p)) out.push_back(r.active);
        for (const SmallAimedBullet& r : SmallAimedPoolRecords(p)) out.push_back(r.active);
        return out;
    }
    static std::vector<float> Angles(const AimedFanPool& p) {
        std::vector<float> out;
        for (const FanBullet& r : FanPoolRecords(p)) out.push_back(r.angle);
        for (const SmallAimedBullet& r : SmallAimedPoolRecords(p)) out.push_back(r.angle);
        return out;
    }
    // Groups with every record in flight, -1 for one partly in flight.
    static std::vector<int> FiredGroups(const AimedFanPool& p) {
        const std::vector<int> active = Active(p);
        std::vector<int> groups;
        for (int g = 0; g < p.groups; ++g) {
            int n = 0;
            for (int i = 0; i < p.n; ++i) n += active[g * p.n + i];
            if (n == p.n) groups.push_back(g);
            // A partly active group shows up as -1, so a test comparing fired groups also catches
            // a half-launched volley.
            if (n != 0 && n != p.n) groups.push_back(-1);
        }
        return groups;
    }
};

TEST_F(Fans, EveryFanPoolHasItsOwnRecords) {
    int fans = 0, small = 0;
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        const AimedFanPool* p = FindAimedFanPool(pool);
        // Asserted rather than expected, because the lines below read through p.
        ASSERT_EQ(p != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Fan) << BossPoolName(pool);
        if (!p) continue;
        EXPECT_EQ(p->pool, pool);
        const int records = static_cast<int>(FanPoolRecords(*p).size() + SmallAimedPoolRecords(*p).size());
        EXPECT_EQ(records, p->groups * p->n) << BossPoolName(pool);
        (p->kind == FanKind::Fan ? fans : small) += records;
    }
    // The per-kind totals must match the sizes of the two global record arrays.
    EXPECT_EQ(fans, kFanBulletCount);
    EXPECT_EQ(small, kSmallAimedBulletCount);
    struct Size {
        BossPool pool;
        int records;
    } sizes[] = {{BossPool::RunStage1FanVolleys7A, 35}, {BossPool::RunStage1FanVolleys5B, 25},
                 {BossPool::RunStage2FanVolleys11L, 55}, {BossPool::RunStage3FanVolleys15R, 75},
                 {BossPool::RunStage3SmallFanVolleysL, 15}, {BossPool::RunStage2RingVolleysR, 72}};
    for (const Size& s : sizes) EXPECT_EQ(static_cast<int>(Active(Pool(s.pool)).size()), s.records);
}

TEST_F(Fans, TheSchedulerFiresEachGroupWhenTheCountersMeetItsTrigger) {
    struct Case {
        BossPool pool;
        int calls;
        std::vector<int> fired;
    } cases[] = {
        {BossPool::RunStage1FanVolleys7B, 19, {}},
        {BossPool::RunStage1FanVolleys7B, 20, {0}},
        {BossPool::RunStage1FanVolleys7B, 129, {0, 1, 2, 3, 4}},
        // Four fans a cycle: the fifth group never fires.
        {BossPool::RunStage1FanVolleys7A, 150 * 3, {0, 1, 2, 3}},
        {BossPool::RunStage2FanVolleys7L, 181, {0, 1, 2, 3}},
        {BossPool::RunStage3FanVolleys9R, 200, {0, 1, 2, 3, 4}},
        {BossPool::RunStage3SmallFanVolleysL, 90, {0, 1, 2}},
        {BossPool::RunStage2RingVolleysL, 149, {0, 1, 2, 3, 4}},
        {BossPool::RunStage2RingVolleysL, 150, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BossPoolName(c.pool) << " after " << c.calls);
        // Every case starts from freshly reset counters, so calls counts from zero.
        ResetFanPools();
        const AimedFanPool& p = Pool(c.pool);
        // One call per frame advances the counters and fires a group whose trigger is reached.
        for (int i = 0; i < c.calls; ++i) StepAimedFans(p);
        EXPECT_EQ(FiredGroups(p), c.fired);
    }
}

TEST_F(Fans, CountersWrapAndCarryOnFromWhereTheWindowStopped) {
    const AimedFanPool& p = Pool(BossPool::RunStage3FanVolleys5C);
    // After 181 calls the first four groups have fired. Every record carries the shared counter
    // value 181.
    for (int i = 0; i < 181; ++i) StepAimedFans(p);
    EXPECT_EQ(FiredGroups(p), (std::vector<int>{0, 1, 2, 3}));
    for (const FanBullet& r : FanPoolRecords(p)) EXPECT_EQ(r.trigger, 181);
    // A later window goes on from 181: the last group comes 19 calls later.
    for (int i = 0; i < 18; ++i) StepAimedFans(p);
    EXPECT_EQ(FiredGroups(p), (std::vector<int>{0, 1, 2, 3}));
    StepAimedFans(p);
    EXPECT_EQ(FiredGroups(p), (std::vector<int>{0, 1, 2, 3, 4}));
    // 200 + 59 = 259 is the counter's last value. The next call wraps it to 0, so it runs through
    // 260 values.
    for (int i = 0; i < 59; ++i) StepAimedFans(p);
    for (const FanBullet& r : FanPoolRecords(p)) EXPECT_EQ(r.trigger, 259);
    StepAimedFans(p);
    for (const FanBullet& r : FanPoolRecords(p)) EXPECT_EQ(r.trigger, 0);
    StepAimedFans(p);
    for (const FanBullet& r : FanPoolRecords(p)) EXPECT_EQ(r.trigger, 1);
}

TEST_F(Fans, AFanSpreads12DegreesAboutTheAimLine) {
    struct Case {
        BossPool pool;
        float shipDx, shipDy;  // aim point minus muzzle
        std::vector<double> degrees;
    } cases[] = {
        {BossPool::RunStage3FanVolleys3C, 0.0f, 300.0f, {78, 90, 102}},
        {BossPool::RunStage3FanVolleys3C, 0.0f, -300.0f, {258, 270, 282}},  // straight up
        {BossPool::RunStage3FanVolleys3C, 0.0f, 0.0f, {258, 270, 282}},     // on the muzzle: up
        {BossPool::RunStage3FanVolleys3C, -300.0f, 0.0f, {168, 180, 192}},  // to the left
        {BossPool::RunStage3FanVolleys15L,
         0.0f,
         300.0f,
         {6, 18, 30, 42, 54, 66, 78, 90, 102, 114, 126, 138, 150, 162, 174}},  // 84 degrees either side
        {BossPool::RunStage3SmallFanVolleysR, 300.0f, 300.0f, {33, 45, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BossPoolName(c.pool) << " " << c.shipDx << "," << c.shipDy);
        ResetFanPools();
        const AimedFanPool& p = Pool(c.pool);
        const float mx = p.boss->x + p.a, my = p.boss->y + p.b;
        // The aim point is the ship position plus p.aim, so subtracting p.aim makes the aim point
        // lie exactly at muzzle plus the case's offset.
        g_PlayerPos = {mx + c.shipDx - p.aim, my + c.shipDy - p.aim};
        // The second group, so member numbers count from its base.
        for (int i = 0; i < p.n; ++i) LaunchFanBullet(p, p.n + i, p.n);
        const std::vector<float> angles = Angles(p);
        const std::vector<int> active = Active(p);
        for (int i = 0; i < p.n; ++i) {
            EXPECT_EQ(active[p.n + i], 1);
            EXPECT_EQ(active[i], 0);
            // Member i of the second group is record p.n + i. The first group's records stay
            // inactive, which shows the launch writes only the given index.
            EXPECT_NEAR(angles[p.n + i], c.degrees[i] * kDegree, 1e-5) << i;
        }
    }
}

TEST_F(Fans, TheLaunchStartsAtTheMuzzleAndKeepsTheAim) {
    const AimedFanPool& p = Pool(BossPool::RunStage1FanVolleys5B);
    LaunchFanBullet(p, 2, 0);
    const FanBullet& r = FanPoolRecords(p)[2];
    EXPECT_EQ(r.active, 1);
    // The muzzle is the stage 1 boss at (-40, 10) plus this pool's offset (200, 130).
    EXPECT_FLOAT_EQ(r.x, -40.0f + 200.0f);
    EXPECT_FLOAT_EQ(r.y, 10.0f + 130.0f);
    EXPECT_EQ(r.launchX, r.x);
    EXPECT_EQ(r.launchY, r.y);
    // The aim point is the ship plus 10 minus the launch point: (150 + 10 - 160, 500 + 10 - 140) =
    // (0, 370). That is straight down, hence the angle π/2 below.
    EXPECT_FLOAT_EQ(r.aimX, 150.0f + 10.0f - 160.0f);
    EXPECT_FLOAT_EQ(r.aimY, 500.0f + 10.0f - 140.0f);
    EXPECT_EQ(r.speed, 220.0f);
    EXPECT_FLOAT_EQ(r.angle, kHalfPi);  // the middle member, straight at the aim point below
}

TEST_F(Fans, RingsTurnEachRecordByItsIndexInTheWholePool) {
    const AimedFanPool& p = Pool(BossPool::RunStage2RingVolleysR);
    const float mx = g_Stage2Boss.x + 340.0f, my = g_Stage2Boss.y + 130.0f;
    // The ring aims from its muzzle at the boss plus (340, 130) to the ship plus 20 on each axis.
    const double aim = std::atan2(static_cast<double>(g_PlayerPos.y + 20.0f - my),
                                  static_cast<double>(g_PlayerPos.x + 20.0f - mx));
    for (int index : {0, 1, 11, 12, 13, 71}) LaunchFanBullet(p, index, 0);
    const std::span<SmallAimedBullet> ring = SmallAimedPoolRecords(p);
    for (int index : {0, 1, 11, 12, 13, 71}) {
        // The turn uses the record's index in the whole pool, not its place in a group. Record 71
        // is therefore turned by 2130 degrees, with no wrap into one circle.
        EXPECT_NEAR(ring[index].angle, aim + index * 30 * kDegree, 1e-4) << index;
        EXPECT_EQ(ring[index].speed, 140.0f);
    }
    // Record 13 flies at aim + 390 degrees, the direction of aim + 30.
    EXPECT_NEAR(std::remainder(ring[13].angle - ring[1].angle, 2 * kPiD), 0.0, 1e-4);
}

TEST_F(Fans, AGroupFiringWithRecordsInFlightLeavesGaps) {
    const AimedFanPool& p = Pool(BossPool::RunStage1FanVolleys7B);
    std::span<FanBullet> records = FanPoolRecords(p);
    // Records 2 and 4 are put in flight before group 0 fires on call 20.
    records[2].active = 1;
    records[2].angle = 1.0f;
    records[2].x = 33.0f;
    records[4].active = 1;
    records[4].angle = 2.0f;
    for (int i = 0; i < 20; ++i) StepAimedFans(p);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(records[i].active, 1) << i;
    EXPECT_EQ(records[2].angle, 1.0f);
    EXPECT_EQ(records[2].x, 33.0f);
    EXPECT_EQ(records[4].angle, 2.0f);
    // Only the free records are launched. Record 3 gets the speed 200, while record 2 keeps its
    // flight state and its speed of 0.
    EXPECT_EQ(records[3].speed, 200.0f);
    EXPECT_EQ(records[2].speed, 0.0f);
}

TEST_F(Fans, ShotsLeaveTheWholeScreenBeyondTheMarginAndAreParked) {
    struct Case {
        BossPool pool;
        const DisplayProfile* profile;
        float x, y;
        bool leaves;
    } cases[] = {
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, -20.0f, 100.0f, false},
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, -20.5f, 100.0f, true},
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, 100.0f, -20.5f, true},
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, 360.0f, 600.0f, false},
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, 360.5f, 100.0f, true},
        {BossPool::RunStage1FanVolleys7B, &kProfileWin600, 100.0f, 600.5f, true},
        {BossPool::RunStage3SmallFanVolleysL, &kProfileWin480, 100.0f, 480.5f, true},
        {BossPool::RunStage2RingVolleysL, &kProfileWin600, -20.0f, -20.0f, false},
        {BossPool::RunStage3FanVolleys7C, &kProfileWin600, -40.0f, -40.0f, false},
        {BossPool::RunStage3FanVolleys7C, &kProfileWin600, -40.5f, 100.0f, true},
        {BossPool::RunStage3FanVolleys7C, &kProfileFs800, 700.0f, 100.0f, false},  // beside the playfield
        {BossPool::RunStage3FanVolleys7C, &kProfileFs640, 640.5f, 100.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BossPoolName(c.pool) << " " << c.profile->name << " " << c.x << "," << c.y);
        g_Profile = *c.profile;
        ResetFanPools();
        const AimedFanPool& p = Pool(c.pool);
        LaunchFanBullet(p, 1, 0);
        auto place = [&](auto& r) {
            // A speed of 0 keeps the move from shifting the record, so only the exit test acts on
            // it.
            r.speed = 0.0f;  // stays where it is put
            r.x = c.x;
            r.y = c.y;
        };
        if (p.kind == FanKind::Fan)
            place(FanPoolRecords(p)[1]);
        else
            place(SmallAimedPoolRecords(p)[1]);
        MoveAimedFanPool(p);
        EXPECT_EQ(Active(p)[1], c.leaves ? 0 : 1);
        const float x = p.kind == FanKind::Fan ? FanPoolRecords(p)[1].x : SmallAimedPoolRecords(p)[1].x;
        // A record that leaves is parked at x = -500. One that stays keeps the x it was given.
        EXPECT_EQ(x, c.leaves ? -500.0f : c.x);
    }
}

TEST_F(Fans, TheClearFlagRetiresEveryActiveShot) {
    const AimedFanPool& p = Pool(BossPool::RunStage2RingVolleysL);
    // Thirty steps are enough to fire the ring pool's first group.
    for (int i = 0; i < 30; ++i) StepAimedFans(p);
    ASSERT_EQ(SmallAimedPoolRecords(p)[0].active, 1);
    g_ClearEnemyShots = 1;
    MoveAimedFanPool(p);
    for (const SmallAimedBullet& r : SmallAimedPoolRecords(p)) {
        EXPECT_EQ(r.active, 0);
        // Each record, whether it was in flight or already free, ends parked at y 2550.
        EXPECT_EQ(r.y, 2550.0f);
    }
}

TEST_F(Fans, HitBoxesFollowThePictureAndOnlyActiveShotsAreTested) {
    struct Case {
        BossPool pool;
        float dx, dy;
        int active;
        bool hits;
    } cases[] = {
        {BossPool::RunStage1FanVolleys5A, 30.0f, 20.0f, 1, true},
        {BossPool::RunStage1FanVolleys5A, 10.0f, 30.0f, 1, true},
        {BossPool::RunStage1FanVolleys5A, 30.0f, 19.5f, 1, false},
        {BossPool::RunStage1FanVolleys5A, 9.5f, 25.0f, 1, false},
        {BossPool::RunStage1FanVolleys5A, 20.0f, 25.0f, 0, false},  // free records are not tested
        {BossPool::RunStage2RingVolleysL, 10.0f, 20.0f, 1, true},
        {BossPool::RunStage2FanVolleys3L, -10.0f, 0.0f, 1, true},
        {BossPool::RunStage2FanVolleys3L, -10.5f, 0.0f, 1, false},
        {BossPool::RunStage2FanVolleys3L, 30.0f, 30.5f, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << BossPoolName(c.pool) << " " << c.dx << "," << c.dy);
        ResetFanPools();
        g_PlayerAlive = 1;
        const AimedFanPool& p = Pool(c.pool);
        auto place = [&](auto& r) {
            r.active = c.active;
            r.speed = 0.0f;
            // The ship is at (150, 500), far inside every margin, so the exit test never parks the
            // record before the hit test.
            r.x = g_PlayerPos.x + c.dx;
            r.y = g_PlayerPos.y + c.dy;
        };
        if (p.kind == FanKind::Fan)
            place(FanPoolRecords(p)[3]);
        else
            place(SmallAimedPoolRecords(p)[3]);
        MoveAimedFanPool(p);
        EXPECT_EQ(g_PlayerAlive, c.hits ? 0 : 1);
        EXPECT_EQ(Active(p)[3], c.active);  // a hit does not retire the shot
    }
}

TEST_F(Fans, AShotLeavingTheScreenInsideTheBoxIsParkedFirstAndCannotHit) {
    g_PlayerPos = {-40.0f, 100.0f};
    const AimedFanPool& p = Pool(BossPool::RunStage1FanVolleys7B);
    FanBullet& r = FanPoolRecords(p)[0];
    r.active = 1;
    r.speed = 0.0f;
    // dx 15 and dy 25 fall inside 7B's box, but x = -25 is past the 20 px margin. The exit check
    // runs before the hit check, so the record is parked and the ship lives.
    r.x = -25.0f;  // 15 right of the ship, past the margin
    r.y = 125.0f;
    MoveAimedFanPool(p);
    EXPECT_EQ(r.active, 0);
    EXPECT_EQ(g_PlayerAlive, 1);
}

TEST_F(Fans, TheResetGivesEachKindItsStartValues) {
    // Every field is filled with a value the reset must overwrite.
    for (FanBullet& r : g_FanBullets) r = {30, 77, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    for (SmallAimedBullet& r : g_SmallAimedBullets) r = {30, 77, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    // A fixed seed makes the random start frames repeat from run to run.
    SeedRand(13);
    ResetFanPools();
    const BossPool smallFans[] = {BossPool::RunStage3SmallFanVolleysL, BossPool::RunStage3SmallFanVolleysR};
    int highestRingFrame = 0;
    for (int i = 0; i < kBossPoolCount; ++i) {
        const AimedFanPool* p = FindAimedFanPool(static_cast<BossPool>(i));
        if (!p) continue;
        SCOPED_TRACE(BossPoolName(p->pool));
        const bool small = p->pool == smallFans[0] || p->pool == smallFans[1];
        auto check = [&](const auto& r) {
            EXPECT_GE(r.frame, 0);
            // Start frames are random within 0..9 for rings and 0..6 for the other pools.
            EXPECT_LE(r.frame, p->kind == FanKind::Ring ? 9 : 6);
            if (p->kind == FanKind::Ring && r.frame > highestRingFrame) highestRingFrame = r.frame;
            EXPECT_EQ(r.trigger, 0);
            EXPECT_EQ(r.x, -500.0f);
            EXPECT_EQ(r.y, 2550.0f);
            // Small fans start at a different angle from every other pool.
            EXPECT_EQ(r.angle, small ? -0.016249618f : -0.05235988f);
            EXPECT_EQ(r.aimX + r.aimY + r.launchX + r.launchY + r.speed, 0.0f);
            EXPECT_EQ(r.active, 0);
        };
        for (const FanBullet& r : FanPoolRecords(*p)) check(r);
        for (const SmallAimedBullet& r : SmallAimedPoolRecords(*p)) check(r);
    }
    // At least one ring frame above 6 shows that rings really use their wider frame range.
    EXPECT_GT(highestRingFrame, 6);
}

TEST_F(Fans, TheDrawAnimatesTheStripPoolsAndLeavesThePlainOnesAlone) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    g_FrameSeconds = 1.0f / 60.0f;
    g_PlayerPos = {150.0f, 500.0f};
    g_Stage1Boss.x = -40.0f;
    g_Stage1Boss.y = 10.0f;
    SeedRand(2);
    ResetFanPools();
    // Frame k of the animated strip painted its own blue, so the back buffer shows the frame.
    SurfaceObject& strip = g_ObjectTable[g_ImgVAL20241];
    // The strip holds 24 frames, each 20 px wide. Frame k is filled with blue 10 + 10k, so one
    // back-buffer pixel tells which frame was drawn.
    for (int k = 0; k < 24; ++k)
        platform::FillRect(strip.surface, {20 * k, 0, 20 * k + 20, 20},
                           platform::PixelFromRgb(strip.surface, 0, 0, 10 + 10 * k));
    platform::Surface* back = GetBackBufferSurface();
    // Clears the 360 × 600 playfield to black before drawing.
    platform::FillRect(back, {0, 0, 360, 600}, 0);

    const AimedFanPool& animated = Pool(BossPool::RunStage1FanVolleys7B);
    const AimedFanPool& plain = Pool(BossPool::RunStage1FanVolleys5B);
    std::vector<int> before;
    for (const FanBullet& r : FanPoolRecords(animated)) before.push_back(r.frame);
    std::vector<int> plainBefore;
    for (const FanBullet& r : FanPoolRecords(plain)) plainBefore.push_back(r.frame);
    // Twenty launcher calls reach 7B's first trigger and fire group 0.
    for (int i = 0; i < 20; ++i) RunBossPoolLauncher(BossPool::RunStage1FanVolleys7B);
    MoveAndDrawBossPool(BossPool::RunStage1FanVolleys7B);
    MoveAndDrawBossPool(BossPool::RunStage1FanVolleys5B);
    const std::span<FanBullet> records = FanPoolRecords(animated);
    // Every record of the animated pool, free or in flight, steps its frame by one modulo 24.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(records[i].frame, (before[i] + 1) % 24) << i;
    for (int i = 0; i < 25; ++i) EXPECT_EQ(FanPoolRecords(plain)[i].frame, plainBefore[i]) << i;
    // A launched shot shows the frame its counter held (the fan's last member is drawn on top).
    const FanBullet& last = records[6];
    ASSERT_EQ(last.active, 1);
    // The pixel 10 px inside the shot has blue 10 + 10 × before[6]. That shows the frame drawn is
    // the one held before the draw stepped the counter.
    EXPECT_EQ(platform::ReadPixel(back, static_cast<int>(last.x) + 10, static_cast<int>(last.y) + 10),
              platform::PixelFromRgb(back, 0, 0, 10 + 10 * before[6]));
}

}  // namespace
