// The small enemies' pictures and explosions: sprite kinds with their flames, the three explosion
// sets, and the explosion's run with its sounds and its coin.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "game/play_state.h"
#include "platform/audio.h"
#include "tests/game/enemies_pixels.h"
#include "tests/harness/harness.h"

namespace {

using enemy_pixels::Cover;
using enemy_pixels::DrawnAt;

class EnemyDraw : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
        g_ExplosionStyle = 1;
        g_FrameSeconds = 1.0f / 60.0f;
        for (EnemyRecord& e : g_Enemies) e = {};
        for (CoinRecord& c : g_EnemyCoins) c = {-500.0f, 2550.0f, 0.0f, 0, 0, 0, 0, 0};
    }
    void TearDown() override { platform::SetAudioOutput(platform::AudioOutput::kDefault); }
    static int BomBuffer() { return g_SoundTable[g_SndBOM].mix[0].buffer; }
};

TEST_F(EnemyDraw, EachKindDrawsItsBodyAndFlamesWhereItsTableSays) {
    struct Flame {
        int dx, dy;
    };
    struct Case {
        int kind;
        const int* body;
        int w, h, dx, dy;
        const int* flame;
        int flames;
        Flame at[2];
    } cases[] = {
        {0, &g_ImgSZAK1, 60, 60, 5, 10, nullptr, 0, {}},
        {1, &g_ImgSZAK2, 70, 80, 0, 0, &g_ImgZFIRE1, 1, {{25, -40}}},
        {2, &g_ImgSZAK3, 80, 80, 0, 0, &g_ImgZFIRE2, 2, {{5, -54}, {55, -54}}},
        {4, &g_ImgSZAK5, 80, 80, 0, 0, &g_ImgZFIRE2, 2, {{12, -42}, {48, -42}}},
        {5, &g_ImgSZAK6, 80, 80, 0, 0, nullptr, 0, {}},
        {6, &g_ImgSZAK6, 80, 80, 0, 0, nullptr, 0, {}},
        {7, &g_ImgSZAK7, 240, 300, -80, -110, nullptr, 0, {}},
        {9, &g_ImgSZAK9, 240, 300, -80, -110, &g_ImgZFIRE2, 2, {{0, -115}, {60, -115}}},
        {10, &g_ImgSZAK10, 240, 440, -80, -180, &g_ImgZFIRE2, 2, {{-10, -185}, {70, -185}}},
    };
    for (const Case& c : cases) {
        ClearBackBuffer();
        EnemyRecord& e = g_Enemies[4];
        e.active = 1;
        e.x = 100.7f;  // truncated
        e.y = 200.2f;
        e.flameFrame = 7;
        DrawEnemy(4, c.kind);
        EXPECT_TRUE(DrawnAt(*c.body, 0, 0, c.w, c.h, 100 + c.dx, 200 + c.dy)) << "kind " << c.kind;
        // The flames lie under the body.
        const Cover body{*c.body, c.w, c.h, 100 + c.dx, 200 + c.dy};
        for (int i = 0; i < c.flames; ++i) {
            EXPECT_TRUE(DrawnAt(*c.flame, 140, 0, 20, 70, 100 + c.at[i].dx, 200 + c.at[i].dy, body))
                << "kind " << c.kind << " flame " << i;
        }
        EXPECT_EQ(e.flameFrame, c.flames > 0 ? 8 : 7) << "kind " << c.kind;
    }
}

TEST_F(EnemyDraw, FlameFrameWrapsAfterNineteen) {
    g_Enemies[0].flameFrame = 18;
    DrawEnemy(0, 2);
    EXPECT_EQ(g_Enemies[0].flameFrame, 19);
    DrawEnemy(0, 2);
    EXPECT_EQ(g_Enemies[0].flameFrame, 0);
}

TEST_F(EnemyDraw, ExplosionSetFollowsStyleAndVariant) {
    // The last picture of each set lies on top of the others; frame 3.
    struct Case {
        int style, variant;
        const int* image;
        int size, x, y;
    } cases[] = {
        {1, 0, &g_ImgZBAK3B, 80, 100 + 3 + 20, 300 - 18 + 20},  // set A
        {1, 1, &g_ImgZBAK3B, 80, 100 + 3 + 20, 300 - 18 + 20},
        {1, 2, &g_ImgZBAK6B, 40, 100 + 15 + 20, 300 - 24 + 20},  // set B
        {1, 3, &g_ImgZBAK2B, 80, 100 - 18 + 20, 300 - 18 + 20},  // set C
        {0, 3, &g_ImgZBAK3B, 80, 100 + 3 + 20, 300 - 18 + 20},  // style 0: always set A
    };
    for (const Case& c : cases) {
        ClearBackBuffer();
        g_ExplosionStyle = c.style;
        EnemyRecord& e = g_Enemies[2];
        e = {};
        e.active = 1;
        e.hit = 1;
        e.x = 100.0f;
        e.y = 300.0f;
        e.explosionVariant = c.variant;
        e.explosionFrame = 3;
        DrawEnemy(2, 0);
        EXPECT_TRUE(DrawnAt(*c.image, 3 * c.size, 0, c.size, c.size, c.x, c.y)) << c.style << "/" << c.variant;
    }
}

TEST_F(EnemyDraw, ExplosionLastsTwentyFramesWithTwoBangsAndDropsOneCoin) {
    ASSERT_EQ(g_SoundAvailable, 1);
    ASSERT_NE(BomBuffer(), 0);
    SeedRand(5);
    const int fall = Rand() % 160 + 110;
    SeedRand(5);
    EnemyRecord& e = g_Enemies[6];
    e.active = 1;
    e.hit = 1;
    e.x = 150.0f;
    e.y = 250.0f;
    e.vx = 40.0f;
    e.vy = 90.0f;
    for (int frame = 0; frame < 20; ++frame) {
        platform::StopSoundBuffer(BomBuffer());
        DrawEnemy(6, 1);
        EXPECT_EQ(platform::SoundBufferPlaying(BomBuffer()), frame == 0 || frame == 10) << frame;
        EXPECT_EQ(e.vx, 0.0f);
        EXPECT_EQ(e.vy, 0.0f);
        const CoinRecord& coin = g_EnemyCoins[6];
        EXPECT_EQ(coin.active, 1);
        EXPECT_EQ(coin.x, 170.0f);  // dropped on the first frame only, at the enemy then
        EXPECT_EQ(coin.y, 270.0f);
        EXPECT_EQ(coin.fallSpeed, static_cast<float>(fall));
        if (frame < 19) {
            EXPECT_EQ(e.hit, 1) << frame;
            EXPECT_EQ(e.active, 1) << frame;
            e.x += 1.0f;  // as if it kept moving: the coin stays where it fell
        }
    }
    EXPECT_EQ(e.hit, 0);
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(e.explosionFrame, 0);
    EXPECT_EQ(e.explosionLoops, 0);
    EXPECT_EQ(e.x, -500.0f);
    EXPECT_EQ(e.y, 2550.0f);

    // Exploding again while the coin still falls gives no second coin.
    const CoinRecord before = g_EnemyCoins[6];
    e.active = 1;
    e.hit = 1;
    e.x = 10.0f;
    DrawEnemy(6, 1);
    EXPECT_EQ(g_EnemyCoins[6].x, before.x);
    EXPECT_EQ(g_EnemyCoins[6].fallSpeed, before.fallSpeed);
}

TEST_F(EnemyDraw, AnEnemyLeavingWhileItExplodesFinishesAtTheParkingPosition) {
    g_Profile = kProfileWin600;
    EnemyRecord& e = g_Enemies[1];
    e.active = 1;
    e.hit = 1;
    e.x = 100.0f;
    e.y = 680.5f;  // past height + H
    MoveEnemy(1, 0, 80, 80);
    EXPECT_EQ(e.y, 2550.0f);
    int frames = 0;
    while (e.hit == 1 && frames < 100) {
        MoveEnemy(1, 0, 80, 80);
        DrawEnemy(1, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    // Its coin falls from the parking position and is parked by the coin mover.
    EXPECT_EQ(g_EnemyCoins[1].y, 2570.0f);
    MoveEnemyCoin(1);
    EXPECT_EQ(g_EnemyCoins[1].active, 0);
    EXPECT_EQ(g_EnemyCoins[1].y, 2550.0f);
}

// A slot whose enemy was parked during its second explosion loop and then spawned again gives its
// next enemy a whole explosion.
TEST_F(EnemyDraw, ARespawnedEnemyExplodesForTwentyFramesAfterItsLastExplosionWasCutShort) {
    g_Profile = kProfileWin600;
    EnemyRecord& e = g_Enemies[2];
    e.active = 1;
    e.hit = 1;
    e.x = 100.0f;
    e.y = 300.0f;
    for (int frame = 0; frame < 12; ++frame) DrawEnemy(2, 0);
    ASSERT_EQ(e.explosionLoops, 1);
    e.y = 680.5f;  // it drifts out below the screen
    MoveEnemy(2, 0, 80, 80);
    ASSERT_EQ(e.active, 0);
    SpawnEnemy(2, 80, 80);  // the open spawn window takes the free slot at once
    ASSERT_EQ(e.hit, 0);
    e.y = 300.0f;
    e.hit = 1;
    int frames = 0;
    while (e.hit == 1 && frames < 100) {
        DrawEnemy(2, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
}

}  // namespace
