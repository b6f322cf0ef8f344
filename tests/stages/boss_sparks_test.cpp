// The sparks a missile hit throws off a boss: the emitters refill every missile's group, the
// mover jitters and drops them and puts them away below the boss, the draw blits every one.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/random.h"
#include "game/assets.h"
#include "game/weapons.h"
#include "stages/boss_sparks.h"
#include "stages/bosses.h"
#include "stages/pools.h"
#include "tests/harness/harness.h"
#include "tests/stages/boss_test_paint.h"

namespace {

constexpr int kLeft = 220;

class BossSparksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
        ResetObjectPools();
        PutAllAway();
    }
    static void PutAllAway() {
        for (FragmentGroup* a : {g_Stage1BossSparks, g_Stage2BossSparks, g_Stage3BossSparks, g_SpareBossASparks,
                                 g_SpareBossBSparks})
            for (int g = 0; g < kMissileCount; ++g)
                for (auto& p : a[g].particles) p = {kSparkParkX, kSparkParkY, 0};
        for (int i = 0; i < kMissileCount; ++i) g_Missiles[i] = {i, 3 * i, 0.0f, 0};
    }
};

TEST_F(BossSparksTest, AnEmitterRefillsTheFreeSparksOfEveryMissile) {
    const struct {
        void (*emit)();
        FragmentGroup* sparks;
    } emitters[] = {{EmitStage1BossSparks, g_Stage1BossSparks},
                    {EmitSpareBossASparks, g_SpareBossASparks},
                    {EmitStage3BossSparks, g_Stage3BossSparks},
                    {EmitSpareBossBSparks, g_SpareBossBSparks},
                    {EmitStage2BossSparks, g_Stage2BossSparks}};
    for (const auto& e : emitters) {
        PutAllAway();
        e.sparks[7].particles[1] = {11.5f, 22.5f, 1};  // still flying: kept where it is
        e.emit();
        int active = 0;
        for (const auto& other : emitters)
            for (int g = 0; g < kMissileCount; ++g)
                for (int p = 0; p < kFragmentParticles; ++p) active += other.sparks[g].particles[p].active;
        EXPECT_EQ(active, 600);  // only particles 0 to 2, only this boss's array
        for (int g = 0; g < kMissileCount; ++g) {
            for (int p = 0; p < 3; ++p) {
                const auto& s = e.sparks[g].particles[p];
                if (g == 7 && p == 1) {
                    EXPECT_EQ(s.x, 11.5f);
                    continue;
                }
                ASSERT_EQ(s.x, g + 23.0f);
                ASSERT_EQ(s.y, 3.0f * g);
            }
        }
    }
}

// One Rand() per particle for its end line, four more for each active one.
TEST_F(BossSparksTest, ActiveSparksJitterAndDriftDown) {
    g_Stage2Boss.y = 1000.0f;
    EmitStage2BossSparks();
    g_Stage2BossSparks[0].particles[0].active = 0;  // sits still, never moved
    SeedRand(99);
    MoveMissileSparks(g_Stage2BossSparks, g_Stage2Boss);
    const int next = Rand();
    SeedRand(99);
    for (int i = 0; i < 600 + 4 * 599; ++i) Rand();
    EXPECT_EQ(next, Rand());

    double drift = 0;
    for (int g = 0; g < kMissileCount; ++g) {
        for (int p = 0; p < 3; ++p) {
            const auto& s = g_Stage2BossSparks[g].particles[p];
            if (g == 0 && p == 0) {
                EXPECT_EQ(s.x, 23.0f);
                continue;
            }
            EXPECT_GE(s.x - (g + 23.0f), -4.0f);
            EXPECT_LE(s.x - (g + 23.0f), 4.0f);
            EXPECT_GE(s.y - 3.0f * g, -11.0f);
            EXPECT_LE(s.y - 3.0f * g, 19.0f);
            drift += s.y - 3.0f * g;
        }
    }
    EXPECT_NEAR(drift / 599, 4.0, 1.0);
}

// The end line lies 320 to 359 px below the boss's top edge, drawn anew for every spark; the
// stage's own boss is the one read.
TEST_F(BossSparksTest, SparksArePutAwayBelowTheirBoss) {
    g_Stage3Boss.y = 100.0f;
    g_Stage1Boss.y = -2000.0f;
    for (int g = 0; g < kMissileCount; ++g) {
        g_Stage3BossSparks[g].particles[0] = {50, 100 + 319.5f, 0};  // above every line
        g_Stage3BossSparks[g].particles[1] = {50, 100 + 359, 0};     // on or below every line
        g_Stage3BossSparks[g].particles[2] = {50, 100 + 340, 0};     // either
    }
    MoveMissileSparks(g_Stage3BossSparks, g_Stage3Boss);
    int gone = 0;
    for (int g = 0; g < kMissileCount; ++g) {
        EXPECT_EQ(g_Stage3BossSparks[g].particles[0].y, 419.5f);
        EXPECT_EQ(g_Stage3BossSparks[g].particles[1].x, kSparkParkX);
        EXPECT_EQ(g_Stage3BossSparks[g].particles[1].y, kSparkParkY);
        gone += g_Stage3BossSparks[g].particles[2].y == kSparkParkY;
    }
    // Line at 320 + 0..39: 340 is on or past it for 21 of the 40 values.
    EXPECT_GT(gone, 60);
    EXPECT_LT(gone, 160);
}

// Every spark is blitted, active or not, at its truncated position.
TEST_F(BossSparksTest, TheDrawBlitsEverySpark) {
    const std::uint32_t colour = boss_test::Paint(g_ImgHAHEN2, 240, 240, 10);
    g_Stage1BossSparks[5].particles[2] = {kLeft + 10.9f, 50.9f, 0};
    g_Stage1BossSparks[199].particles[0] = {kLeft + 100.2f, 300.2f, 1};
    g_Stage1BossSparks[9].particles[3] = {kLeft + 200.0f, 300.0f, 1};  // not a spark slot
    ClearBackBuffer();
    DrawMissileSparks(g_Stage1BossSparks);
    EXPECT_EQ(boss_test::BackPixel(kLeft + 10, 50), colour);
    EXPECT_EQ(boss_test::BackPixel(kLeft + 23, 63), colour);
    EXPECT_NE(boss_test::BackPixel(kLeft + 24, 63), colour);
    EXPECT_NE(boss_test::BackPixel(kLeft + 10, 64), colour);
    EXPECT_EQ(boss_test::BackPixel(kLeft + 100, 300), colour);
    EXPECT_NE(boss_test::BackPixel(kLeft + 200, 300), colour);
}

}  // namespace
