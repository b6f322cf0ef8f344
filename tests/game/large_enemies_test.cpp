// The large enemies: spawn by lane, fall then circle, sparks from 1200 hit points, the draw and
// the explosion.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "platform/audio.h"
#include "tests/game/enemies_pixels.h"
#include "tests/harness/harness.h"

namespace {

// Each test runs on kProfileFs800 at 60 frames per second, with every large enemy and every spark
// record left the way Reset leaves it, so no test sees another's records.
class LargeEnemies : public ::testing::Test {
protected:
    void SetUp() override {
        g_Profile = kProfileFs800;
        g_FrameSeconds = 1.0f / 60.0f;
        for (LargeEnemyRecord& e : g_LargeEnemies) Reset(e);
        for (auto& set : g_LargeEnemySparks)
            for (LargeEnemyRecord& s : set) Reset(s);
    }
    // As the stage reset leaves a record.
    static void Reset(LargeEnemyRecord& e) {
        // Cleared, then parked off the screen at (-500, 2550) with 2000 hit points; the parking
        // checks below compare against these coordinates.
        e = {};
        e.x = -500.0f;
        e.y = 2550.0f;
        e.hitPoints = 2000.0f;
    }
};

// Lane 1 starts at x 260 and lane 2 at x 460, both at y -80 (minus the given height of 80), so the
// enemy enters from just above the screen.
TEST_F(LargeEnemies, SpawnsOncePerStageInItsLane) {
    g_LargeEnemies[0].hitPoints = 1500.0f;  // not the spawn's business
    SpawnLargeEnemy(0, 80, 80, 1);
    SpawnLargeEnemy(1, 80, 80, 2);
    const LargeEnemyRecord& left = g_LargeEnemies[0];
    const LargeEnemyRecord& right = g_LargeEnemies[1];
    EXPECT_EQ(left.x, 260.0f);
    EXPECT_EQ(right.x, 460.0f);
    for (const LargeEnemyRecord* e : {&left, &right}) {
        EXPECT_EQ(e->y, -80.0f);
        EXPECT_EQ(e->active, 1);
        // 1.5707964 is a quarter turn in float, the heading straight down; the circle later turns
        // from it one degree per step.
        EXPECT_EQ(e->angle, 1.5707964f);
        EXPECT_EQ(e->vx, 120.0f);
        EXPECT_EQ(e->vy, 120.0f);
    }
    EXPECT_EQ(left.hitPoints, 1500.0f);

    // Called every frame of the window: an active record, even one parked after its explosion,
    // is not started again.
    g_LargeEnemies[0].x = -500.0f;
    g_LargeEnemies[0].y = 2550.0f;
    SpawnLargeEnemy(0, 80, 80, 1);
    EXPECT_EQ(g_LargeEnemies[0].y, 2550.0f);

    // Another lane starts nothing.
    SpawnLargeEnemy(2, 80, 80, 3);
    EXPECT_EQ(g_LargeEnemies[2].active, 0);
    EXPECT_EQ(g_LargeEnemies[2].y, 2550.0f);
}

TEST_F(LargeEnemies, AtClockThirtyTheFallAndTheFirstCircleStepBothRun) {
    // At 0.125 s per frame the clock gains 1.25 per frame and the fall is 120 × 0.125 = 15 px per
    // frame, so 27.5 reaches 28.75 and then exactly 30.
    g_FrameSeconds = 0.125f;  // clock 1.25 per frame
    LargeEnemyRecord& e = g_LargeEnemies[0];
    SpawnLargeEnemy(0, 80, 80, 1);
    e.clock = 27.5f;
    MoveLargeEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.y, -65.0f);  // falling only
    EXPECT_EQ(e.x, 260.0f);
    MoveLargeEnemy(0, 1, 80, 80);  // 30 exactly
    // At clock 30 both branches run in one frame: -65 + 15 of fall + 15 of circle step gives -35.
    EXPECT_FLOAT_EQ(e.y, -35.0f);  // 15 of fall, 15 straight down on the circle
    EXPECT_NEAR(e.x, 260.0f, 1e-4f);
    EXPECT_FLOAT_EQ(e.angle, 1.5707964f - 0.017453292f);
    MoveLargeEnemy(0, 1, 80, 80);
    EXPECT_LT(e.y, -20.0f + 1e-4f);  // circling only
    EXPECT_GT(e.x, 260.0f);           // lane 1 turns towards the right

    // The circle's clock goes back to 31 from 181 on.
    e.clock = 179.5f;
    MoveLargeEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.clock, 180.75f);
    MoveLargeEnemy(0, 1, 80, 80);
    EXPECT_EQ(e.clock, 31.0f);
}

TEST_F(LargeEnemies, FallThreeSecondsThenCircleMirroredByLane) {
    // 120 px/s at 60 frames per second is 2 px per frame; turning one degree (0.017453 rad) per
    // frame gives a radius of 2 / 0.017453 ≈ 114.6 px.
    const float r = 114.6f;  // 120 px/s at one degree per frame
    for (int lane : {1, 2}) {
        const int slot = lane - 1;
        LargeEnemyRecord& e = g_LargeEnemies[slot];
        SpawnLargeEnemy(slot, 80, 80, lane);
        const float x0 = e.x;
        int frames = 0;
        // At 60 frames per second the clock reaches 30 in about 180 frames, three seconds, in
        // which the 120 px/s fall covers 360 px.
        while (e.clock < 30.0f) {
            MoveLargeEnemy(slot, lane, 80, 80);
            ++frames;
        }
        // One frame either way allows for the float sum of 1/60 steps.
        EXPECT_NEAR(frames, 180, 1);
        EXPECT_NEAR(e.y, -80.0f + 360.0f, 4.0f);
        const float y0 = e.y;
        const float side = lane == 1 ? 1.0f : -1.0f;
        for (int i = 0; i < 90; ++i) MoveLargeEnemy(slot, lane, 80, 80);
        EXPECT_NEAR(e.x, x0 + side * r, 3.0f) << lane;  // a quarter turn, down then sideways
        EXPECT_NEAR(e.y, y0 + r, 3.0f) << lane;
        for (int i = 0; i < 270; ++i) MoveLargeEnemy(slot, lane, 80, 80);
        EXPECT_NEAR(e.x, x0, 4.0f) << lane;  // a full turn, and round again without end
        EXPECT_NEAR(e.y, y0, 4.0f) << lane;
        // 3600 more frames, sixty seconds: the record stays active and within 2.5 radii of its
        // start, so the clock's wrap to 31 keeps it on the circle rather than drifting.
        for (int i = 0; i < 3600; ++i) MoveLargeEnemy(slot, lane, 80, 80);
        EXPECT_EQ(e.active, 1);
        EXPECT_LT(std::fabs(e.x - x0), 2.5f * r);
    }
}

TEST_F(LargeEnemies, SparksStartAtTwelveHundredHitPoints) {
    LargeEnemyRecord& e = g_LargeEnemies[1];
    e.active = 1;
    e.x = 300.0f;
    e.y = 100.0f;
    e.hitPoints = 1201.0f;
    EmitLargeEnemySparks(1, 80, 80);
    for (const LargeEnemyRecord& s : g_LargeEnemySparks[1]) EXPECT_EQ(s.active, 0);

    // The threshold is inclusive: 1201 emitted nothing, 1200 starts every free spark.
    e.hitPoints = 1200.0f;
    g_LargeEnemySparks[1][3].active = 1;  // still flying: kept
    g_LargeEnemySparks[1][3].x = 1.0f;
    // Drawing the four values from the same seed predicts the first spark: x offset 0 to 39,
    // variant 0 to 3, upward speed 100 to 199 stored negated, sideways speed -50 to 49; its y is
    // the enemy's y plus 20.
    SeedRand(21);
    const int dx = Rand() % 40, variant = Rand() % 4, vy = Rand() % 100 + 100, vx = Rand() % 100 - 50;
    SeedRand(21);
    EmitLargeEnemySparks(1, 80, 80);
    const LargeEnemyRecord& s = g_LargeEnemySparks[1][0];
    EXPECT_EQ(s.x, 300.0f + static_cast<float>(dx));
    EXPECT_EQ(s.y, 120.0f);
    EXPECT_EQ(s.explosionVariant, variant);
    EXPECT_EQ(s.vy, -static_cast<float>(vy));
    EXPECT_EQ(s.vx, static_cast<float>(vx));
    for (const LargeEnemyRecord& spark : g_LargeEnemySparks[1]) EXPECT_EQ(spark.active, 1);
    EXPECT_EQ(g_LargeEnemySparks[1][3].x, 1.0f);
}

TEST_F(LargeEnemies, SparksAreRemovedBesideOrFarAboveTheirEnemy) {
    // With no frame time the sparks do not move, so only the removal test acts on the placed
    // position.
    g_FrameSeconds = 0.0f;  // they stay where they are put
    LargeEnemyRecord& e = g_LargeEnemies[2];
    e.x = 300.0f;
    e.y = 300.0f;
    struct Case {
        float x, y;
        bool removed;
    } cases[] = {
        // The stages give the sparks' own size, 40 x 40.
        {260.0f, 300.0f, false}, {259.5f, 300.0f, true}, {380.0f, 300.0f, false}, {380.5f, 300.0f, true},
        {300.0f, 260.0f, false},  // height above: never, whatever the draw
        {300.0f, 160.0f, true},   // more than height + 99 above: always
    };
    // With size 40 a spark is kept from enemy x - 40 (260) to enemy x + 80 (380); removed ones go
    // to (-500, -2550), above the screen rather than below it.
    for (const Case& c : cases) {
        LargeEnemyRecord& s = g_LargeEnemySparks[2][0];
        s.active = 1;
        s.x = c.x;
        s.y = c.y;
        MoveLargeEnemySparks(2, 40, 40);
        const bool wasRemoved = s.active == 0;
        EXPECT_EQ(wasRemoved, c.removed) << c.x << "," << c.y;
        if (c.removed) {
            EXPECT_EQ(s.x, -500.0f);
            EXPECT_EQ(s.y, -2550.0f);
        }
    }
    // Every record draws its own reach, active or not.
    SeedRand(4);
    for (int i = 0; i < 8; ++i) (void)Rand();
    const int next = Rand();
    SeedRand(4);
    MoveLargeEnemySparks(2, 40, 40);
    EXPECT_EQ(Rand(), next);
}

TEST_F(LargeEnemies, SparksMoveAndAnimateOverSevenFrames) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    // At 0.125 s per frame, vx -16 moves 2 px and vy -160 moves 20 px, giving (118, 300).
    g_FrameSeconds = 0.125f;
    g_LargeEnemies[0].x = 100.0f;
    g_LargeEnemies[0].y = 300.0f;
    LargeEnemyRecord& s = g_LargeEnemySparks[0][0];
    s.active = 1;
    s.x = 120.0f;
    s.y = 320.0f;
    s.vx = -16.0f;
    s.vy = -160.0f;
    s.explosionFrame = 6;
    MoveLargeEnemySparks(0, 40, 40);
    EXPECT_EQ(s.x, 118.0f);
    EXPECT_EQ(s.y, 300.0f);
    ClearBackBuffer();
    DrawLargeEnemySparks(0);
    // Frame 6 draws column 6 × 40 = 240 of the sheet; the counter then wraps to 0, so the
    // animation has seven frames.
    EXPECT_TRUE(enemy_pixels::DrawnAt(g_ImgZBAK6B, 240, 0, 40, 40, 118, 300));
    EXPECT_EQ(s.explosionFrame, 0);
    g_LargeEnemySparks[0][1].explosionFrame = 3;  // free: not drawn
    DrawLargeEnemySparks(0);
    EXPECT_EQ(s.explosionFrame, 1);
    EXPECT_EQ(g_LargeEnemySparks[0][1].explosionFrame, 3);
}

TEST_F(LargeEnemies, DrawsItsKindWithTwoFlames) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    for (int kind : {1, 2}) {
        ClearBackBuffer();
        LargeEnemyRecord& e = g_LargeEnemies[0];
        // The body is drawn at x 100, so the position is truncated, not rounded.
        e.x = 100.9f;
        e.y = 200.0f;
        e.flameFrame = 19;
        DrawLargeEnemy(0, kind);
        const int body = kind == 1 ? g_ImgSZAK4 : g_ImgSZAK5;
        EXPECT_TRUE(enemy_pixels::DrawnAt(body, 0, 0, 80, 80, 100, 200)) << kind;
        const enemy_pixels::Cover cover{body, 80, 80, 100, 200};
        // Flame frame 19 is column 19 × 20 = 380; the two flames sit 12 and 48 px right of the
        // body and 42 px above it, and only their pixels not hidden by the body drawn over them
        // are checked.
        EXPECT_TRUE(enemy_pixels::DrawnAt(g_ImgZFIRE2, 380, 0, 20, 70, 112, 158, cover)) << kind;
        EXPECT_TRUE(enemy_pixels::DrawnAt(g_ImgZFIRE2, 380, 0, 20, 70, 148, 158, cover)) << kind;
        EXPECT_EQ(e.flameFrame, 0);
    }
}

TEST_F(LargeEnemies, ExplodesForTwentyFramesWithTwoBangsAndNoCoinThenStaysActive) {
    // Mixer-only output makes the bang's buffer state readable; stopping it before each draw means
    // only a new play shows as playing.
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ASSERT_EQ(g_SoundAvailable, 1);
    g_ExplosionStyle = 1;
    // All coins parked and inactive, so any coin dropped by the explosion would show as active.
    for (CoinRecord& c : g_EnemyCoins) c = {-500.0f, 2550.0f, 0.0f, 0, 0, 0, 0, 0};
    const int bom = g_SoundTable[g_SndBOM].mix[0].buffer;
    LargeEnemyRecord& e = g_LargeEnemies[3];
    SpawnLargeEnemy(3, 80, 80, 2);
    e.y = 200.0f;
    e.hitPoints = 0.0f;
    e.destroyed = 1;
    for (int frame = 0; frame < 20; ++frame) {
        platform::StopSoundBuffer(bom);
        DrawLargeEnemy(3, 2);
        EXPECT_EQ(platform::SoundBufferPlaying(bom), frame == 0 || frame == 10) << frame;
        EXPECT_EQ(e.vx, 0.0f);
        EXPECT_EQ(e.vy, 0.0f);
        if (frame < 19) {
            EXPECT_EQ(e.destroyed, 1) << frame;
        }
    }
    // After 20 frames the explosion ends parked at (-500, 2550) with active still 1, which keeps
    // SpawnLargeEnemy from starting this slot again in the stage.
    EXPECT_EQ(e.destroyed, 0);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.explosionFrame, 0);
    EXPECT_EQ(e.explosionLoops, 0);
    EXPECT_EQ(e.x, -500.0f);
    EXPECT_EQ(e.y, 2550.0f);
    for (const CoinRecord& c : g_EnemyCoins) EXPECT_EQ(c.active, 0);
    // With its speeds at 0 it no longer moves.
    MoveLargeEnemy(3, 2, 80, 80);
    EXPECT_EQ(e.x, -500.0f);
    EXPECT_EQ(e.y, 2550.0f);
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
}

}  // namespace
