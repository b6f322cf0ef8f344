// Spiral arms: the counter's cycle, the direction of each record, the mirrored pairs, the exit and
// the reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "platform/graphics.h"
#include "stages/bosses.h"
#include "stages/spirals.h"
#include "tests/harness/harness.h"

namespace {

// Radians per degree. Record k's heading is 10k degrees; record 9, for example, is 90 degrees, so
// cos 0 and sin 1 and it flies straight down.
constexpr double kOneDegree = 3.141592653589793 / 180.0;

class Spirals : public ::testing::Test {
protected:
    // The seeded random makes the reset's starting frames repeatable. The player is parked at
    // (-3000, -3000) so no record can hit it. A 60 Hz frame makes one move cover speed/60. With
    // the boss at x 180, each muzzle sits at 180 + muzzleX.
    void SetUp() override {
        g_Profile = kProfileFs800;
        SeedRand(9);
        ResetSpiralPools();
        g_PlayerPos = {-3000.0f, -3000.0f};
        g_PlayerAlive = 1;
        g_ClearEnemyShots = 0;
        g_FrameSeconds = 1.0f / 60.0f;
        g_Stage1Boss = {};
        g_Stage1Boss.x = 180.0f;
        g_Stage1Boss.y = 20.0f;
    }

    // Looks up a pool's arm and names the pool in any failure message.
    static const SpiralArm& Arm(BossPool pool) {
        const SpiralArm* arm = FindSpiralArm(pool);
        EXPECT_NE(arm, nullptr) << BossPoolName(pool);
        return *arm;
    }

    // Counts the records in flight by summing their active flags, which the tests set only to 0 or
    // 1.
    static int ActiveCount(const SpiralArm& arm) {
        int n = 0;
        for (const FanBullet& r : SpiralArmRecords(arm)) n += r.active;
        return n;
    }
};

// Each A arm has xSign -1 and each B arm +1. This places each pair at muzzles symmetric about
// offset 210 (120 against 300, and 210 against itself).
struct ArmCase {
    BossPool pool;
    float muzzleX;   // from boss x
    float xSign;     // record k flies along (xSign cos 10k, sin 10k)
};
const ArmCase kArmCases[] = {
    {BossPool::RunStage1SpiralCentreA, 210.0f, -1.0f}, {BossPool::RunStage1SpiralCentreB, 210.0f, 1.0f},
    {BossPool::RunStage1SpiralLeftA, 120.0f, -1.0f},   {BossPool::RunStage1SpiralRightB, 300.0f, 1.0f},
    {BossPool::RunStage1SpiralLeftB, 120.0f, 1.0f},    {BossPool::RunStage1SpiralRightA, 300.0f, -1.0f},
};

// A pool has an arm exactly when its family is Spiral, across every pool index.
TEST_F(Spirals, EverySpiralPoolIsAnArm) {
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        EXPECT_EQ(FindSpiralArm(pool) != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Spiral)
            << BossPoolName(pool);
    }
}

// Each chosen record starts at the muzzle, at y 150 and speed 110. One move then shifts it by
// 110/60, about 1.833, along 10k degrees. For example, k 18 at 180 degrees has cos -1, so an A arm
// moves +1.833 in x.
TEST_F(Spirals, EachRecordFliesTenDegreesFurtherFromItsArmsMuzzle) {
    for (const ArmCase& c : kArmCases) {
        SCOPED_TRACE(BossPoolName(c.pool));
        const SpiralArm& arm = Arm(c.pool);
        std::span<FanBullet> records = SpiralArmRecords(arm);
        for (int k : {0, 5, 9, 18, 27, 34}) {
            LaunchSpiralShot(arm, k, k);
            EXPECT_EQ(records[k].active, 1);
            EXPECT_EQ(records[k].speed, 110.0f);
            EXPECT_FLOAT_EQ(records[k].x, 180.0f + c.muzzleX);
            EXPECT_FLOAT_EQ(records[k].y, 150.0f);
        }
        MoveSpiralArm(arm);
        const double step = 110.0 / 60.0;
        for (int k : {0, 5, 9, 18, 27, 34}) {
            EXPECT_NEAR(records[k].x - (180.0f + c.muzzleX), c.xSign * std::cos(10 * k * kOneDegree) * step, 1e-4) << k;
            EXPECT_NEAR(records[k].y - 150.0f, std::sin(10 * k * kOneDegree) * step, 1e-4) << k;
        }
    }
}

// Record k fires on the call that takes the counter to 10k + 10. After 359 calls, records 0 to 34
// have fired (at 10 through 350). Record 35 would need 360, so it stays parked. From 359 the
// counter wraps to 10, not 0, so record 0 is tried again at once.
TEST_F(Spirals, TheCounterFiresRecordKOnCall10KPlus10AndCyclesFrom359To10) {
    const SpiralArm& arm = Arm(BossPool::RunStage1SpiralLeftA);
    std::span<FanBullet> records = SpiralArmRecords(arm);
    for (int i = 0; i < 9; ++i) StepSpiralArm(arm);
    EXPECT_EQ(ActiveCount(arm), 0);
    StepSpiralArm(arm);
    EXPECT_EQ(records[0].active, 1);
    EXPECT_EQ(ActiveCount(arm), 1);
    for (int i = 10; i < 100; ++i) StepSpiralArm(arm);
    EXPECT_EQ(records[9].active, 1);
    EXPECT_EQ(ActiveCount(arm), 10);
    for (int i = 100; i < 359; ++i) StepSpiralArm(arm);
    EXPECT_EQ(SpiralArmCounter(arm), 359);
    EXPECT_EQ(ActiveCount(arm), 35);  // records 0 to 34; 35 never flies
    EXPECT_EQ(records[35].active, 0);
    EXPECT_EQ(records[35].x, -500.0f);

    // Record 0 still in flight: the call that brings the counter back to 10 launches nothing.
    records[0].x = 77.0f;
    // The sentinel x 77 shows that a record still active is skipped rather than relaunched.
    StepSpiralArm(arm);
    EXPECT_EQ(SpiralArmCounter(arm), 10);
    EXPECT_EQ(records[0].x, 77.0f);
    // Free again: it goes on the next turn of the cycle.
    records[0].active = 0;
    // SpiralArmCounter returns a writable reference, so this jumps straight to the next wrap.
    SpiralArmCounter(arm) = 359;
    StepSpiralArm(arm);
    EXPECT_EQ(records[0].active, 1);
    EXPECT_FLOAT_EQ(records[0].x, 180.0f + 120.0f);
}

// Ten launcher calls fire record 0 at 0 degrees. The A arm's xSign -1 sends it left of its muzzle
// at x 390, and the B arm sends it right. Since sin 0 is 0, y stays at 150.
TEST_F(Spirals, TheSchedulerAndMoverThroughTheStageEntryPoints) {
    // After a reset the 10th call fires record 0 sideways, the 100th record 9 straight down.
    const SpiralArm& a = Arm(BossPool::RunStage1SpiralCentreA);
    const SpiralArm& b = Arm(BossPool::RunStage1SpiralCentreB);
    for (int i = 0; i < 10; ++i) {
        RunBossPoolLauncher(BossPool::RunStage1SpiralCentreA);
        RunBossPoolLauncher(BossPool::RunStage1SpiralCentreB);
    }
    MoveSpiralArm(a);
    MoveSpiralArm(b);
    EXPECT_LT(SpiralArmRecords(a)[0].x, 390.0f);
    EXPECT_GT(SpiralArmRecords(b)[0].x, 390.0f);
    EXPECT_NEAR(SpiralArmRecords(a)[0].y, 150.0f, 1e-3f);
}

TEST_F(Spirals, ThePairsAreMirrorImagesAboutBossX210) {
    // Boss x 180: the mirror line x 390 lies midway between the exits at x -20 and x 800.
    g_Stage1Boss.x = 180.0f;
    // With the player dead, no hit can deactivate one side of a pair and break the comparison.
    g_PlayerAlive = 0;
    struct Pair {
        BossPool a, b;
    } pairs[] = {{BossPool::RunStage1SpiralLeftA, BossPool::RunStage1SpiralRightB},
                 {BossPool::RunStage1SpiralCentreA, BossPool::RunStage1SpiralCentreB},
                 {BossPool::RunStage1SpiralLeftB, BossPool::RunStage1SpiralRightA}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(BossPoolName(pair.a));
        ResetSpiralPools();
        const SpiralArm& a = Arm(pair.a);
        const SpiralArm& b = Arm(pair.b);
        int compared = 0;
        // 900 frames cover more than two 350-call cycles, so records are launched, fly and leave
        // on both arms in step.
        for (int frame = 0; frame < 900; ++frame) {
            StepSpiralArm(a);
            StepSpiralArm(b);
            MoveSpiralArm(a);
            MoveSpiralArm(b);
            for (int k = 0; k < kSpiralArmRecords; ++k) {
                const FanBullet& ra = SpiralArmRecords(a)[k];
                const FanBullet& rb = SpiralArmRecords(b)[k];
                ASSERT_EQ(ra.active, rb.active) << frame << " " << k;
                if (!ra.active) continue;
                // Mirror about x 390: the pair's x values sum to 780.
                EXPECT_NEAR(ra.x + rb.x, 2 * (180.0f + 210.0f), 1e-2f);
                EXPECT_NEAR(ra.y, rb.y, 1e-2f);
                ++compared;
            }
        }
        EXPECT_GT(compared, 1000);
    }
}

// The screen bounds are inclusive, x from -20 to 800 and y from -20 to 600. Half a unit past any
// edge deactivates the record and parks it at x -500, and the clear flag does the same anywhere.
// The record's speed is left 0 by r = {}, so the move does not shift it.
TEST_F(Spirals, ShotsLeaveTheScreenBeyondTheMarginOrOnTheClearFlag) {
    struct Case {
        float x, y;
        int clear;
        bool leaves;
    } cases[] = {
        {-20.0f, 100.0f, 0, false}, {-20.5f, 100.0f, 0, true}, {100.0f, -20.5f, 0, true},
        {800.0f, 600.0f, 0, false}, {800.5f, 100.0f, 0, true}, {100.0f, 600.5f, 0, true},
        {400.0f, 300.0f, 1, true},
    };
    for (BossPool pool : {BossPool::RunStage1SpiralRightA, BossPool::RunStage1SpiralRightB}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << BossPoolName(pool) << " " << c.x << "," << c.y);
            const SpiralArm& arm = Arm(pool);
            FanBullet& r = SpiralArmRecords(arm)[3];
            r = {};
            r.active = 1;
            r.x = c.x;
            r.y = c.y;
            g_ClearEnemyShots = c.clear;
            MoveSpiralArm(arm);
            EXPECT_EQ(r.active, c.leaves ? 0 : 1);
            EXPECT_EQ(r.x, c.leaves ? -500.0f : c.x);
        }
    }
}

// Measured from the player, dx from 10 to 30 and dy from 20 to 30 hit, bounds included. Half a
// unit outside misses, and an inactive record never hits. A hit kills the player but leaves the
// record active.
TEST_F(Spirals, TheHitBoxAndItsBounds) {
    struct Case {
        float dx, dy;
        int active;
        bool hits;
    } cases[] = {
        {10, 20, 1, true}, {30, 30, 1, true}, {9.5f, 25, 1, false}, {20, 30.5f, 1, false}, {20, 25, 0, false},
    };
    g_PlayerPos = {300.0f, 300.0f};
    const SpiralArm& arm = Arm(BossPool::RunStage1SpiralCentreA);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        g_PlayerAlive = 1;
        FanBullet& r = SpiralArmRecords(arm)[0];
        r = {};
        r.active = c.active;
        r.x = 300.0f + c.dx;
        r.y = 300.0f + c.dy;
        MoveSpiralArm(arm);
        EXPECT_EQ(g_PlayerAlive, c.hits ? 0 : 1);
        EXPECT_EQ(r.active, c.active);
    }
}

// Each arm is first driven to counter 123 with every frame set to 50, so the reset has something
// to undo.
TEST_F(Spirals, TheResetParksTheArmsAndRestartsTheirCycles) {
    for (const ArmCase& c : kArmCases) {
        const SpiralArm& arm = Arm(c.pool);
        for (int i = 0; i < 123; ++i) StepSpiralArm(arm);
        for (FanBullet& r : SpiralArmRecords(arm)) r.frame = 50;
    }
    ResetSpiralPools();
    for (const ArmCase& c : kArmCases) {
        const SpiralArm& arm = Arm(c.pool);
        EXPECT_EQ(SpiralArmCounter(arm), 0);
        for (const FanBullet& r : SpiralArmRecords(arm)) {
            // The reset gives each record a frame from 0 to 6, drawn from the seeded random rather
            // than a fixed value.
            EXPECT_GE(r.frame, 0);
            EXPECT_LE(r.frame, 6);
            EXPECT_EQ(r.x, -500.0f);
            EXPECT_EQ(r.y, 2550.0f);
            EXPECT_EQ(r.angle, -0.05235988f);
            EXPECT_EQ(r.speed, 0.0f);
            EXPECT_EQ(r.active, 0);
        }
        // After the reset the cycle starts over: nothing fires on the first nine steps, and the
        // tenth fires record 0.
        for (int i = 0; i < 9; ++i) StepSpiralArm(arm);
        EXPECT_EQ(ActiveCount(arm), 0);
        StepSpiralArm(arm);
        EXPECT_EQ(SpiralArmRecords(arm)[0].active, 1);
    }
}

// The draw path needs the headless window, and reseeding makes the reset repeatable.
TEST_F(Spirals, TheDrawAnimatesEveryRecordOverTheStrip) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    SeedRand(4);
    ResetSpiralPools();
    const SpiralArm& arm = Arm(BossPool::RunStage1SpiralRightB);
    std::span<FanBullet> records = SpiralArmRecords(arm);
    records[7].frame = 23;
    MoveAndDrawBossPool(BossPool::RunStage1SpiralRightB);
    // A frame of 23 returns to 0 on the first draw. Each later draw then advances it by one.
    EXPECT_EQ(records[7].frame, 0);
    for (int i = 0; i < 6; ++i) MoveAndDrawBossPool(BossPool::RunStage1SpiralRightB);
    EXPECT_EQ(records[7].frame, 6);
}

}  // namespace
