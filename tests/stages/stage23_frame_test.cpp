// Stages 2 and 3: the order of one whole frame, their clocks and windows (large enemies, boss
// section, forced defeat, power-up drops), their spawn schedules and attack timelines, the missing
// last step of stage 3, and thousands of frames of each, run headless on the generated data. The
// routines a frame calls note their calls in g_CallTrace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/background.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/winapi.h"
#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"
#include "stages/pools.h"
#include "stages/schedule.h"
#include "stages/stage2_tables.h"
#include "stages/stage3_tables.h"
#include "tests/harness/harness.h"
#include "tests/stages/trace_log.h"

namespace {

// The routines a stage frame calls itself. Whatever these call in turn is left out, so the log
// shows the frame's own order however far the routines below it have grown. The defeat sequences
// are left out too (the boss draw runs them as well) and counted on their own.
const std::set<std::string> kFrameRoutines = {
    "DrawRingShots", "UpdatePowerUpItem", "MovePowerUpItem", "DropPowerUpItem", "SpawnLargeEnemy",
    "TickLargeEnemyVolley", "EmitLargeEnemySparks", "MoveLargeEnemyVolley", "DrawLargeEnemyVolley",
    "MoveBoss1", "DrawBoss1", "MoveBoss2", "DrawBoss2", "MoveBoss3", "DrawBoss3", "RunBossPoolLauncher",
    "DrawPlayerShots", "MoveEnemy",
    "DrawEnemy", "MoveLargeEnemySparks", "DrawLargeEnemySparks", "MoveLargeEnemy", "DrawLargeEnemy",
    "SpawnEnemy", "FireEnemyShot", "LaunchEnemyStream", "UpdatePlayer", "DrawEnemyCoin", "MoveEnemyCoin",
    "MoveAndDrawBossPool", "MoveEnemyShot", "DrawEnemyShot", "MoveEnemyStream", "DrawEnemyStream",
    "DrawMissileSparks", "MoveMissileSparks", "UpdateSpecialBeam", "UpdatePlayerMovement",
    "UpdateRingShots", "RunCollisions",
};

// Filters by routine name only, so a listed routine appears whoever called it, each described by
// Describe in trace order. Clearing the count afterwards means a second call before the next frame
// returns an empty log.
std::vector<std::string> TakeFrameLog() {
    std::vector<std::string> out;
    for (int i = 0; i < g_CallTrace.count; ++i) {
        if (kFrameRoutines.count(g_CallTrace.calls[i].routine)) out.push_back(Describe(g_CallTrace.calls[i]));
    }
    // Any count that needs the whole trace, such as RawCount in FrameAt, must be taken before this
    // reset.
    g_CallTrace.count = 0;
    return out;
}

// Calls of a routine in the whole trace, nested ones included.
int RawCount(const char* routine) {
    int n = 0;
    // Names are compared as text, not as pointers, so two equal strings stored at different
    // addresses still match.
    for (int i = 0; i < g_CallTrace.count; ++i) n += std::string(g_CallTrace.calls[i].routine) == routine;
    return n;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The pools of a stage in their frame order, as the pool list gives them.
std::vector<std::string> PoolFrame(BossPool first, int count) {
    // Relies on a stage's pools being consecutive enum values: first = SpawnStage2StreamLP54 with
    // count 41 yields that value and the next 40, each described by BossPoolName.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::string("MoveAndDrawBossPool ") +
                      BossPoolName(static_cast<BossPool>(static_cast<int>(first) + i)));
    return out;
}

// Everything from the small enemies' moves to the spawn schedule's start, the same in both stages
// but for the large enemies' records and kind.
std::vector<std::string> EnemiesPart(int a, int b, int kind) {
    std::vector<std::string> v;
    // Three parallel tables over the 17 small-enemy slots, which skip 11 to 14: the slot, the
    // pattern its MoveEnemy reports, and the sprite its DrawEnemy reports.
    const int slot[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20};
    const int pattern[17] = {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 3, 4, 0, 0};
    const int sprite[17] = {4, 4, 4, 2, 2, 0, 0, 0, 0, 5, 6, 7, 7, 9, 9, 10, 10};
    for (int i = 0; i < 17; ++i) {
        // The size a slot's move reports comes from its slot number: below 15 gives 80 80, 15 to
        // 18 gives 240 450, and 19 and 20 give 240 660. For example, slot 17 gives "MoveEnemy 17 3
        // 240 450".
        const char* size = slot[i] < 15 ? " 80 80" : slot[i] < 19 ? " 240 450" : " 240 660";
        v.push_back("MoveEnemy " + std::to_string(slot[i]) + " " + std::to_string(pattern[i]) + size);
        v.push_back("DrawEnemy " + std::to_string(slot[i]) + " " + std::to_string(sprite[i]));
    }
    // Both records' sparks are moved and drawn before either large enemy moves. Record a moves
    // with pattern 1 and record b with pattern 2, and both draw as `kind`: records 0 and 1 with
    // kind 1 in stage 2, records 2 and 3 with kind 2 in stage 3.
    const std::string A = std::to_string(a), B = std::to_string(b), K = std::to_string(kind);
    Append(v, {"MoveLargeEnemySparks " + A + " 40 40", "DrawLargeEnemySparks " + A,
               "MoveLargeEnemySparks " + B + " 40 40", "DrawLargeEnemySparks " + B,
               "MoveLargeEnemy " + A + " 1 80 80", "DrawLargeEnemy " + A + " " + K,
               "MoveLargeEnemy " + B + " 2 80 80", "DrawLargeEnemy " + B + " " + K});
    return v;
}

std::vector<std::string> CoinsPart() {
    std::vector<std::string> v;
    // The same 17 slots as EnemiesPart, with each coin drawn before it is moved.
    for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 18, 19, 20}) {
        v.push_back("DrawEnemyCoin " + std::to_string(s));
        v.push_back("MoveEnemyCoin " + std::to_string(s));
    }
    return v;
}

std::vector<std::string> EnemyShotsPart() {
    std::vector<std::string> v;
    // Nine shot slots, each with the style its draw reports. Then twelve stream groups with their
    // styles, group numbers skipping 0, 5, 6 and 9 to 14.
    const int shotStyle[9] = {0, 1, 1, 0, 0, 0, 0, 1, 1};
    for (int s = 0; s < 9; ++s) {
        v.push_back("MoveEnemyShot " + std::to_string(s));
        v.push_back("DrawEnemyShot " + std::to_string(s) + " " + std::to_string(shotStyle[s]));
    }
    const int group[12] = {1, 2, 3, 4, 7, 8, 15, 16, 17, 18, 19, 20};
    const int style[12] = {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0};
    for (int g = 0; g < 12; ++g) {
        v.push_back("MoveEnemyStream " + std::to_string(group[g]));
        v.push_back("DrawEnemyStream " + std::to_string(group[g]) + " " + std::to_string(style[g]));
    }
    return v;
}

// A stage entered as its boss's defeat sequence enters it: the resets, then the new state.
class StageTest : public ::testing::TestWithParam<int> {
protected:
    // The title frame runs first. The random seed is fixed so spawns and volleys repeat from run
    // to run, and the stage and pools are reset before state 3 (stage 2) is entered.
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
        ASSERT_TRUE(harness::StepFrame());  // the title
        SeedRand(11);
        ResetStage();
        ResetObjectPools();
        ChangeGameState(3);
        // Tracing is enabled only after the setup, so none of the setup's calls reach the log.
        g_CallTrace = {};
        g_CallTrace.enabled = 1;
    }
    // Turning tracing off keeps it inactive outside this fixture.
    void TearDown() override { g_CallTrace.enabled = 0; }
    void Enter(int state) { ChangeGameState(state); }
    // Counts the calls of the stage's defeat sequence, nested calls included, so the boss draw's
    // runs are counted alongside the stage's own.
    int defeats = 0;  // defeat sequence calls of the last FrameAt
    // One frame of the stage called directly, with the clock standing still at `t`: the windows'
    // exact bounds can be reached.
    std::vector<std::string> FrameAt(int state, float t) {
        // A frame time of zero keeps g_StageTime at exactly `t` throughout the call, so bounds can
        // be hit exactly, for example with std::nextafter(350, 400), the smallest float above 350.
        g_FrameSeconds = 0.0f;
        g_StateEntered = 0;
        g_StageTime = t;
        g_CallTrace.count = 0;
        // State 3 runs stage 2 and any other state runs stage 3. The tests pass only 3 or 6.
        if (state == 3) {
            RunStage2();
        } else {
            RunStage3();
        }
        // Must come before TakeFrameLog, which clears the trace count.
        defeats = RawCount(state == 3 ? "BossDefeatSequence2" : "BossDefeatSequence3");
        return TakeFrameLog();
    }
};

using Stage23Test = StageTest;

// ---------------------------------------------------------------------------------------------

// T 360: the boss fights (attack frame 1: the drops), spawn rows 12 to 14 are live, the large
// enemies' window has not opened (only their volleys run), no power-up window.
TEST_F(Stage23Test, OneWholeStage2FrameCallsEverythingInItsOrder) {
    // SetUp already entered state 3, so this step is the stage's first frame. The clock, the
    // boss's hit points and the attack frame are set after it, so the next frame starts from known
    // values.
    ASSERT_TRUE(harness::StepFrame());  // the first stage 2 frame
    ASSERT_EQ(g_GameState, 3);
    g_StageTime = 360.0f;
    g_Stage2Boss.hitPoints = 900.0f;
    // Attack frame 0 becomes 1 during the next frame, the first frame of the drop window.
    g_Stage2AttackFrame = 0;
    g_CallTrace.count = 0;
    const std::uint32_t presented = g_PresentCount;
    ASSERT_TRUE(harness::StepFrame());
    // Stage 2's clock advances 18 units per second of frame time. For example, a 0.016 s frame
    // moves it from 360 to 360.288. Stage 3 uses 16 units per second (see the next test).
    EXPECT_FLOAT_EQ(g_StageTime, 360.0f + 18.0f * g_FrameSeconds);

    std::vector<std::string> want = {"DrawRingShots", "UpdatePowerUpItem",
                                     "MovePowerUpItem",         "MoveLargeEnemyVolley 0", "DrawLargeEnemyVolley 0 1",
                                     "MoveLargeEnemyVolley 1",  "DrawLargeEnemyVolley 1 1", "MoveBoss2",
                                     "DrawBoss2"};
    Append(want, Launches({"SpawnStage2Drop2C", "SpawnStage2Drop2L", "SpawnStage2Drop2R", "SpawnStage2Drop3C",
                           "SpawnStage2Drop3L50", "SpawnStage2Drop3R50", "SpawnStage2Drop3L80",
                           "SpawnStage2Drop3R80", "SpawnStage2Drop4C"}));
    want.push_back("DrawPlayerShots");
    Append(want, EnemiesPart(0, 1, 1));
    // Spawn rows 12 to 14 at T 360: slot 20 spawns at 240 440 and also launches a stream, while
    // slots 0 and 1 spawn at 80 80 and only fire.
    Append(want, {"SpawnEnemy 20 240 440", "FireEnemyShot 20", "LaunchEnemyStream 20", "SpawnEnemy 0 80 80",
                  "FireEnemyShot 0", "SpawnEnemy 1 80 80", "FireEnemyShot 1"});
    want.push_back("UpdatePlayer");
    Append(want, CoinsPart());
    // All 41 stage 2 pools are moved and drawn, whether or not they hold anything.
    Append(want, PoolFrame(BossPool::SpawnStage2StreamLP54, 41));
    Append(want, EnemyShotsPart());
    Append(want, {"DrawMissileSparks 2", "MoveMissileSparks 2 2", "UpdateSpecialBeam"});
    // The index of the first entry noted after the frame's present. Everything from
    // UpdatePlayerMovement on must run after the present.
    const size_t presentAt = want.size();
    Append(want, {"UpdatePlayerMovement", "UpdateRingShots", "RunCollisions"});

    // Which of the noted calls are the frame's own, for the present check.
    std::vector<std::uint32_t> presentedBefore;
    // Collects each frame routine's recorded present count in the same order TakeFrameLog keeps.
    // This must run before TakeFrameLog clears the trace.
    for (int i = 0; i < g_CallTrace.count; ++i)
        if (kFrameRoutines.count(g_CallTrace.calls[i].routine)) {
            presentedBefore.push_back(g_CallTrace.calls[i].presented);
        }
    EXPECT_EQ(TakeFrameLog(), want);
    ASSERT_EQ(presentedBefore.size(), want.size());
    // For example, the nine entries before the present must carry `presented`, and the last three
    // must carry `presented + 1`.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(presentedBefore[i], presented + (i < presentAt ? 0u : 1u)) << want[i];
    // Exactly one present per stage frame.
    EXPECT_EQ(g_PresentCount, presented + 1);
    EXPECT_EQ(g_Stage2AttackFrame, 1);
    // No message box was raised during the frame.
    EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// T 800: the large enemies come, a power-up window is open, the boss fights at attack frame 550
// (windows 12 and 13 overlap there); no spawn row is live.
TEST_F(Stage23Test, OneWholeStage3FrameCallsEverythingInItsOrder) {
    // Switches from stage 2 to stage 3 (state 6). The following step is stage 3's first frame.
    Enter(6);
    ASSERT_TRUE(harness::StepFrame());
    ASSERT_EQ(g_GameState, 6);
    g_StageTime = 800.0f;
    g_Stage3Boss.hitPoints = 700.0f;
    // Attack frame 549 becomes 550 during the frame, where windows 12 and 13 overlap, so both
    // windows' launches appear.
    g_Stage3AttackFrame = 549;
    g_CallTrace.count = 0;
    ASSERT_TRUE(harness::StepFrame());
    // Stage 3's clock advances 16 units per second instead of stage 2's 18.
    EXPECT_FLOAT_EQ(g_StageTime, 800.0f + 16.0f * g_FrameSeconds);

    // At T 800 both large enemies spawn with patterns 1 and 2 and tick their volleys, and sparks
    // are emitted for each, before their volleys are moved and drawn.
    std::vector<std::string> want = {"DrawRingShots",
                                     "UpdatePowerUpItem",
                                     "MovePowerUpItem",
                                     "DropPowerUpItem",
                                     "SpawnLargeEnemy 2 80 80 1",
                                     "TickLargeEnemyVolley 2",
                                     "SpawnLargeEnemy 3 80 80 2",
                                     "TickLargeEnemyVolley 3",
                                     "EmitLargeEnemySparks 2 80 80",
                                     "EmitLargeEnemySparks 3 80 80",
                                     "MoveLargeEnemyVolley 2",
                                     "DrawLargeEnemyVolley 2 1",
                                     "MoveLargeEnemyVolley 3",
                                     "DrawLargeEnemyVolley 3 1",
                                     "MoveBoss3",
                                     "DrawBoss3"};
    Append(want, Launches({"RunStage3SmallFanVolleysL", "RunStage3SmallFanVolleysR", "RunStage3ArcVolleysL",
                           "RunStage3ArcVolleysR"}));
    want.push_back("DrawPlayerShots");
    Append(want, EnemiesPart(2, 3, 2));
    want.push_back("UpdatePlayer");
    Append(want, CoinsPart());
    // All 61 stage 3 pools, in enum order.
    Append(want, PoolFrame(BossPool::RunStage3FanVolleys3C, 61));
    Append(want, EnemyShotsPart());
    Append(want, {"DrawMissileSparks 3", "MoveMissileSparks 3 3", "UpdateSpecialBeam", "UpdatePlayerMovement",
                  "UpdateRingShots", "RunCollisions"});
    EXPECT_EQ(TakeFrameLog(), want);
    EXPECT_EQ(g_Stage3AttackFrame, 550);
}

TEST_F(Stage23Test, TheFrameOrderNamesEveryPoolOfItsStageOnce) {
    // The pools below 25 belong to neither stage list, so stages 2 and 3 own the 102 values from
    // 25 up to the last one.
    ASSERT_EQ(kBossPoolCount, 25 + 41 + 61);
    std::set<int> seen;
    for (BossPool p : kStage2PoolOrder) seen.insert(static_cast<int>(p));
    for (BossPool p : kStage3PoolOrder) seen.insert(static_cast<int>(p));
    // 102 distinct values with a minimum of 25 and a maximum of kBossPoolCount - 1 can only mean
    // that every value in that range appears.
    EXPECT_EQ(seen.size(), 41u + 61u);
    EXPECT_EQ(*seen.begin(), 25);
    EXPECT_EQ(*seen.rbegin(), kBossPoolCount - 1);
    // Every pool a timeline fills is moved and drawn by its stage.
    for (const AttackTimeline* t : {&kStage2Timeline, &kStage3Timeline}) {
        // Each window's pools must appear in its own stage's order list. A pool a timeline
        // launches but the stage never moves would never be moved or drawn.
        const std::span<const BossPool> order = t == &kStage2Timeline ? std::span<const BossPool>(kStage2PoolOrder)
                                                                      : std::span<const BossPool>(kStage3PoolOrder);
        for (const TimelineWindow& w : t->windows)
            for (BossPool p : w.calls) {
                EXPECT_NE(std::find(order.begin(), order.end(), p), order.end()) << BossPoolName(p);
            }
    }
}

// Stage 3 shows no return to the title on wait timer 1; stage 2 does.
TEST_P(StageTest, OnlyStage2ReturnsToTheTitleOnWaitTimerOne) {
    const int state = GetParam();
    Enter(state);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(harness::StepFrame());
    // Sets wait timer 1 to 50. The loop then steps at most eight frames, stopping as soon as the
    // state changes.
    elSystem::SetWait(1, 50);
    for (int i = 0; i < 8 && g_GameState == state; ++i) ASSERT_TRUE(harness::StepFrame());
    // Stage 2 falls back to the title (state 1), while stage 3 stays in state 6.
    EXPECT_EQ(g_GameState, state == 3 ? 1 : 6);
}

// No first-frame action: a stage whose first frame is paused stays paused and draws nothing; the
// keys move the ship from that first frame on.
TEST_P(StageTest, PauseHoldsFromTheFirstFrameAndTheKeysActAtOnce) {
    const int state = GetParam();
    Enter(state);
    // Set before the stage's first frame, so that frame itself must honour the pause.
    g_Paused = 1;
    const std::uint32_t presented = g_PresentCount;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(harness::StepFrame());
    // Over three paused frames there is no present, the clock does not move, and the trace stays
    // empty.
    EXPECT_EQ(g_PresentCount, presented);
    EXPECT_EQ(g_StageTime, 0.0f);
    EXPECT_EQ(g_CallTrace.count, 0);
    g_Paused = 0;
    // The first unpaused frame presents once and moves the ship once. The clock then holds a
    // single frame's advance, which is why it must fall between 0 and 1.
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_PresentCount, presented + 1);
    EXPECT_EQ(Count(TakeFrameLog(), "UpdatePlayerMovement"), 1);
    EXPECT_GT(g_StageTime, 0.0f);
    EXPECT_LT(g_StageTime, 1.0f);
    EXPECT_EQ(g_StageFrameCount, 0);  // only stage 1 and the ending count frames
}

// Stage 2 scrolls column 2; stage 3 column 1 and column 3 over it.
TEST_P(StageTest, EachStageScrollsItsOwnBackgroundColumns) {
    const int state = GetParam();
    Enter(state);
    // Records the first tile of each background column. Ten frames later, each column must have
    // moved only if its stage scrolls it.
    const float y1 = g_BackgroundTiles1[0].y, y2 = g_BackgroundTiles2[0].y, y3 = g_BackgroundTiles3[0].y;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_BackgroundTiles1[0].y != y1, state == 6);
    EXPECT_EQ(g_BackgroundTiles2[0].y != y2, state == 3);
    EXPECT_EQ(g_BackgroundTiles3[0].y != y3, state == 6);
}

// Runs each parameterized test once for state 3 and once for state 6, naming them Stage2 and
// Stage3.
INSTANTIATE_TEST_SUITE_P(Stages, StageTest, ::testing::Values(3, 6),
                         [](const auto& info) { return info.param == 3 ? "Stage2" : "Stage3"; });

TEST_F(Stage23Test, ClockWindowsOfStage2) {
    // One probe of stage 2's clock. At the given time, these are the expected large spawns,
    // whether the boss section runs, whether the defeat is forced, and the number of power-up
    // drops.
    struct Case {
        float t;
        int largeSpawns;  // SpawnLargeEnemy calls
        bool section;     // script and draw run
        bool forced;      // hit points 0 and the defeat sequence run by the stage
        int drops;
    };
    // Drops come at T 300 and 350 but not just above 350, at 550 but not just above it, and at 800
    // and 1050 but not at 1050.01. The section opens only strictly above 350, and the large
    // enemies spawn only strictly above 550. The forced defeat holds from 11000 inclusive up to
    // just below 11100. At exactly 11100, nothing runs.
    const Case cases[] = {
        {0.0f, 0, false, false, 0},
        {299.99f, 0, false, false, 0},
        {300.0f, 0, false, false, 1},
        {350.0f, 0, false, false, 1},
        {std::nextafter(350.0f, 400.0f), 0, true, false, 0},
        {550.0f, 0, true, false, 1},
        {std::nextafter(550.0f, 600.0f), 2, true, false, 0},
        {800.0f, 2, true, false, 1},
        {1050.0f, 2, true, false, 1},
        {1050.01f, 2, true, false, 0},
        {std::nextafter(11000.0f, 0.0f), 2, true, false, 0},
        {11000.0f, 2, true, true, 0},
        {std::nextafter(11100.0f, 0.0f), 2, true, true, 0},
        {11100.0f, 0, false, false, 0},
        {std::nextafter(11100.0f, 20000.0f), 0, false, true, 0},  // past the window: only a stall gets here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Hit points are reset for each probe, so a forced defeat shows up as 0 in that probe
        // alone.
        g_Stage2Boss.hitPoints = 1000.0f;
        std::vector<std::string> log = FrameAt(3, c.t);
        // Both records' spawn calls are summed, while sparks are emitted for record 0 only, so
        // that count is half the spawn count.
        EXPECT_EQ(Count(log, "SpawnLargeEnemy 0 80 80 1") + Count(log, "SpawnLargeEnemy 1 80 80 2"), c.largeSpawns);
        EXPECT_EQ(Count(log, "EmitLargeEnemySparks 0 80 80"), c.largeSpawns / 2);
        // The volleys and the large enemies themselves run on every frame.
        EXPECT_EQ(Count(log, "MoveLargeEnemyVolley 0"), 1);
        EXPECT_EQ(Count(log, "MoveLargeEnemy 1 2 80 80"), 1);
        EXPECT_EQ(Count(log, "MoveBoss2"), c.section ? 1 : 0);
        EXPECT_EQ(Count(log, "DrawBoss2"), c.section ? 1 : 0);
        // The boss draw may run the sequence too; the stage's own call comes on top.
        if (c.forced) {
            EXPECT_GE(defeats, 1);
        }
        if (!c.section) {
            EXPECT_EQ(defeats, c.forced ? 1 : 0);
        }
        EXPECT_EQ(g_Stage2Boss.hitPoints, c.forced ? 0.0f : 1000.0f);
        EXPECT_EQ(Count(log, "DropPowerUpItem"), c.drops);
        EXPECT_EQ(Count(log, "MoveBoss3") + Count(log, "MoveBoss1"), 0);
    }
}

TEST_F(Stage23Test, ClockWindowsOfStage3) {
    struct Case {
        float t;
        int largeSpawns;
        bool section;
        bool forced;
        int drops;
    };
    // Stage 3's windows: drops from 100 through 150 inclusive and again at 1000; the section opens
    // strictly above 600 and the large spawns strictly above 750. The forced-defeat window matches
    // stage 2's.
    const Case cases[] = {
        {99.99f, 0, false, false, 0},
        {100.0f, 0, false, false, 1},
        {150.0f, 0, false, false, 1},
        {200.0f, 0, false, false, 0},
        {600.0f, 0, false, false, 0},
        {std::nextafter(600.0f, 700.0f), 0, true, false, 0},
        {750.0f, 0, true, false, 0},
        {std::nextafter(750.0f, 800.0f), 2, true, false, 0},
        {1000.0f, 2, true, false, 1},
        {11000.0f, 2, true, true, 0},
        {std::nextafter(11100.0f, 0.0f), 2, true, true, 0},
        {11100.0f, 0, false, false, 0},
        {std::nextafter(11100.0f, 20000.0f), 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        g_Stage3Boss.hitPoints = 1000.0f;
        std::vector<std::string> log = FrameAt(6, c.t);
        EXPECT_EQ(Count(log, "SpawnLargeEnemy 2 80 80 1") + Count(log, "SpawnLargeEnemy 3 80 80 2"), c.largeSpawns);
        // Record 3's volley moves and record 2 draws on every probe, whether or not the spawn
        // window is open.
        EXPECT_EQ(Count(log, "MoveLargeEnemyVolley 3"), 1);
        EXPECT_EQ(Count(log, "DrawLargeEnemy 2 2"), 1);
        EXPECT_EQ(Count(log, "MoveBoss3"), c.section ? 1 : 0);
        if (c.forced) {
            EXPECT_GE(defeats, 1);
        }
        if (!c.section) {
            EXPECT_EQ(defeats, c.forced ? 1 : 0);
        }
        EXPECT_EQ(g_Stage3Boss.hitPoints, c.forced ? 0.0f : 1000.0f);
        EXPECT_EQ(Count(log, "DropPowerUpItem"), c.drops);
    }
}

// A stall of eight seconds carries the clock past the whole forced-defeat window: the boss is
// still defeated (the sequence may even run out in that one long frame and end the stage).
TEST_P(StageTest, AFrameThatStepsOverTheForcedDefeatWindowStillDefeatsTheBoss) {
    const int state = GetParam();
    Enter(state);
    ASSERT_TRUE(harness::StepFrame());
    BossRecord& boss = state == 3 ? g_Stage2Boss : g_Stage3Boss;
    // An 8000 ms virtual stall moves the clock from 10990 by 144 units at stage 2's rate (to
    // 11134) or by 128 at stage 3's rate (to 11118). Either way, one frame jumps past 11100.
    g_StageTime = 10990.0f;
    boss.hitPoints = 800.0f;
    g_CallTrace.count = 0;
    platform::AdvanceVirtualMs(8000);
    ASSERT_TRUE(harness::StepFrame());
    // The defeat sequence runs exactly once and the boss does not move, since the section is
    // already closed at the new time.
    EXPECT_EQ(RawCount(state == 3 ? "BossDefeatSequence2" : "BossDefeatSequence3"), 1);
    EXPECT_EQ(RawCount(state == 3 ? "MoveBoss2" : "MoveBoss3"), 0);
    const int next = state == 3 ? 6 : 4;
    // Either the stage continues past the window with the boss at 0 hit points, or the sequence
    // finished within that frame, the clock was reset to 0, and the next state (6 after stage 2, 4
    // after stage 3) began.
    EXPECT_TRUE((g_StageTime > 11100.0f && boss.hitPoints == 0.0f && g_GameState == state) ||
                (g_StageTime == 0.0f && g_GameState == next))
        << g_StageTime << " " << boss.hitPoints << " " << g_GameState;
}

TEST_F(Stage23Test, SpawnSchedulesGiveTheBigEnemiesTheirHeightAndWidth) {
    // Each case calls RunSpawnSchedule directly with the clock set. The log keeps only the
    // SpawnEnemy, FireEnemyShot and LaunchEnemyStream calls.
    const struct {
        const SpawnSchedule* schedule;
        float t;
        std::vector<std::string> calls;
    } cases[] = {
        {&kStage2Schedule, 80.0f, {}},
        {&kStage2Schedule, 80.5f, {"SpawnEnemy 5 80 80", "FireEnemyShot 5"}},
        {&kStage2Schedule, 200.0f,
         {"SpawnEnemy 15 240 300", "FireEnemyShot 15", "LaunchEnemyStream 15", "SpawnEnemy 16 240 300",
          "FireEnemyShot 16", "LaunchEnemyStream 16"}},
        {&kStage2Schedule, 345.0f,
         {"SpawnEnemy 19 240 440", "FireEnemyShot 19", "LaunchEnemyStream 19", "SpawnEnemy 20 240 440",
          "FireEnemyShot 20", "LaunchEnemyStream 20", "SpawnEnemy 0 80 80", "FireEnemyShot 0", "SpawnEnemy 1 80 80",
          "FireEnemyShot 1"}},
        {&kStage2Schedule, 400.0f, {}},
        // Stage 3 brings slots 5 to 10 back in a second window.
        {&kStage3Schedule, 410.0f,
         {"SpawnEnemy 15 240 300", "FireEnemyShot 15", "LaunchEnemyStream 15", "SpawnEnemy 16 240 300",
          "FireEnemyShot 16", "LaunchEnemyStream 16", "SpawnEnemy 17 240 300", "FireEnemyShot 17",
          "LaunchEnemyStream 17", "SpawnEnemy 18 240 300", "FireEnemyShot 18", "LaunchEnemyStream 18",
          "SpawnEnemy 19 240 440", "FireEnemyShot 19", "LaunchEnemyStream 19", "SpawnEnemy 20 240 440",
          "FireEnemyShot 20", "LaunchEnemyStream 20", "SpawnEnemy 0 80 80", "FireEnemyShot 0", "SpawnEnemy 1 80 80",
          "FireEnemyShot 1", "SpawnEnemy 5 80 80", "FireEnemyShot 5", "SpawnEnemy 6 80 80", "FireEnemyShot 6",
          "SpawnEnemy 7 80 80", "FireEnemyShot 7", "LaunchEnemyStream 7", "SpawnEnemy 8 80 80", "FireEnemyShot 8",
          "LaunchEnemyStream 8", "SpawnEnemy 9 80 80", "FireEnemyShot 9", "LaunchEnemyStream 9",
          "SpawnEnemy 10 80 80", "FireEnemyShot 10", "LaunchEnemyStream 10"}},
        {&kStage3Schedule, 619.0f, {"SpawnEnemy 20 240 440", "FireEnemyShot 20", "LaunchEnemyStream 20",
                                    "SpawnEnemy 0 80 80", "FireEnemyShot 0", "SpawnEnemy 9 80 80",
                                    "FireEnemyShot 9", "LaunchEnemyStream 9", "SpawnEnemy 10 80 80",
                                    "FireEnemyShot 10", "LaunchEnemyStream 10"}},
        {&kStage3Schedule, 620.0f, {"SpawnEnemy 9 80 80", "FireEnemyShot 9", "LaunchEnemyStream 9",
                                    "SpawnEnemy 10 80 80", "FireEnemyShot 10", "LaunchEnemyStream 10"}},
        {&kStage3Schedule, 650.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        g_StageTime = c.t;
        g_CallTrace.count = 0;
        RunSpawnSchedule(*c.schedule);
        EXPECT_EQ(TakeFrameLog(), c.calls);
    }
}

TEST_F(Stage23Test, TimelineGates) {
    // The counter starts at 0 and advances to 1 only if the hit points open the gate. Stage 2's
    // gate is strictly below 980 and above 0. Stage 3's opens at 779 but not at 780, and stays
    // shut at -1.
    const struct {
        const AttackTimeline* timeline;
        float hp;
        bool runs;
    } cases[] = {
        {&kStage2Timeline, 1000.0f, false}, {&kStage2Timeline, 980.0f, false}, {&kStage2Timeline, 979.5f, true},
        {&kStage2Timeline, 0.5f, true},     {&kStage2Timeline, 0.0f, false},   {&kStage3Timeline, 980.0f, false},
        {&kStage3Timeline, 780.0f, false},  {&kStage3Timeline, 779.0f, true},  {&kStage3Timeline, -1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        *c.timeline->counter = 0;
        RunAttackTimeline(*c.timeline, c.hp);
        EXPECT_EQ(*c.timeline->counter, c.runs ? 1 : 0);
        // The launches are not checked here. The count is only cleared so that the next case
        // starts with an empty trace.
        g_CallTrace.count = 0;
    }
}

TEST_F(Stage23Test, TimelineWindowsHoldTheRaisedCounterInListOrder) {
    const std::vector<std::string> drops =
        Launches({"SpawnStage2Drop2C", "SpawnStage2Drop2L", "SpawnStage2Drop2R", "SpawnStage2Drop3C",
                  "SpawnStage2Drop3L50", "SpawnStage2Drop3R50", "SpawnStage2Drop3L80", "SpawnStage2Drop3R80",
                  "SpawnStage2Drop4C"});
    // Stage 2's twelve stream pools and stage 3's fourteen, in the order their windows list them.
    std::vector<std::string> twelve2 =
        Launches({"SpawnStage2StreamLP54", "SpawnStage2StreamLP36", "SpawnStage2StreamLP18", "SpawnStage2StreamL0",
                  "SpawnStage2StreamLM18", "SpawnStage2StreamLM36", "SpawnStage2StreamRM54", "SpawnStage2StreamRM36",
                  "SpawnStage2StreamRM18", "SpawnStage2StreamR0", "SpawnStage2StreamRP18", "SpawnStage2StreamRP36"});
    std::vector<std::string> fourteen3 =
        Launches({"SpawnStage3StreamLP90", "SpawnStage3StreamLP60", "SpawnStage3StreamLP30", "SpawnStage3StreamL0",
                  "SpawnStage3StreamLM30", "SpawnStage3StreamLM60", "SpawnStage3StreamLM90", "SpawnStage3StreamRM90",
                  "SpawnStage3StreamRM60", "SpawnStage3StreamRM30", "SpawnStage3StreamR0", "SpawnStage3StreamRP30",
                  "SpawnStage3StreamRP60", "SpawnStage3StreamRP90"});
    // Concatenates several expected launch lists in order.
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> v;
        for (auto& p : parts) Append(v, p);
        return v;
    };
    const std::vector<std::string> arcs2 = Launches({"RunStage2ArcVolleysL", "RunStage2ArcVolleysR",
                                                     "RunStage2SlowArcVolleysL", "RunStage2SlowArcVolleysR"});
    const struct {
        const AttackTimeline* timeline;
        int before;
        std::vector<std::string> calls;
    } cases[] = {
        {&kStage2Timeline, 0, drops},
        {&kStage2Timeline, 29, drops},
        {&kStage2Timeline, 30, {}},
        // Windows 1 and 2 share 250.
        {&kStage2Timeline, 249, join({arcs2, arcs2})},
        // 2, 3, 4.
        {&kStage2Timeline, 349,
         join({arcs2, Launches({"SpawnStage2ChainL", "SpawnStage2ChainR"}), twelve2})},
        // 3, 5, 6, 7, 8.
        {&kStage2Timeline, 499,
         join({Launches({"SpawnStage2ChainL", "SpawnStage2ChainR", "RunStage2RingVolleysL", "RunStage2RingVolleysR",
                         "RunStage2ArcVolleys", "RunStage2SlowArcVolleysL", "RunStage2SlowArcVolleysR",
                         "RunStage2PairVolleysB", "RunStage2PairVolleysA"})})},
        // 10 before 11, 12, 13.
        {&kStage2Timeline, 799,
         join({twelve2, Launches({"SpawnStage2ChainL", "SpawnStage2ChainR", "RunStage2SlowArcVolleysL",
                                  "RunStage2SlowArcVolleysR", "RunStage2ArcVolleysL", "RunStage2ArcVolleysR"})})},
        {&kStage2Timeline, 2299, Launches({"RunStage2FanVolleys11L", "RunStage2FanVolleys11R"})},
        {&kStage3Timeline, 29, Launches({"RunStage3SmallFanVolleysL", "RunStage3SmallFanVolleysR"})},
        // 1 and 2 share 60.
        {&kStage3Timeline, 59,
         Launches({"RunStage3SmallFanVolleysL", "RunStage3SmallFanVolleysR", "RunStage3PairVolleys80",
                   "RunStage3PairVolleys100", "RunStage3PairVolleys120"})},
        // 7, 8, 9, 11 and 12 at 500: the list order, not the window order.
        {&kStage3Timeline, 499,
         Launches({"SpawnStage3FastStreamL130", "SpawnStage3FastStreamR130", "SpawnStage3FastStreamL100",
                   "SpawnStage3FastStreamR100", "RunStage3PairVolleys80", "RunStage3PairVolleys100",
                   "RunStage3PairVolleys120", "RunStage3ArcVolleysL", "RunStage3ArcVolleysR",
                   "RunStage3SmallFanVolleysL", "RunStage3SmallFanVolleysR"})},
        // 16, 17, 18, 19.
        {&kStage3Timeline, 1199,
         join({Launches({"SpawnStage3FastStreamL100x8", "SpawnStage3FastStreamR100x8", "SpawnStage3FastStreamL130",
                         "SpawnStage3FastStreamR130", "SpawnStage3FastStreamL100", "SpawnStage3FastStreamR100"}),
               fourteen3})},
        {&kStage3Timeline, 1509,
         Launches({"TickHookGun1", "TickHookGun2", "TickHookGun3", "TickHookGun4", "TickHookGun5", "TickHookGun6"})},
        {&kStage3Timeline, 1900, {}},
        {&kStage3Timeline, 4899, Launches({"RunStage3FanVolleys5L", "RunStage3FanVolleys5R"})},
    };
    // Hit points of 500 lie inside both stages' gates, so only the counter chooses the windows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        *c.timeline->counter = c.before;
        g_CallTrace.count = 0;
        RunAttackTimeline(*c.timeline, 500.0f);
        EXPECT_EQ(TakeFrameLog(), c.calls);
    }
}

// The drops run only on attack frames 1 to 30 of each 2300-frame cycle; stage 3's counter wraps
// after 4900.
TEST_F(Stage23Test, TimelinesWrapAndTheDropsComeOncePerCycle) {
    // Runs three full cycles from 0. A wrap is counted each time the counter reads 0 after a run,
    // so exactly three are expected, ending back at 0.
    const struct {
        const AttackTimeline* timeline;
        int wrap;
    } cases[] = {{&kStage2Timeline, 2300}, {&kStage3Timeline, 4900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wrap);
        *c.timeline->counter = 0;
        int wraps = 0, dropFrames = 0, hookFrames = 0;
        for (int i = 0; i < c.wrap * 3; ++i) {
            g_CallTrace.count = 0;
            RunAttackTimeline(*c.timeline, 500.0f);
            const std::vector<std::string> log = TakeFrameLog();
            wraps += *c.timeline->counter == 0;
            dropFrames += Count(log, "RunBossPoolLauncher SpawnStage2Drop4C");
            hookFrames += Count(log, "RunBossPoolLauncher TickHookGun6");
        }
        EXPECT_EQ(wraps, 3);
        EXPECT_EQ(*c.timeline->counter, 0);
        // Stage 2 drops on 30 frames of each cycle, so 3 × 30 = 90. Stage 3 never launches that
        // pool.
        EXPECT_EQ(dropFrames, c.wrap == 2300 ? 90 : 0);
        // The sixth hook gun runs on 391 frames of each stage 3 cycle, so 3 × 391 = 1173 in total.
        EXPECT_EQ(hookFrames, c.wrap == 4900 ? 3 * 391 : 0);
    }
}

// A boss brought down leads to the next state within its seven-second sequence: stage 3 after
// stage 2, the ending after stage 3.
TEST_P(StageTest, ADefeatedBossLeadsToTheNextState) {
    const int state = GetParam();
    Enter(state);
    // Tracing is switched off here, since this test reads only the state and the clock.
    g_CallTrace.enabled = 0;
    ASSERT_TRUE(harness::StepFrame());
    // Time 2000 lies inside both stages' boss sections. With 0 hit points, the boss's defeat
    // sequence takes over.
    g_StageTime = 2000.0f;
    (state == 3 ? g_Stage2Boss : g_Stage3Boss).hitPoints = 0.0f;
    int frames = 0;
    while (g_GameState == state && frames < 600) {
        ASSERT_TRUE(harness::StepFrame());
        ++frames;
    }
    EXPECT_EQ(g_GameState, state == 3 ? 6 : 4);
    // Between 360 and 480 frames, at 60 frames a second. The 600-frame cap only stops a hang.
    EXPECT_GT(frames, 6 * 60);
    EXPECT_LT(frames, 8 * 60);
    // Leaving the stage resets its clock to 0.
    EXPECT_EQ(g_StageTime, 0.0f);
}

// Left alone, the boss is defeated in the forced-defeat window, twice as fast, before the clock
// leaves it.
TEST_P(StageTest, TheForcedDefeatEndsTheStageInsideItsWindow) {
    const int state = GetParam();
    Enter(state);
    g_CallTrace.enabled = 0;
    ASSERT_TRUE(harness::StepFrame());
    // Starts just before the forced-defeat window and leaves the hit points as they are.
    g_StageTime = 10990.0f;
    float last = 0.0f;
    int frames = 0;
    while (g_GameState == state && frames < 600) {
        // Holds the clock at the start of each frame, so after the loop it is the time of the
        // frame that ended the stage.
        last = g_StageTime;
        ASSERT_TRUE(harness::StepFrame());
        ++frames;
    }
    EXPECT_EQ(g_GameState, state == 3 ? 6 : 4);
    // That final frame began inside the window, strictly between 11000 and 11100.
    EXPECT_GT(last, 11000.0f);
    EXPECT_LT(last, 11100.0f);
    EXPECT_LT(frames, 60 * 5);
}

// Thousands of frames of each stage, through the spawns, the large enemies and into the boss fight.
TEST_P(StageTest, ThousandsOfFramesRunWithoutError) {
    const int state = GetParam();
    Enter(state);
    g_CallTrace.enabled = 0;
    // The stage must stay in its own state for all 3000 frames, with no boss defeat or return to
    // the title.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(harness::StepFrame()) << i;
        ASSERT_EQ(g_GameState, state) << i;
    }
    const float rate = state == 3 ? 18.0f : 16.0f;
    // The bounds imply an average frame time between 0.016 and 0.018 seconds. For stage 2 the
    // clock must land between 864 and 972; for stage 3, between 768 and 864.
    EXPECT_GT(g_StageTime, 3000 * rate * 0.016f);
    EXPECT_LT(g_StageTime, 3000 * rate * 0.018f);
    // None of the 3000 frames raised a message box.
    EXPECT_TRUE(platform::RecordedBoxes().empty());
}

}  // namespace
