// Stage 1's frame: the order of one whole frame, the music, the clock windows, the spawn schedule,
// the attack timeline, the keys' start and the return to the title, run headless on the generated
// data. The routines a frame calls note their calls in g_CallTrace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "game/play_state.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/msgbox.h"
#include "platform/winapi.h"
#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"
#include "stages/schedule.h"
#include "stages/stage1_tables.h"
#include "game/assets.h"
#include "platform/present.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"
#include "tests/stages/trace_log.h"

namespace {

std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    for (int i = 0; i < g_CallTrace.count; ++i) out.push_back(Describe(g_CallTrace.calls[i]));
    g_CallTrace.count = 0;
    return out;
}

int MusicStarts() {
    int n = 0;
    for (const std::string& c : platform::RecordedMciCommands()) {
        n += c.rfind("open ", 0) == 0 && c.find("MIDI/DUDA1.MID") != std::string::npos;
    }
    return n;
}

class Stage1Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
        platform::RecordMciCommands(true);
        ASSERT_TRUE(harness::StepFrame());  // the title
        harness::PostKeyDown(platform::VK_RETURN);
        ASSERT_TRUE(harness::StepFrame());  // the title starts the game
        harness::PostKeyUp(platform::VK_RETURN);
        harness::DrainMessages();
        ASSERT_EQ(g_GameState, 2);
        g_CallTrace = {};
        g_CallTrace.enabled = 1;
    }
    void TearDown() override {
        g_CallTrace.enabled = 0;
        platform::RecordMciCommands(false);
    }
    // One frame of stage 1 called directly, with the clock standing still at `t`: the windows'
    // exact bounds can be reached.
    std::vector<std::string> FrameAt(float t) {
        g_FrameSeconds = 0.0f;
        g_StateEntered = 0;
        g_StageTime = t;
        g_CallTrace.count = 0;
        RunStage1();
        return TakeLog();
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(Stage1Test, OneWholeFrameCallsEverythingInItsOrder) {
    ASSERT_TRUE(harness::StepFrame());  // the first stage frame
    // Inside the boss section, with the last two spawn rows live, at attack frame 600.
    g_StageTime = 1469.0f;
    g_Stage1Boss.hitPoints = 1000.0f;
    g_Stage1AttackFrame = 599;
    g_CallTrace.count = 0;
    const std::uint32_t presented = g_PresentCount;
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_FLOAT_EQ(g_StageTime, 1469.0f + 20.0f * g_FrameSeconds);

    // The draw ends in the defeat sequence, which does nothing while the boss lives.
    std::vector<std::string> want = {"DrawRingShots", "MoveBoss1", "DrawBoss1", "BossDefeatSequence1"};
    // Windows 2, 7, 15, 16 and 17 hold attack frame 600, in this order.
    for (const std::string& s : Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA", "RunStage1SpiralRightB",
                                          "RunStage1PairVolleys80B", "RunStage1PairVolleys80A",
                                          "RunStage1PairVolleys100", "RunStage1PairVolleys135",
                                          "SpawnStage1FastStreamL100", "SpawnStage1FastStreamR100"}))
        want.push_back(s);
    want.push_back("DrawPlayerShots");
    const int pattern[15] = {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 5, 6, 7, 8};
    const int kind[15] = {1, 1, 1, 2, 2, 0, 0, 0, 0, 5, 6, 0, 0, 4, 4};
    for (int s = 0; s < 15; ++s) {
        want.push_back("MoveEnemy " + std::to_string(s) + " " + std::to_string(pattern[s]) + " 80 80");
        want.push_back("DrawEnemy " + std::to_string(s) + " " + std::to_string(kind[s]));
    }
    for (const char* s : {"13", "14"}) {
        want.push_back(std::string("SpawnEnemy ") + s + " 80 80");
        want.push_back(std::string("FireEnemyShot ") + s);
        want.push_back(std::string("LaunchEnemyStream ") + s);
    }
    want.push_back("UpdatePowerUpItem");
    want.push_back("MovePowerUpItem");
    for (int s = 0; s < 15; ++s) {
        want.push_back("DrawEnemyCoin " + std::to_string(s));
        want.push_back("MoveEnemyCoin " + std::to_string(s));
    }
    want.push_back("UpdatePlayer");
    for (const char* p :
         {"SpawnStage1FastStreamLP18", "SpawnStage1FastStreamL0",   "SpawnStage1FastStreamLM18",
          "SpawnStage1FastStreamRP18", "SpawnStage1FastStreamR0",   "SpawnStage1FastStreamRM18",
          "SpawnStage1FastStreamL100", "SpawnStage1FastStreamR100", "RunStage1FanVolleys5A",
          "RunStage1FanVolleys5B",     "RunStage1FanVolleys7A",     "RunStage1PairVolleys100",
          "RunStage1PairVolleys135",   "RunStage1PairVolleys80B",   "RunStage1PairVolleys80A",
          "RunStage1ColumnVolleysL",   "RunStage1ColumnVolleysR",   "RunStage1ArcVolleys7",
          "RunStage1FanVolleys7B",     "RunStage1SpiralCentreA",    "RunStage1SpiralCentreB",
          "RunStage1SpiralLeftA",      "RunStage1SpiralRightB",     "RunStage1SpiralLeftB",
          "RunStage1SpiralRightA"})
        want.push_back(std::string("MoveAndDrawBossPool ") + p);
    const int shotStyle[9] = {0, 1, 1, 0, 0, 0, 0, 1, 1};
    for (int s = 0; s < 9; ++s) {
        want.push_back("MoveEnemyShot " + std::to_string(s));
        want.push_back("DrawEnemyShot " + std::to_string(s) + " " + std::to_string(shotStyle[s]));
    }
    const int group[6] = {1, 2, 3, 4, 7, 8};
    const int groupStyle[6] = {0, 0, 1, 1, 0, 0};
    for (int g = 0; g < 6; ++g) {
        want.push_back("MoveEnemyStream " + std::to_string(group[g]));
        want.push_back("DrawEnemyStream " + std::to_string(group[g]) + " " + std::to_string(groupStyle[g]));
    }
    want.push_back("DrawMissileSparks 1");
    want.push_back("MoveMissileSparks 1 1");
    want.push_back("UpdateSpecialBeam");
    const size_t presentAt = want.size();
    want.push_back("UpdatePlayerMovement");
    want.push_back("UpdateRingShots");
    want.push_back("RunCollisions");

    const int count = g_CallTrace.count;
    EXPECT_EQ(TakeLog(), want);
    // The frame is presented once, after the beam and before the keys are read.
    ASSERT_EQ(count, static_cast<int>(want.size()));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(g_CallTrace.calls[i].presented, presented + (static_cast<size_t>(i) < presentAt ? 0u : 1u))
            << want[i];
    }
    EXPECT_EQ(g_PresentCount, presented + 1);
    EXPECT_EQ(g_Stage1AttackFrame, 600);
    EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(Stage1Test, MusicStartsWhenTheFrameCountBecomesOne) {
    EXPECT_EQ(MusicStarts(), 0);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_StageFrameCount, 1);
    EXPECT_EQ(MusicStarts(), 1);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_StageFrameCount, 11);
    EXPECT_EQ(MusicStarts(), 1);
    // The count wraps at 100999999; the frame after that is frame 1 again, and starts the piece.
    g_StageFrameCount = 100999998;
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_StageFrameCount, 0);
    EXPECT_EQ(MusicStarts(), 1);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(MusicStarts(), 2);
}

TEST_F(Stage1Test, APausedFrameOnlyWaitsForTheContinueKey) {
    ASSERT_TRUE(harness::StepFrame());
    const std::uint32_t presented = g_PresentCount;
    const float t = g_StageTime;
    const int frames = g_StageFrameCount;
    g_CallTrace.count = 0;
    g_Paused = 1;
    g_ContinuePrompt = 1;
    g_Lives = 0;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_PresentCount, presented);
    EXPECT_EQ(g_StageTime, t);
    EXPECT_EQ(g_StageFrameCount, frames);
    EXPECT_EQ(g_CallTrace.count, 0);
    // Y at the prompt resumes; that frame still draws nothing, the next one runs.
    harness::PostKeyDown('Y');
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_Paused, 0);
    EXPECT_EQ(g_Lives, 111);
    EXPECT_EQ(g_PresentCount, presented);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_PresentCount, presented + 1);
}

TEST_F(Stage1Test, TheFirstFrameIsNeverPaused) {
    g_Paused = 1;
    g_ContinuePrompt = 1;
    const std::uint32_t presented = g_PresentCount;
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_Paused, 0);
    EXPECT_EQ(g_ContinuePrompt, 0);
    EXPECT_EQ(g_PresentCount, presented + 1);
    EXPECT_EQ(g_StageFrameCount, 1);
}

TEST_F(Stage1Test, TheKeysActFromStageTime150) {
    EXPECT_EQ(Count(FrameAt(0.0f), "UpdatePlayerMovement"), 0);
    EXPECT_EQ(Count(FrameAt(149.99f), "UpdatePlayerMovement"), 0);
    EXPECT_EQ(Count(FrameAt(150.0f), "UpdatePlayerMovement"), 1);
    EXPECT_EQ(Count(FrameAt(4000.0f), "UpdatePlayerMovement"), 1);
    // Whatever the time, the ship is drawn and the collisions run.
    std::vector<std::string> early = FrameAt(10.0f);
    EXPECT_EQ(Count(early, "UpdatePlayer"), 1);
    EXPECT_EQ(Count(early, "RunCollisions"), 1);
}

TEST_F(Stage1Test, BossSectionAndForcedDefeatWindows) {
    struct Case {
        float t;
        bool section;  // script and draw run
        bool forced;   // hit points set to 0 and the defeat sequence run by the stage
    };
    const Case cases[] = {
        {1000.0f, false, false},
        {1460.0f, false, false},
        {std::nextafter(1460.0f, 2000.0f), true, false},
        {std::nextafter(10000.0f, 0.0f), true, false},
        {10000.0f, true, true},
        {std::nextafter(10100.0f, 0.0f), true, true},
        {10100.0f, false, false},
        // Past the window without a forced defeat: only a frame of several seconds gets here, and
        // the defeat still comes (the boss's script and draw no longer run).
        {std::nextafter(10100.0f, 20000.0f), false, true},
        {30000.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        g_Stage1Boss.hitPoints = 1020.0f;
        std::vector<std::string> log = FrameAt(c.t);
        EXPECT_EQ(Count(log, "MoveBoss1"), c.section ? 1 : 0);
        EXPECT_EQ(Count(log, "DrawBoss1"), c.section ? 1 : 0);
        // Once from the draw, once more from the forced defeat.
        EXPECT_EQ(Count(log, "BossDefeatSequence1"), (c.section ? 1 : 0) + (c.forced ? 1 : 0));
        EXPECT_EQ(g_Stage1Boss.hitPoints, c.forced ? 0.0f : 1020.0f);
    }
}

// A stall of six seconds carries the clock from before the forced-defeat window to past it.
TEST_F(Stage1Test, AFrameThatStepsOverTheForcedDefeatWindowStillDefeatsTheBoss) {
    ASSERT_TRUE(harness::StepFrame());
    g_StageTime = 9990.0f;
    g_Stage1Boss.hitPoints = 800.0f;
    g_CallTrace.count = 0;
    platform::AdvanceVirtualMs(6000);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_GT(g_StageTime, 10100.0f);
    std::vector<std::string> log = TakeLog();
    EXPECT_EQ(Count(log, "BossDefeatSequence1"), 1);
    EXPECT_EQ(Count(log, "MoveBoss1"), 0);
    EXPECT_EQ(g_Stage1Boss.hitPoints, 0.0f);
    // And on every later frame until the sequence has ended the stage.
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(Count(TakeLog(), "BossDefeatSequence1"), 1);
}

TEST_F(Stage1Test, PowerUpDropWindowsIncludeTheirBounds) {
    const struct {
        float t;
        int drops;
    } cases[] = {{499.99f, 0}, {500.0f, 1}, {550.0f, 1},  {550.01f, 0}, {700.0f, 0}, {800.0f, 1},
                 {850.0f, 1},  {900.0f, 0}, {950.0f, 1},  {1000.0f, 1}, {1000.01f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        std::vector<std::string> log = FrameAt(c.t);
        EXPECT_EQ(Count(log, "DropPowerUpItem"), c.drops);
        EXPECT_EQ(Count(log, "UpdatePowerUpItem"), 1);
    }
}

TEST_F(Stage1Test, TheTitleComesBackOnlyOnceWaitTimerOneHasRunOut) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 2);
    // Only Esc arms slot 1, just before it quits; here the stage is left running to see it.
    elSystem::SetWait(1, 100);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 2);
    for (int i = 0; i < 6 && g_GameState == 2; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 1);
    EXPECT_EQ(g_StateEntered, 1);  // the title sees its first frame
    // Another slot running out does nothing.
    g_GameState = 2;
    InitWaitTable();
    elSystem::SetWait(2, 1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 2);
}

TEST_F(Stage1Test, ThousandsOfFramesRunWithoutError) {
    g_CallTrace.enabled = 0;
    for (int i = 0; i < 3200; ++i) {
        ASSERT_TRUE(harness::StepFrame()) << i;
        ASSERT_EQ(g_GameState, 2) << i;
    }
    // 20 a second, over frames of 16 to 17 ms.
    EXPECT_GT(g_StageTime, 3200 * 20.0f * 0.016f);
    EXPECT_LT(g_StageTime, 3200 * 20.0f * 0.018f);
    EXPECT_EQ(g_StageFrameCount, 3200);
    EXPECT_TRUE(platform::RecordedBoxes().empty());
}

// ---------------------------------------------------------------------------------------------
// What the screen shows in the stage's first seconds, which the real-window tests cannot time on
// a busy machine: the launch base at (L, H - 360), the ship standing on its lower rows at
// (L + 150, H - 80), until the launch at stage time 140 carries the base away.

// Pixels of the w x h block of `object` at (sx, sy) that the frame does not show at (x, y), its
// colour key (black) left out; none inside the rectangle `skip` (x, y, w, h) of the frame. With no
// frame: the block's pixels that are not the key.
int LaunchFrameMissing(const platform::Surface* frame, int x, int y, int object, int sx, int sy, int w, int h,
                       const int (&skip)[4] = {0, 0, 0, 0}) {
    const platform::Surface& src = *g_ObjectTable[object].surface;
    int missing = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const int fx = x + i, fy = y + j;
            if (fx >= skip[0] && fx < skip[0] + skip[2] && fy >= skip[1] && fy < skip[1] + skip[3]) continue;
            const test_pixels::Rgb want = test_pixels::At(src, sx + i, sy + j);
            if (want == test_pixels::Rgb{0, 0, 0}) continue;
            missing += frame == nullptr || !(test_pixels::At(*frame, fx, fy) == want);
        }
    }
    return missing;
}

class Stage1LaunchBase : public ::testing::TestWithParam<const DisplayProfile*> {};

TEST_P(Stage1LaunchBase, StandsUnderTheShipUntilTheLaunchThenLeaves) {
    const DisplayProfile& p = *GetParam();
    const int L = p.left, H = p.height;
    ASSERT_EQ(harness::StartHeadless(p), 1);
    ASSERT_TRUE(harness::EnterStage1FromTitle());

    // The ship and its flame (lit from stage time 70) cover the base's lower middle.
    const int ship[4] = {L + 150, H - 80, 60, 80};
    int checked = 0;
    // Every 20th frame once the stage has uncovered, until the first enemies may fly over the base.
    for (int frame = 0; g_StageTime < 120.0f; ++frame) {
        ASSERT_TRUE(harness::StepFrame());
        if (g_Transition.step != 0 || frame % 20 != 0 || g_StageTime >= 120.0f) continue;
        SCOPED_TRACE(g_StageTime);
        const platform::Surface* shown = platform::PresentedFrame();
        EXPECT_EQ(LaunchFrameMissing(shown, L, H - 360, g_ImgKiti01, 0, 0, 360, 360, ship), 0);
        EXPECT_EQ(LaunchFrameMissing(shown, L + 150, H - 80, g_ImgMYME1, 180, 0, 60, 70), 0);
        ++checked;
    }
    EXPECT_GE(checked, 10);

    // Four seconds after the launch the base has scrolled out of view: its place shows almost none
    // of it.
    while (g_StageTime < 220.0f) ASSERT_TRUE(harness::StepFrame());
    const int opaque = LaunchFrameMissing(nullptr, L, H - 360, g_ImgKiti01, 0, 0, 360, 360, ship);
    EXPECT_GT(LaunchFrameMissing(platform::PresentedFrame(), L, H - 360, g_ImgKiti01, 0, 0, 360, 360, ship),
              opaque * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Stage1LaunchBase, ::testing::ValuesIn(kAllProfiles),
                         [](const auto& info) { return std::string(info.param->name); });

// ---------------------------------------------------------------------------------------------
// The schedule types, run on stage 1's tables.

class Stage1Schedule : public Stage1Test {};

TEST_F(Stage1Schedule, SpawnWindowsExcludeBothBounds) {
    const struct {
        float t;
        std::vector<std::string> calls;
    } cases[] = {
        {120.0f, {}},
        {120.01f, {"SpawnEnemy 9 80 80", "SpawnEnemy 10 80 80"}},
        {250.0f, {"SpawnEnemy 9 80 80", "SpawnEnemy 10 80 80"}},
        {250.01f, {"SpawnEnemy 9 80 80", "SpawnEnemy 10 80 80", "SpawnEnemy 0 80 80", "FireEnemyShot 0"}},
        {699.99f, {"SpawnEnemy 9 80 80", "SpawnEnemy 10 80 80", "SpawnEnemy 3 80 80", "FireEnemyShot 3",
                   "LaunchEnemyStream 3"}},
        {700.0f, {"SpawnEnemy 3 80 80", "FireEnemyShot 3", "LaunchEnemyStream 3"}},
        {1300.0f, {}},
        {1400.0f, {"SpawnEnemy 11 80 80", "FireEnemyShot 11", "SpawnEnemy 12 80 80", "FireEnemyShot 12",
                   "SpawnEnemy 13 80 80", "FireEnemyShot 13", "LaunchEnemyStream 13", "SpawnEnemy 14 80 80",
                   "FireEnemyShot 14", "LaunchEnemyStream 14"}},
        {1499.99f, {"SpawnEnemy 13 80 80", "FireEnemyShot 13", "LaunchEnemyStream 13", "SpawnEnemy 14 80 80",
                    "FireEnemyShot 14", "LaunchEnemyStream 14"}},
        {1500.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        g_StageTime = c.t;
        g_CallTrace.count = 0;
        RunSpawnSchedule(kStage1Schedule);
        EXPECT_EQ(TakeLog(), c.calls);
    }
}

// The row asks on every frame of its window, so a slot that frees up inside it starts again.
TEST_F(Stage1Schedule, ARowAsksForItsSlotOnEveryFrameOfItsWindow) {
    int frames = 0;
    int asked = 0;
    for (float t = 240.0f; t < 510.0f; t += 1.0f / 3.0f) {
        g_StageTime = t;
        g_Enemies[0].active = (frames % 7) < 3;  // busy, freed, busy again...
        g_CallTrace.count = 0;
        RunSpawnSchedule(kStage1Schedule);
        frames += t > 250.0f && t < 500.0f;
        asked += Count(TakeLog(), "SpawnEnemy 0 80 80");
    }
    EXPECT_GT(frames, 700);
    EXPECT_EQ(asked, frames);
}

TEST_F(Stage1Schedule, TheAttackCounterRunsOnlyInsideTheGate) {
    const struct {
        float hp;
        bool runs;
    } cases[] = {{1020.0f, false}, {1010.0f, false}, {1009.5f, true}, {500.0f, true},
                 {0.5f, true},     {0.0f, false},    {-30.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        g_Stage1AttackFrame = 0;
        g_CallTrace.count = 0;
        RunAttackTimeline(kStage1Timeline, c.hp);
        EXPECT_EQ(g_Stage1AttackFrame, c.runs ? 1 : 0);
        // Attack frame 1: windows 1 and 7.
        EXPECT_EQ(TakeLog(), c.runs ? Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA",
                                                "RunStage1SpiralRightB"})
                                    : std::vector<std::string>{});
    }
}

TEST_F(Stage1Schedule, WindowsHoldTheRaisedCounterInListOrder) {
    const struct {
        int before;
        std::vector<std::string> calls;
    } cases[] = {
        // Windows 1, 7, 10 and 11 share 170.
        {169, Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA", "RunStage1SpiralRightB",
                        "SpawnStage1FastStreamL100",
                        "SpawnStage1FastStreamR100", "SpawnStage1FastStreamLP18", "SpawnStage1FastStreamL0",
                        "SpawnStage1FastStreamLM18", "SpawnStage1FastStreamRP18", "SpawnStage1FastStreamR0",
                        "SpawnStage1FastStreamRM18"})},
        // 2, 7, 15, 16, 17.
        {599, Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA", "RunStage1SpiralRightB",
                        "RunStage1PairVolleys80B", "RunStage1PairVolleys80A", "RunStage1PairVolleys100",
                        "RunStage1PairVolleys135", "SpawnStage1FastStreamL100", "SpawnStage1FastStreamR100"})},
        // Past window 17, inside 18 (and 2, 7, 16).
        {720, Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA", "RunStage1SpiralRightB",
                        "RunStage1PairVolleys100",
                        "RunStage1PairVolleys135", "SpawnStage1FastStreamLP18", "SpawnStage1FastStreamL0",
                        "SpawnStage1FastStreamLM18", "SpawnStage1FastStreamRP18", "SpawnStage1FastStreamR0",
                        "SpawnStage1FastStreamRM18"})},
        // 5, 6, 8, 9.
        {3599, Launches({"SpawnStage1FastStreamL100", "SpawnStage1FastStreamR100", "SpawnStage1FastStreamLP18",
                         "SpawnStage1FastStreamL0", "SpawnStage1FastStreamLM18", "SpawnStage1FastStreamRP18",
                         "SpawnStage1FastStreamR0", "SpawnStage1FastStreamRM18", "RunStage1SpiralCentreA",
                         "RunStage1SpiralCentreB", "RunStage1SpiralLeftB", "RunStage1SpiralRightA"})},
        {4250, Launches({"RunStage1SpiralCentreA", "RunStage1SpiralCentreB", "RunStage1SpiralLeftB",
                         "RunStage1SpiralRightA"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        g_Stage1AttackFrame = c.before;
        g_CallTrace.count = 0;
        RunAttackTimeline(kStage1Timeline, 1000.0f);
        EXPECT_EQ(g_Stage1AttackFrame, c.before + 1);
        EXPECT_EQ(TakeLog(), c.calls);
    }
}

// The wrap value runs its windows once, then the counter starts over at 1.
TEST_F(Stage1Schedule, TheWrapValueIsSeenOnce) {
    g_Stage1AttackFrame = 4299;
    RunAttackTimeline(kStage1Timeline, 1000.0f);
    EXPECT_EQ(g_Stage1AttackFrame, 0);
    EXPECT_EQ(TakeLog(), Launches({"RunStage1SpiralCentreA", "RunStage1SpiralCentreB", "RunStage1SpiralLeftB",
                                   "RunStage1SpiralRightA"}));
    RunAttackTimeline(kStage1Timeline, 1000.0f);
    EXPECT_EQ(g_Stage1AttackFrame, 1);
    EXPECT_EQ(TakeLog(),
              Launches({"RunStage1FanVolleys5B", "RunStage1SpiralLeftA", "RunStage1SpiralRightB"}));
    // A whole cycle: every counter value from 1 to 4300 once.
    int wraps = 0;
    for (int i = 0; i < 4300 * 2; ++i) {
        RunAttackTimeline(kStage1Timeline, 1000.0f);
        wraps += g_Stage1AttackFrame == 0;
    }
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(g_Stage1AttackFrame, 1);
}

TEST(BossPools, EveryStagesPoolsAreListed) {
    EXPECT_EQ(kBossPoolCount, 25 + 41 + 61);
    EXPECT_STREQ(BossPoolName(BossPool::SpawnStage1FastStreamLP18), "SpawnStage1FastStreamLP18");
    EXPECT_STREQ(BossPoolName(BossPool::SpawnStage2StreamLP54), "SpawnStage2StreamLP54");
    EXPECT_STREQ(BossPoolName(BossPool::SpawnStage3ChainR), "SpawnStage3ChainR");
    EXPECT_STREQ(BossPoolName(BossPool::Count), "");
}

}  // namespace
