// Stage 2 boss drops: the launch point, the fall, the spread made of one drift step per record, and
// the bottom exit.
#include <gtest/gtest.h>

#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "stages/bosses.h"
#include "stages/drops.h"
#include "stages/pools.h"
#include "stages/stage2_tables.h"
#include "tests/harness/harness.h"

namespace {

// Fixed world for every drop test. The ship sits at (-3000, -3000), so nothing hits it unless a
// test moves it. A frame lasts 0.25 s, so four moves make one second. The boss sits at (10.5, 4),
// and each launch point is offset from there.
class Drops : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        SeedRand(11);
        ResetDropPools();
        g_PlayerPos = {-3000.0f, -3000.0f};
        g_PlayerAlive = 1;
        g_ClearEnemyShots = 0;
        g_FrameSeconds = 0.25f;
        g_Stage2Boss.x = 10.5f;
        g_Stage2Boss.y = 4.0f;
    }

    // Records a failure when the pool has no drop row, then returns the row it found.
    static const BossDropPool& Pool(BossPool pool) {
        const BossDropPool* p = FindBossDropPool(pool);
        EXPECT_NE(p, nullptr);
        return *p;
    }
};

TEST_F(Drops, EveryDropPoolHasARow) {
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        // A pool has a drop row exactly when its family is Drop, so the table and the family list
        // must stay in step.
        EXPECT_EQ(FindBossDropPool(pool) != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Drop)
            << BossPoolName(pool);
    }
}

// Each row gives the group size and the launch offset from the boss. For example, Drop3L50 must
// put all three records at (10.5 + 192, 4 + 150) = (202.5, 154).
TEST_F(Drops, TheLauncherFillsTheWholeGroupAtItsPointOnce) {
    struct Case {
        BossPool pool;
        int count;
        float x, y;
    } cases[] = {
        {BossPool::SpawnStage2Drop2C, 2, 242, 200},  {BossPool::SpawnStage2Drop2L, 2, 212, 110},
        {BossPool::SpawnStage2Drop2R, 2, 272, 110},  {BossPool::SpawnStage2Drop3C, 3, 242, 200},
        {BossPool::SpawnStage2Drop3L50, 3, 192, 150}, {BossPool::SpawnStage2Drop3R50, 3, 292, 150},
        {BossPool::SpawnStage2Drop3L80, 3, 162, 110}, {BossPool::SpawnStage2Drop3R80, 3, 322, 110},
        {BossPool::SpawnStage2Drop4C, 4, 242, 200},
    };
    for (const Case& c : cases) {
        const BossDropPool& p = Pool(c.pool);
        ASSERT_EQ(p.count, c.count) << BossPoolName(c.pool);
        // Set before the launch to show that launching does not touch the animation counter.
        p.records[0].frame = 13;
        RunDropLauncher(c.pool);
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(p.records[k].active, 1);
            EXPECT_FLOAT_EQ(p.records[k].x, 10.5f + c.x) << BossPoolName(c.pool);
            EXPECT_FLOAT_EQ(p.records[k].y, 4.0f + c.y) << BossPoolName(c.pool);
        }
        EXPECT_EQ(p.records[0].frame, 13);  // the animation runs on
        // In flight: a second call changes nothing.
        p.records[1].x = 1.0f;
        g_Stage2Boss.x = 50.0f;
        RunDropLauncher(c.pool);
        EXPECT_FLOAT_EQ(p.records[1].x, 1.0f);
        // Restored so the next case launches from the same boss position.
        g_Stage2Boss.x = 10.5f;
    }
}

TEST_F(Drops, GroupsFallAndSpreadByOneDriftStepPerRecord) {
    struct Case {
        BossPool pool;
        float fall;
        // dx is measured from the launch point. A record drifts by its own number of drift steps,
        // so the outer pair of Drop4C lands at plus or minus 80.
        float dx[4];  // after one second
    } cases[] = {
        {BossPool::SpawnStage2Drop2C, 140, {-30, 30, 0, 0}},
        {BossPool::SpawnStage2Drop3C, 120, {-39, 0, 39, 0}},  // the middle one falls straight
        {BossPool::SpawnStage2Drop4C, 110, {-28, 28, -80, 80}},
    };
    for (const Case& c : cases) {
        const BossDropPool& p = Pool(c.pool);
        LaunchBossDrop(p);
        const float x0 = p.records[0].x;
        const float y0 = p.records[0].y;
        // 4 × 0.25 s = one second, so y has moved by exactly fall and vy holds that same number in
        // px/s.
        for (int frame = 0; frame < 4; ++frame) MoveBossDrops(p);
        for (int k = 0; k < p.count; ++k) {
            EXPECT_FLOAT_EQ(p.records[k].x - x0, c.dx[k]) << BossPoolName(c.pool) << " " << k;
            EXPECT_FLOAT_EQ(p.records[k].y - y0, c.fall) << BossPoolName(c.pool) << " " << k;
            EXPECT_EQ(p.records[k].vy, c.fall);
        }
    }
}

TEST_F(Drops, RecordIIsTestedAfterTheFirstIPlusOneDriftSteps) {
    g_FrameSeconds = 1.0f;
    // A one-second frame makes each drift step and the whole fall land in a single move, which
    // keeps the numbers exact.
    const BossDropPool& p = Pool(BossPool::SpawnStage2Drop2C);  // 15 px/s a step, fall 140, box x 14..30
    LaunchBossDrop(p);
    const float x0 = p.records[0].x;
    const float y1 = p.records[0].y + 140.0f;
    // Record 0 is tested after one step (x0 - 15): dx 20 hits; after two it would be 5.
    g_PlayerPos = {x0 - 35.0f, y1 - 24.0f};
    MoveBossDrops(p);
    EXPECT_EQ(g_PlayerAlive, 0);
    // Record 1 is tested after two steps (x0 + 30): dx 20 hits; after one it would be 5.
    ResetDropPools();
    g_PlayerAlive = 1;
    LaunchBossDrop(p);
    // Record 1 at x0 + 30 minus the ship at x0 + 10 gives dx 20. The final check confirms that
    // record 1 really took two steps.
    g_PlayerPos = {x0 + 10.0f, y1 - 24.0f};
    MoveBossDrops(p);
    EXPECT_EQ(g_PlayerAlive, 0);
    EXPECT_FLOAT_EQ(p.records[1].x, x0 + 30.0f);
}

TEST_F(Drops, OnlyTheBottomEdgeRetiresAndFreeRecordsAreNotTested) {
    const BossDropPool& p = Pool(BossPool::SpawnStage2Drop3R80);
    // A launch point below the bottom: parked on the first move, never seen.
    g_Stage2Boss.y = 600.0f;
    LaunchBossDrop(p);
    MoveBossDrops(p);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.records[k].active, 0);
        EXPECT_FLOAT_EQ(p.records[k].y, ParkPosition.y);
    }
    // Sideways out of the screen is still in play.
    g_Profile = kProfileWin480;
    // Clears the boss record so only x and y matter. x = -1000 puts the whole group far off the
    // left side.
    g_Stage2Boss = BossRecord{};
    g_Stage2Boss.x = -1000.0f;
    g_Stage2Boss.y = 480.0f - 120.0f - 110.0f;  // y = 360: 480 after one second
    LaunchBossDrop(p);
    for (int frame = 0; frame < 4; ++frame) MoveBossDrops(p);
    // At y = 480 the record lies exactly on the bottom edge and is still in play. One more move
    // takes it past the edge and retires it.
    EXPECT_EQ(p.records[1].active, 1);
    EXPECT_FLOAT_EQ(p.records[1].y, 480.0f);
    MoveBossDrops(p);
    EXPECT_EQ(p.records[1].active, 0);
    // A free record lying at the ship is not tested.
    p.records[2].x = 100.0f;
    p.records[2].y = 100.0f;
    g_PlayerPos = {85.0f, 75.0f};  // dx 24.75 after record 2's three drift steps, dy 25
    MoveBossDrops(p);
    EXPECT_EQ(g_PlayerAlive, 1);
}

TEST_F(Drops, AGroupOverTheShipClearsTheFlagAndFallsOnUnchanged) {
    // With no frame time the group stays put, so every case measures against the same positions.
    g_FrameSeconds = 0.0f;
    const BossDropPool& p = Pool(BossPool::SpawnStage2Drop4C);
    LaunchBossDrop(p);
    struct Case {
        float dx, dy;
        int hits;
    } cases[] = {{14, 24, 1}, {30, 30, 1}, {13, 27, 0}, {31, 27, 0}, {20, 23, 0}, {20, 31, 0}};
    for (const Case& c : cases) {
        g_PlayerAlive = 1;
        g_PlayerPos = {p.records[3].x - c.dx, p.records[3].y - c.dy};
        MoveBossDrops(p);
        EXPECT_EQ(g_PlayerAlive, 1 - c.hits) << c.dx << "," << c.dy;
    }
    // A hit kills the ship but leaves every record of the group in flight.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p.records[k].active, 1);
}

TEST_F(Drops, TheClearFlagRetiresTheGroup) {
    const BossDropPool& p = Pool(BossPool::SpawnStage2Drop2L);
    LaunchBossDrop(p);
    g_ClearEnemyShots = 1;
    // A single move with the flag set frees and parks both records.
    MoveBossDrops(p);
    EXPECT_EQ(p.records[0].active, 0);
    EXPECT_EQ(p.records[1].active, 0);
    EXPECT_FLOAT_EQ(p.records[1].y, ParkPosition.y);
}

TEST_F(Drops, DrawAnimatesEveryRecordThrough16Frames) {
    // Drawing needs a real back buffer, so the headless display is started first.
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ResetDropPools();
    const BossDropPool& p = Pool(BossPool::SpawnStage2Drop3C);
    p.records[0].frame = 15;
    p.records[1].frame = 9;
    MoveAndDrawDropPool(BossPool::SpawnStage2Drop3C);
    // Frame 15 wraps to 0 and frame 9 becomes 10, so the counter steps by one modulo 16.
    EXPECT_EQ(p.records[0].frame, 0);
    EXPECT_EQ(p.records[1].frame, 10);
}

TEST_F(Drops, TheBossDropsOnlyOnAttackFrames1To30OfEachCycle) {
    ResetObjectPools();
    g_FrameSeconds = 1.0f / 60.0f;
    // Launch points below the screen: every group is parked on its first move, so the launchers
    // fire again on every frame they are called.
    g_Stage2Boss.x = 0.0f;
    g_Stage2Boss.y = 1000.0f;
    int launches = 0;
    for (int frame = 0; frame < 2 * 2300; ++frame) {
        RunAttackTimeline(kStage2Timeline, 500.0f);
        for (int i = 0; i < kBossPoolCount; ++i) {
            const BossDropPool* p = FindBossDropPool(static_cast<BossPool>(i));
            if (!p) continue;
            // Record 0 stands for the whole group. The inner loop checks that the launch filled
            // every record.
            const int fired = p->records[0].active;
            if (fired) {
                ++launches;
                EXPECT_GE(g_Stage2AttackFrame, 1);
                EXPECT_LE(g_Stage2AttackFrame, 30);
                for (int k = 0; k < p->count; ++k) EXPECT_EQ(p->records[k].active, 1);
            }
            MoveBossDrops(*p);
        }
    }
    // Nine drop pools each fire on 30 attack frames, over two cycles.
    EXPECT_EQ(launches, 2 * 30 * 9);
}

TEST_F(Drops, ResetFreesAndParksEveryGroup) {
    // Launched and moved first, so the reset has flight state to clear.
    LaunchBossDrop(Pool(BossPool::SpawnStage2Drop4C));
    MoveBossDrops(Pool(BossPool::SpawnStage2Drop4C));
    ResetObjectPools();
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossDropPool* p = FindBossDropPool(static_cast<BossPool>(i));
        if (!p) continue;
        for (int k = 0; k < p->count; ++k) {
            EXPECT_EQ(p->records[k].active, 0);
            EXPECT_FLOAT_EQ(p->records[k].x, ParkPosition.x);
            EXPECT_FLOAT_EQ(p->records[k].y, ParkPosition.y);
            EXPECT_EQ(p->records[k].vy, 0.0f);
            EXPECT_GE(p->records[k].frame, 0);
            EXPECT_LE(p->records[k].frame, 9);
        }
    }
}

}  // namespace
