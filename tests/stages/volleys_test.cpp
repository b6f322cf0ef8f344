// Timed volleys: the schedulers' counters, the shapes they lay out, and the falling, spreading movers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "stages/bosses.h"
#include "stages/pools.h"
#include "stages/volleys.h"
#include "tests/harness/harness.h"

namespace {

class Volleys : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        SeedRand(7);
        ResetVolleyPools();
        g_PlayerPos = {-3000.0f, -3000.0f};  // out of every box
        g_PlayerAlive = 1;
        g_ClearEnemyShots = 0;
        g_FrameSeconds = 0.25f;  // exact in float: four moves make one second
        g_Stage1Boss.x = 100.5f;
        g_Stage1Boss.y = 20.0f;
        g_Stage2Boss.x = 40.0f;
        g_Stage2Boss.y = 10.0f;
        g_Stage3Boss.x = 60.0f;
        g_Stage3Boss.y = 5.0f;
    }

    static const TimedVolleyPool& Pool(BossPool pool) {
        const TimedVolleyPool* p = FindTimedVolleyPool(pool);
        EXPECT_NE(p, nullptr);
        return *p;
    }

    static int ActiveCount(const TimedVolleyPool& p) {
        int n = 0;
        for (int i = 0; i < p.count; ++i) n += p.records[i].active;
        return n;
    }

    // Which groups have all their members in play.
    static std::vector<int> ActiveGroups(const TimedVolleyPool& p) {
        std::vector<int> groups;
        for (int g = 0; g < p.count / p.groupSize; ++g) {
            bool all = true;
            for (int m = 0; m < p.groupSize; ++m) all = all && p.records[g * p.groupSize + m].active == 1;
            if (all) groups.push_back(g);
        }
        return groups;
    }

    // Sets every trigger counter of the pool so that the next scheduler call reaches `value`.
    static void SetTriggers(const TimedVolleyPool& p, int value) {
        for (int i = 0; i < p.count; ++i) p.records[i].trigger = value - 1;
    }
};

TEST_F(Volleys, EveryPoolOfTheFamilyHasARowWithWholeGroups) {
    int pools = 0;
    for (int i = 0; i < kBossPoolCount; ++i) {
        const BossPool pool = static_cast<BossPool>(i);
        const TimedVolleyPool* p = FindTimedVolleyPool(pool);
        EXPECT_EQ(p != nullptr, BossPoolFamilyOf(pool) == BossPoolFamily::Volley) << BossPoolName(pool);
        if (!p) continue;
        ++pools;
        EXPECT_EQ(p->count % p->groupSize, 0) << BossPoolName(pool);
        EXPECT_LE(p->count / p->groupSize, kMaxVolleyGroups) << BossPoolName(pool);
    }
    EXPECT_EQ(pools, 24);
}

TEST_F(Volleys, SevenArcSchedulerPlacesGroupsOnTheirCallsAndWrapsAt140) {
    const TimedVolleyPool& p = Pool(BossPool::RunStage1ArcVolleys7);
    for (int call = 1; call <= 24; ++call) RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);
    EXPECT_EQ(ActiveCount(p), 0);
    RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);  // call 25
    EXPECT_EQ(ActiveGroups(p), std::vector<int>({0}));
    EXPECT_EQ(ActiveCount(p), 7);
    for (int call = 26; call <= 125; ++call) RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);
    EXPECT_EQ(ActiveGroups(p), std::vector<int>({0, 1, 2, 3, 4}));
    // Free everything again, as the mover would once the arcs have left the screen.
    for (int i = 0; i < p.count; ++i) ParkRecord(p.records[i]);
    for (int call = 126; call <= 140; ++call) RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);
    for (int i = 0; i < p.count; ++i) EXPECT_EQ(p.records[i].trigger, 0);
    for (int call = 141; call <= 164; ++call) RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);
    EXPECT_EQ(ActiveCount(p), 0);
    RunVolleyScheduler(BossPool::RunStage1ArcVolleys7);  // call 165
    EXPECT_EQ(ActiveGroups(p), std::vector<int>({0}));
    EXPECT_EQ(ActiveCount(p), 7);
}

TEST_F(Volleys, CountersCarryOnFromOneWindowToTheNext) {
    const TimedVolleyPool& p = Pool(BossPool::RunStage2SlowArcVolleysL);
    for (int call = 1; call <= 121; ++call) RunVolleyScheduler(BossPool::RunStage2SlowArcVolleysL);
    EXPECT_EQ(ActiveGroups(p), std::vector<int>({0}));
    EXPECT_EQ(ActiveCount(p), 5);
    // The window closes; the next one goes on from 121, so trigger 160 comes on its 39th call.
    for (int call = 1; call <= 38; ++call) RunVolleyScheduler(BossPool::RunStage2SlowArcVolleysL);
    EXPECT_EQ(ActiveCount(p), 5);
    RunVolleyScheduler(BossPool::RunStage2SlowArcVolleysL);
    EXPECT_EQ(ActiveGroups(p), std::vector<int>({0, 1}));
}

TEST_F(Volleys, ShapesAreLaidOutAtTheBoss) {
    {  // seven-member arc: one x, the arc rows
        const TimedVolleyPool& p = Pool(BossPool::RunStage1ArcVolleys7);
        SetTriggers(p, 25);
        StepTimedVolleys(p);
        const float rows[7] = {154, 183, 194, 200, 194, 183, 154};
        for (int m = 0; m < 7; ++m) {
            EXPECT_FLOAT_EQ(p.records[m].x, 100.5f + 200.0f);
            EXPECT_FLOAT_EQ(p.records[m].y, 20.0f + rows[m]);
        }
    }
    {  // five-member arc: rows b, b + 23, b + 30, b + 23, b
        const TimedVolleyPool& p = Pool(BossPool::RunStage2ArcVolleys);
        SetTriggers(p, 40);
        StepTimedVolleys(p);
        const float rows[5] = {110, 133, 140, 133, 110};
        EXPECT_EQ(ActiveGroups(p), std::vector<int>({1}));
        for (int m = 0; m < 5; ++m) {
            EXPECT_FLOAT_EQ(p.records[5 + m].x, 40.0f + 240.0f);
            EXPECT_FLOAT_EQ(p.records[5 + m].y, 10.0f + rows[m]);
        }
    }
    {  // column
        const TimedVolleyPool& p = Pool(BossPool::RunStage1ColumnVolleysR);
        SetTriggers(p, 60);
        StepTimedVolleys(p);
        const float rows[3] = {90, 113, 120};
        for (int m = 0; m < 3; ++m) {
            EXPECT_FLOAT_EQ(p.records[m].x, 100.5f + 330.0f);
            EXPECT_FLOAT_EQ(p.records[m].y, 20.0f + rows[m]);
        }
    }
    {  // pair: side by side, 2 d apart
        const TimedVolleyPool& p = Pool(BossPool::RunStage1PairVolleys135);
        SetTriggers(p, 10);
        StepTimedVolleys(p);
        EXPECT_FLOAT_EQ(p.records[0].x, 100.5f + 210.0f - 135.0f);
        EXPECT_FLOAT_EQ(p.records[1].x, 100.5f + 210.0f + 135.0f);
        EXPECT_FLOAT_EQ(p.records[0].y, 20.0f + 150.0f);
        EXPECT_FLOAT_EQ(p.records[1].y, 20.0f + 150.0f);
    }
    {  // chevron: a V 22 pixels apart, point lowest
        const TimedVolleyPool& p = Pool(BossPool::RunStage2ChevronVolleysL);
        SetTriggers(p, 100);
        StepTimedVolleys(p);
        EXPECT_EQ(ActiveGroups(p), std::vector<int>({9}));
        const float dx[5] = {-44, -22, 0, 22, 44};
        const float dy[5] = {50, 73, 80, 73, 50};
        for (int m = 0; m < 5; ++m) {
            EXPECT_FLOAT_EQ(p.records[45 + m].x, 40.0f + 120.0f + dx[m]);
            EXPECT_FLOAT_EQ(p.records[45 + m].y, 10.0f + dy[m]);
        }
    }
}

TEST_F(Volleys, AGroupDueWhileSomeMembersStillFall) {
    const TimedVolleyPool& arc = Pool(BossPool::RunStage3ArcVolleys);
    // Group 0's outer members still fall with drifted x; the middle one has left the screen.
    for (int m : {0, 1, 3, 4}) {
        arc.records[m].active = 1;
        arc.records[m].x = 7.0f * static_cast<float>(m);
        arc.records[m].y = 400.0f;
    }
    SetTriggers(arc, 10);
    StepTimedVolleys(arc);
    EXPECT_EQ(arc.records[2].active, 1);
    EXPECT_FLOAT_EQ(arc.records[2].x, 60.0f + 210.0f);
    const float rows[5] = {60, 83, 90, 83, 60};
    for (int m = 0; m < 5; ++m) EXPECT_FLOAT_EQ(arc.records[m].y, 5.0f + rows[m]) << m;
    for (int m : {0, 1, 3, 4}) EXPECT_FLOAT_EQ(arc.records[m].x, 7.0f * static_cast<float>(m));

    // A chevron with one free member: every member goes back to its place in the V.
    const TimedVolleyPool& v = Pool(BossPool::RunStage2ChevronVolleysR);
    for (int m = 0; m < 5; ++m) {
        v.records[m].active = m == 3 ? 0 : 1;
        v.records[m].x = -100.0f;
        v.records[m].y = 500.0f;
    }
    SetTriggers(v, 10);
    StepTimedVolleys(v);
    EXPECT_EQ(ActiveCount(v), 5);
    EXPECT_FLOAT_EQ(v.records[0].x, 40.0f + 360.0f - 44.0f);
    EXPECT_FLOAT_EQ(v.records[4].y, 10.0f + 50.0f);
}

TEST_F(Volleys, AGroupWhollyInFlightIsSkippedUntouched) {
    const TimedVolleyPool& p = Pool(BossPool::RunStage2ArcVolleysL);
    for (int m = 0; m < 5; ++m) {
        p.records[m].active = 1;
        p.records[m].x = 1.0f;
        p.records[m].y = 300.0f;
    }
    SetTriggers(p, 10);
    StepTimedVolleys(p);
    for (int m = 0; m < 5; ++m) {
        EXPECT_FLOAT_EQ(p.records[m].x, 1.0f);
        EXPECT_FLOAT_EQ(p.records[m].y, 300.0f);
    }
    // The placement itself refuses a record in flight, even for another member's group shape.
    PlaceGroupBullet(p, 2, 0);
    EXPECT_FLOAT_EQ(p.records[0].y, 300.0f);
}

TEST_F(Volleys, PairRecords16To19AreNeverPlacedWithWrap150) {
    for (BossPool pool : {BossPool::RunStage1PairVolleys80A, BossPool::RunStage1PairVolleys80B,
                          BossPool::RunStage2PairVolleysA, BossPool::RunStage2PairVolleysB}) {
        const TimedVolleyPool& p = Pool(pool);
        int placed = 0;
        for (int call = 0; call < 400; ++call) {
            RunVolleyScheduler(pool);
            MoveFallingVolleys(p);  // a quarter second a frame: pairs are freed again quickly
            placed += ActiveCount(p) > 0 ? 1 : 0;
        }
        for (int i = 16; i < 20; ++i) {
            EXPECT_EQ(p.records[i].active, 0) << BossPoolName(pool);
            EXPECT_FLOAT_EQ(p.records[i].y, ParkPosition.y);
        }
        EXPECT_GT(placed, 0) << BossPoolName(pool);
    }
}

// Places the pool's first group and moves it for one second.
void FallOneSecond(const TimedVolleyPool& p) {
    for (int i = 0; i < p.count; ++i) p.records[i].trigger = p.triggers[0] - 1;
    StepTimedVolleys(p);
    for (int frame = 0; frame < 4; ++frame) MoveFallingVolleys(p);
}

TEST_F(Volleys, ShapesSpreadAsTheyFall) {
    {
        const TimedVolleyPool& p = Pool(BossPool::RunStage1ArcVolleys7);
        FallOneSecond(p);
        EXPECT_FLOAT_EQ(p.records[6].x - p.records[0].x, 420.0f);
        EXPECT_FLOAT_EQ(p.records[3].x, 100.5f + 200.0f);
        EXPECT_FLOAT_EQ(p.records[3].y, 20.0f + 200.0f + 200.0f);  // fall 200 px/s
        EXPECT_EQ(p.records[3].vy, 200.0f);
    }
    {
        const TimedVolleyPool& p = Pool(BossPool::RunStage3SlowArcVolleysL);
        FallOneSecond(p);
        EXPECT_FLOAT_EQ(p.records[4].x - p.records[0].x, 200.0f);
    }
    {  // the drifting arc: the same spread, the whole figure 90 px to the left
        const TimedVolleyPool& p = Pool(BossPool::RunStage3ArcVolleysR);
        FallOneSecond(p);
        EXPECT_FLOAT_EQ(p.records[4].x - p.records[0].x, 200.0f);
        EXPECT_FLOAT_EQ(p.records[2].x, 60.0f + 270.0f - 90.0f);
        EXPECT_FLOAT_EQ(p.records[2].vx, -90.0f);
    }
    {  // a column started at one x slants out: 30, 60 and 90 px after a second
        const TimedVolleyPool& p = Pool(BossPool::RunStage1ColumnVolleysL);
        FallOneSecond(p);
        EXPECT_FLOAT_EQ(p.records[0].x, 100.5f + 90.0f + 30.0f);
        EXPECT_FLOAT_EQ(p.records[1].x, 100.5f + 90.0f + 60.0f);
        EXPECT_FLOAT_EQ(p.records[2].x, 100.5f + 90.0f + 90.0f);
        EXPECT_FLOAT_EQ(p.records[2].y, 20.0f + 120.0f + 120.0f);
    }
    {  // pairs part at 2 v, or keep their spacing
        const TimedVolleyPool& parting = Pool(BossPool::RunStage3PairVolleys120);
        FallOneSecond(parting);
        EXPECT_FLOAT_EQ(parting.records[1].x - parting.records[0].x, 240.0f + 40.0f);
        const TimedVolleyPool& straight = Pool(BossPool::RunStage3PairVolleys80);
        FallOneSecond(straight);
        EXPECT_FLOAT_EQ(straight.records[1].x - straight.records[0].x, 160.0f);
        EXPECT_FLOAT_EQ(straight.records[0].y, straight.records[1].y);
    }
    {  // a chevron keeps its inner three 22 apart and spreads its tips
        const TimedVolleyPool& p = Pool(BossPool::RunStage2ChevronVolleysL);
        FallOneSecond(p);
        EXPECT_FLOAT_EQ(p.records[2].x - p.records[1].x, 22.0f);
        EXPECT_FLOAT_EQ(p.records[3].x - p.records[2].x, 22.0f);
        EXPECT_FLOAT_EQ(p.records[4].x - p.records[0].x, 88.0f + 200.0f);
    }
}

TEST_F(Volleys, OnlyTheBottomEdgeRetiresAndAParkedBulletCannotHit) {
    for (const DisplayProfile* profile : {&kProfileFs800, &kProfileFs640}) {
        g_Profile = *profile;
        const float h = static_cast<float>(profile->height);
        const TimedVolleyPool& p = Pool(BossPool::RunStage3ArcVolleys);  // fall 210, box x 10..30, y 20..30
        GroupBullet& r = p.records[2];                                     // slot 2 does not spread
        r.active = 1;
        r.x = -900.0f;  // spread far off the left edge: still in play
        r.y = h - 210.0f * 0.25f;
        MoveFallingVolleys(p);
        EXPECT_EQ(r.active, 1);
        EXPECT_FLOAT_EQ(r.y, h);
        // The ship sits where the bullet would be tested after one more step, had it not left.
        g_PlayerPos = {r.x - 20.0f, h + 52.5f - 25.0f};
        MoveFallingVolleys(p);
        EXPECT_EQ(r.active, 0);
        EXPECT_FLOAT_EQ(r.x, ParkPosition.x);
        EXPECT_FLOAT_EQ(r.y, ParkPosition.y);
        EXPECT_EQ(g_PlayerAlive, 1);
        g_PlayerPos = {-3000.0f, -3000.0f};
    }
}

TEST_F(Volleys, HitBoxBoundsAreInclusiveAndTheFirstHitStopsTheTests) {
    g_FrameSeconds = 0.0f;  // bullets stand still
    const TimedVolleyPool& p = Pool(BossPool::RunStage1ArcVolleys7);  // box x -10..30, y 0..30
    g_PlayerPos = {200.0f, 300.0f};
    struct Case {
        float dx, dy;
        int hits;
    } cases[] = {{-10, 0, 1}, {30, 30, 1}, {-11, 0, 0}, {31, 10, 0}, {0, -1, 0}, {0, 31, 0}, {5, 15, 1}};
    for (const Case& c : cases) {
        ResetVolleyPools();
        g_PlayerAlive = 1;
        p.records[3].active = 1;
        p.records[3].x = 200.0f + c.dx;
        p.records[3].y = 300.0f + c.dy;
        MoveFallingVolleys(p);
        EXPECT_EQ(g_PlayerAlive, 1 - c.hits) << c.dx << "," << c.dy;
        EXPECT_EQ(p.records[3].active, 1);
    }
    // Two bullets in the box: the first clears the flag, the second is not tested; both fly on.
    ResetVolleyPools();
    g_PlayerAlive = 1;
    p.records[1].active = 1;
    p.records[1].x = 205.0f;
    p.records[1].y = 305.0f;
    p.records[4] = p.records[1];
    // Free records are not tested.
    p.records[0].x = 205.0f;
    p.records[0].y = 305.0f;
    MoveFallingVolleys(p);
    EXPECT_EQ(g_PlayerAlive, 0);
    EXPECT_EQ(p.records[1].active, 1);
    EXPECT_EQ(p.records[4].active, 1);
    ResetVolleyPools();
    g_PlayerAlive = 1;
    p.records[0].x = 205.0f;
    p.records[0].y = 305.0f;
    MoveFallingVolleys(p);
    EXPECT_EQ(g_PlayerAlive, 1);
}

TEST_F(Volleys, TheClearFlagRetiresAllButTheDriftVolleys) {
    g_ClearEnemyShots = 1;
    const TimedVolleyPool& arc = Pool(BossPool::RunStage2ArcVolleysR);
    const TimedVolleyPool& column = Pool(BossPool::RunStage1ColumnVolleysL);
    for (const TimedVolleyPool* p : {&arc, &column}) {
        p->records[0].active = 1;
        p->records[0].x = 100.0f;
        p->records[0].y = 100.0f;
        MoveFallingVolleys(*p);
    }
    EXPECT_EQ(arc.records[0].active, 0);
    EXPECT_FLOAT_EQ(arc.records[0].y, ParkPosition.y);
    EXPECT_EQ(column.records[0].active, 1);
}

TEST_F(Volleys, DrawAdvancesOnlyTheAnimatedCountersForEveryRecord) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ResetVolleyPools();
    const TimedVolleyPool& animated = Pool(BossPool::RunStage2ChevronVolleysL);
    const TimedVolleyPool& plain = Pool(BossPool::RunStage3ArcVolleys);
    animated.records[7].frame = 23;
    animated.records[8].frame = 4;
    plain.records[0].frame = 4;
    MoveAndDrawVolleyPool(BossPool::RunStage2ChevronVolleysL);
    MoveAndDrawVolleyPool(BossPool::RunStage3ArcVolleys);
    EXPECT_EQ(animated.records[7].frame, 0);  // wraps at 24, though parked
    EXPECT_EQ(animated.records[8].frame, 5);
    EXPECT_EQ(plain.records[0].frame, 4);
}

TEST_F(Volleys, ResetFreesParksAndRestartsEveryPool) {
    const TimedVolleyPool& p = Pool(BossPool::RunStage1PairVolleys100);
    for (int call = 0; call < 50; ++call) RunVolleyScheduler(BossPool::RunStage1PairVolleys100);
    MoveFallingVolleys(p);
    ResetObjectPools();
    for (int i = 0; i < kBossPoolCount; ++i) {
        const TimedVolleyPool* q = FindTimedVolleyPool(static_cast<BossPool>(i));
        if (!q) continue;
        for (int k = 0; k < q->count; ++k) {
            const GroupBullet& r = q->records[k];
            EXPECT_EQ(r.active, 0);
            EXPECT_EQ(r.trigger, 0);
            EXPECT_FLOAT_EQ(r.x, ParkPosition.x);
            EXPECT_FLOAT_EQ(r.y, ParkPosition.y);
            EXPECT_EQ(r.vx, 0.0f);
            EXPECT_EQ(r.vy, 0.0f);
            EXPECT_GE(r.frame, 0);
            EXPECT_LE(r.frame, 9);
        }
    }
    // The first group comes again on the 10th call.
    for (int call = 0; call < 9; ++call) RunVolleyScheduler(BossPool::RunStage1PairVolleys100);
    EXPECT_EQ(ActiveCount(p), 0);
    RunVolleyScheduler(BossPool::RunStage1PairVolleys100);
    EXPECT_EQ(ActiveCount(p), 2);
}

}  // namespace
