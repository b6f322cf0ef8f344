// The boss movement scripts: positions by clock window, shared bounds, gaps, the loops, long
// frames, and the fly-by pictures that cross the screen before the stage 1 and 2 bosses enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "stages/bosses.h"
#include "stages/pools.h"
#include "tests/harness/harness.h"
#include "tests/stages/boss_test_paint.h"

namespace {

class BossScriptTest : public ::testing::TestWithParam<DisplayProfile> {
protected:
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(GetParam()), 1);
        ResetObjectPools();
    }
    float L() const { return static_cast<float>(GetParam().left); }
    float H() const { return static_cast<float>(GetParam().height); }
};

void Move(int stage) {
    if (stage == 1) MoveBoss1();
    if (stage == 2) MoveBoss2();
    if (stage == 3) MoveBoss3();
}
using boss_test::Boss;

// One script call from a given clock and position.
TEST_P(BossScriptTest, OneStepByWindow) {
    struct Case {
        int stage;
        float clock, dt;  // clock before the call; the call adds 10 dt
        float x, y;       // before the call, x relative to L
        float wantX, wantY, wantClock;
    };
    const Case cases[] = {
        // Stage 1: waiting above the screen, descent, both windows at 135 (the hold stands), the
        // loop inside the hold, and a long frame that reaches the sway window once.
        {1, 0, 0.1f, -500, 2550, -500, 2550, 1},  // fly-by only; the boss stays parked
        {1, 59, 0.1f, -500, 2550, -500, 2550, 60},  // gap 59 < c <= 60
        {1, 60, 0.1f, -500, 2550, -40, -360, 61},
        {1, 90, 0.1f, -40, -360, -40, -352, 91},
        {1, 134, 0.1f, -40, -50, -40, 0, 135},
        {1, 136, 0.1f, 17, 33, -40, 0, 137},
        {1, 159, 0.1f, -40, 0, -40, 0, 138},          // 160: hold, then back to 138
        {1, 159.5f, 0.3f, -40, 0, -40 + 24, 0, 138},  // c 162.5: only the sway window
        {1, 200, 0.1f, 0, 0, 10, 5, 138},            // the sway windows still move a boss put there
        // Stage 2.
        {2, 60, 0.1f, -500, 2550, -70, -400, 61},
        {2, 90, 0.1f, -70, -400, -70, -400 + 9.3f, 91},
        {2, 161, 0.1f, -70, 0, -62, 0, 162},  // hold then +80 px/s on 162
        {2, 171, 0.1f, 0, 0, -8, 0, 172},
        {2, 240, 0.1f, 30, 0, -70, 0, 241},
        {2, 300, 0.1f, 0, 0, -10, 0, 301},
        {2, 330, 0.1f, 0, 0, 0, 0, 145},  // 331: no window, back to 145
        {2, 144, 0.1f, 5, 5, -70, 0, 145},
        // Stage 3: waits above, no window on 30 < c < 31, entry, bob, sway.
        {3, 0, 0.1f, -500, 2550, -40, -480, 1},
        {3, 30, 0.05f, 12, 34, 12, 34, 30.5f},
        {3, 30.5f, 0.05f, -40, -480, -40, -480 + 5.2f, 31},
        {3, 74, 0.1f, -40, -40, -40, 0, 75},
        {3, 100, 0.1f, -40, 0, -40, 6, 101},
        {3, 120, 0.1f, -40, 6, -40, 0, 121},
        {3, 239, 0.1f, 0, 33, -40, 0, 240},  // the sway step, then the put on the shared bound
        {3, 249, 0.1f, 0, 0, -25, 0, 250},    // put, then +150 px/s on 250
        {3, 305, 0.1f, 0, 0, -20, -10, 306},
        {3, 330, 0.1f, 0, 0, 0, 0, 80},
        {3, 79, 0.1f, 0, 0, -40, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " from clock " << c.clock);
        BossRecord& boss = Boss(c.stage);
        boss.clock = c.clock;
        const bool parked = c.x == -500;
        boss.x = parked ? -500.0f : L() + c.x;
        boss.y = c.y;
        g_FrameSeconds = c.dt;
        Move(c.stage);
        EXPECT_NEAR(boss.x, c.wantX == -500 ? -500.0f : L() + c.wantX, 1e-3);
        EXPECT_NEAR(boss.y, c.wantY, 1e-3);
        EXPECT_FLOAT_EQ(boss.clock, c.wantClock);
    }
}

// Whole runs at 10 clock units a call: the stage 1 boss comes down and holds; the stage 2 and 3
// bosses repeat their sway cycle exactly.
TEST_P(BossScriptTest, WholeRunsEnterAndRepeat) {
    g_FrameSeconds = 0.1f;
    for (int i = 0; i < 600; ++i) MoveBoss1();
    EXPECT_NEAR(g_Stage1Boss.x, L() - 40, 1e-3);
    EXPECT_NEAR(g_Stage1Boss.y, 0, 1e-3);

    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        BossRecord& boss = Boss(stage);
        const float restart = stage == 2 ? 145.0f : 80.0f;
        while (boss.clock != restart) Move(stage);
        Move(stage);
        const float x = boss.x, y = boss.y;
        float lowest = y, leftmost = x, rightmost = x;
        for (int i = 0; i < (stage == 2 ? 186 : 251); ++i) {
            Move(stage);
            lowest = std::max(lowest, boss.y);
            leftmost = std::min(leftmost, boss.x);
            rightmost = std::max(rightmost, boss.x);
        }
        EXPECT_FLOAT_EQ(boss.clock, restart + 1);
        EXPECT_NEAR(boss.x, x, 1e-2);
        EXPECT_NEAR(boss.y, y, 1e-2);
        EXPECT_NEAR(lowest, stage == 2 ? 0 : 150, 1e-2);
        EXPECT_NEAR(leftmost - L(), stage == 2 ? -270 : -225, 1e-2);
        EXPECT_NEAR(rightmost - L(), stage == 2 ? 130 : 175, 1e-2);
    }
}

TEST_P(BossScriptTest, TheFlyByWaitsBelowTheScreenThenRises) {
    struct Case {
        int stage;
        BossFlyBy* flyBy;
        float dx, speed, waitEnd;  // x relative to L; last clock of the wait
    };
    const Case cases[] = {{1, &g_Stage1FlyBy, -60, 400, 20}, {2, &g_Stage2FlyBy, -70, 500, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        g_FrameSeconds = 0.1f;
        BossFlyBy& f = *c.flyBy;
        for (int clock = 1; clock <= c.waitEnd; ++clock) Move(c.stage);
        EXPECT_FLOAT_EQ(f.x, L() + c.dx);
        EXPECT_FLOAT_EQ(f.y, H());
        EXPECT_FLOAT_EQ(f.speed, c.speed);
        Move(c.stage);  // the gap: nothing moves
        EXPECT_FLOAT_EQ(f.y, H());
        float y = H();
        int rises = 0;
        while (f.y != ParkPosition.y) {
            Move(c.stage);
            y -= c.speed * 0.1f;
            ++rises;
            if (f.y != ParkPosition.y) {
                EXPECT_NEAR(f.y, y, 1e-2);
            }
            ASSERT_LT(rises, 100);
        }
        // Parked on the first step that takes it above -480.
        EXPECT_LT(y, -480.0f);
        EXPECT_GE(y + c.speed * 0.1f, -480.0f);
        EXPECT_FLOAT_EQ(f.speed, 0.0f);
        EXPECT_FLOAT_EQ(Boss(c.stage).x, ParkPosition.x);  // the boss has not moved yet
    }
}

// The fly-by picture is drawn where it stood before this frame's step.
TEST_P(BossScriptTest, TheFlyByIsDrawnOneFrameBehind) {
    const std::uint32_t colour = boss_test::Paint(g_ImgBOS111, 200, 10, 10);
    g_FrameSeconds = 0.1f;
    g_Stage1Boss.clock = 22;  // rising, at 40 px a call
    g_Stage1FlyBy = {0, H() - 100, 400};
    ClearBackBuffer();
    MoveBoss1();
    EXPECT_FLOAT_EQ(g_Stage1FlyBy.y, H() - 140);
    const int x = static_cast<int>(L()) + 5;
    EXPECT_EQ(boss_test::BackPixel(x, static_cast<int>(H()) - 100), colour);
    EXPECT_NE(boss_test::BackPixel(x, static_cast<int>(H()) - 101), colour);
    // In a gap nothing is drawn.
    g_Stage1Boss.clock = 20.5f;
    g_FrameSeconds = 0.01f;
    ClearBackBuffer();
    MoveBoss1();
    EXPECT_NE(boss_test::BackPixel(x, static_cast<int>(H()) - 100), colour);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BossScriptTest, ::testing::Values(kProfileFs800, kProfileWin480),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
