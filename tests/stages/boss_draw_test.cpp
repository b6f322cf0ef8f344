// The boss draws (pictures by hit points, damage bursts, falling explosions, the hit flag), the
// defeat sequences (bursts, timer, music stop, resets, transition, next state) and the boss side
// of the pool reset.
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/music.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "platform/winapi.h"
#include "stages/bosses.h"
#include "stages/pools.h"
#include "tests/harness/harness.h"
#include "tests/stages/boss_test_paint.h"

namespace {

using boss_test::BackPixel;
using boss_test::Paint;

constexpr int L = 220;  // the fs800 profile

using boss_test::Boss;
// Runs the draw routine of the given boss; a stage number other than 1, 2 or 3 calls nothing and
// so draws nothing.
void Draw(int stage) {
    if (stage == 1) DrawBoss1();
    if (stage == 2) DrawBoss2();
    if (stage == 3) DrawBoss3();
}
// Runs the defeat sequence of the given boss, with the same dispatch as Draw.
void Defeat(int stage) {
    if (stage == 1) BossDefeatSequence1();
    if (stage == 2) BossDefeatSequence2();
    if (stage == 3) BossDefeatSequence3();
}

class BossDrawTest : public ::testing::Test {
protected:
    // Each test starts on a fresh headless engine with emptied pools, a 60 fps frame length and
    // random seed 7, so the random burst positions repeat from run to run.
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
        ResetObjectPools();
        g_FrameSeconds = 1.0f / 60.0f;
        SeedRand(7);
    }
};

TEST_F(BossDrawTest, ThePictureFollowsTheHitPoints) {
    // Each picture is painted its own colour, so the single pixel read at the boss position shows
    // which picture was drawn.
    const std::uint32_t s1 = Paint(g_ImgBOSS11, 250, 0, 0);
    const std::uint32_t s2[4] = {Paint(g_ImgBOSS71, 0, 250, 0), Paint(g_ImgBOSS71_1, 0, 200, 0),
                                 Paint(g_ImgBOSS71_2, 0, 150, 0), Paint(g_ImgBOSS71_3, 0, 100, 0)};
    const std::uint32_t s3[4] = {Paint(g_ImgBOSS41, 0, 0, 250), Paint(g_ImgBOSS41_1, 0, 0, 200),
                                 Paint(g_ImgBOSS41_2, 0, 0, 150), Paint(g_ImgBOSS41_3, 0, 0, 100)};
    // The cases bracket each threshold: above 500 gives picture 0, above 300 picture 1, above 150
    // picture 2, and above -100 picture 3. So 500.5 still shows picture 0 while 500 shows picture
    // 1, and -99.5 shows picture 3 while -100 shows nothing.
    const struct {
        float hp;
        int picture;  // 0 to 3 for the stage 2 and 3 bosses, -1 none
    } cases[] = {{1000, 0}, {500.5f, 0}, {500, 1}, {300.5f, 1}, {300, 2}, {150.5f, 2}, {150, 3},
                 {0, 3},    {-99.5f, 3}, {-100, -1}, {-400, -1}};
    for (const auto& c : cases) {
        for (int stage = 1; stage <= 3; ++stage) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " hp " << c.hp);
            ResetObjectPools();
            BossRecord& boss = Boss(stage);
            // The boss sits at fractional coordinates. The checks below expect its corner at the
            // truncated pixel (L + 60, 100), with neither the pixel one to the left nor the one
            // above in its colour.
            boss = {L + 60.7f, 100.9f, 0, c.hp, 0, 0, 0, 0};
            ClearBackBuffer();
            Draw(stage);
            // The stage 1 boss is drawn whatever its hit points.
            const std::uint32_t want = stage == 1         ? s1
                                       : c.picture < 0   ? 0u
                                       : stage == 2      ? s2[c.picture]
                                                         : s3[c.picture];
            EXPECT_EQ(BackPixel(L + 60, 100), want);
            if (want != 0) {  // at the truncated position
                EXPECT_NE(BackPixel(L + 59, 100), want);
                EXPECT_NE(BackPixel(L + 60, 99), want);
            }
        }
    }
}

// The cases bracket each band edge. 530 places a burst and 530.5 does not; 470.5 places one and
// 470 does not. The pairs 330/270 and 180/120.5/120 probe the lower two bands the same way.
TEST_F(BossDrawTest, DamageBurstsOnlyInsideTheBands) {
    const struct {
        float hp;
        bool bursts;
    } cases[] = {{600, false}, {530.5f, false}, {530, true}, {470.5f, true}, {470, false}, {330, true},
                 {270, false}, {180, true},     {120.5f, true}, {120, false}, {100, false}, {-10, false}};
    for (int stage = 1; stage <= 3; ++stage) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " hp " << c.hp);
            ResetObjectPools();
            BossRecord& boss = Boss(stage);
            boss = {L + 10.0f, 50.0f, 0, c.hp, 0, 0, 0, 0};
            Draw(stage);
            // A burst placed this frame starts at frame 1, inside a box from 100 px left of and
            // above the boss to 339 px right of it and 259 px below it.
            for (const ExplosionBurst& b : g_BossDamageBursts) {
                if (c.bursts) {
                    EXPECT_EQ(b.frame, 1);
                    EXPECT_GE(b.x, L + 10.0f - 100);
                    EXPECT_LE(b.x, L + 10.0f + 339);
                    EXPECT_GE(b.y, 50.0f - 100);
                    EXPECT_LE(b.y, 50.0f + 259);
                } else if (stage != 1 || c.hp > 0) {  // stage 1's defeat uses these bursts too
                    EXPECT_EQ(b.frame, 0);
                    EXPECT_EQ(b.x, ParkPosition.x);
                }
            }
        }
    }
    // Four frames, drawn behind the boss where they were put on the previous frame.
    const std::uint32_t boss = Paint(g_ImgBOSS71_1, 0, 250, 0);
    // Hit points 500 lie outside every band, so no new burst is placed. The only burst is the one
    // already at frame 3, which must show through at its own position, leave the boss picture on
    // top at the boss position, and wrap to frame 0.
    const std::uint32_t burst = Paint(g_ImgBBAK1B, 250, 250, 0);
    ResetObjectPools();
    g_Stage2Boss = {L + 100.0f, 100.0f, 0, 500, 0, 0, 0, 0};
    g_BossDamageBursts[0] = {3, L + 20.0f, 80.0f};
    ClearBackBuffer();
    DrawBoss2();
    EXPECT_EQ(BackPixel(L + 30, 90), burst);
    EXPECT_EQ(BackPixel(L + 110, 110), boss);
    EXPECT_EQ(g_BossDamageBursts[0].frame, 0);
}

TEST_F(BossDrawTest, FallingExplosionsNearDeath) {
    // Each cell of the sheet its own colour, to see which frame was drawn.
    SurfaceObject& sheet = g_ObjectTable[g_ImgZBAK3B];
    std::uint32_t cell[10];
    for (int k = 0; k < 10; ++k) {
        cell[k] = platform::PixelFromRgb(sheet.surface, 20 + 20 * k, 255, 255);
        platform::FillRect(sheet.surface, {80 * k, 0, 80 * k + 80, 80}, cell[k]);
    }
    // For each boss, a1 and a2 are the x offsets of the first falling pair and b1 its y offset.
    // That pair always falls 28 px a frame. a3 and a4 are the x offsets of the second pair, s its
    // fall per frame and b2 its y offset.
    const struct {
        int stage;
        int a1, a2, b1, a3, a4, s, b2;
    } bosses[] = {{1, 140, 220, 50, 60, 300, 28, 100}, {2, 150, 270, 70, 90, 330, 28, 0},
                  {3, 140, 220, 70, 60, 300, 19, 150}};
    const struct {
        float hp;
        bool pair1, pair2;
    } cases[] = {{90.5f, false, false}, {90, true, false}, {70.5f, true, false}, {70, true, true},
                 {0.5f, true, true},    {0, false, false}};
    for (const auto& b : bosses) {
        for (const auto& c : cases) {
            for (int k : {0, 4, 9}) {
                SCOPED_TRACE(testing::Message() << "stage " << b.stage << " hp " << c.hp << " frame " << k);
                ResetObjectPools();
                const int x = L - 55, y = 10;
                Boss(b.stage) = {x + 0.5f, y + 0.5f, 0, c.hp, 0, 0, 0, 0};
                int& fall = b.stage == 1 ? g_Stage1FallFrame : b.stage == 2 ? g_Stage2FallFrame : g_Stage3FallFrame;
                fall = k;
                ClearBackBuffer();
                Draw(b.stage);
                EXPECT_EQ(fall, k == 9 ? 0 : k + 1);  // every frame, whatever the hit points
                // The +40 reads the centre of the 80 px cell. Example for stage 1 at frame 4: y1 =
                // 10 + 112 + 50 + 40 = 212 and y2 = 10 + 28*4 + 100 + 40 = 262, with the first
                // pair checked at x = L - 55 + 180.
                const int y1 = y + 28 * k + b.b1 + 40, y2 = y + b.s * k + b.b2 + 40;
                // The first pair is drawn only for 0 < hp <= 90 and the second only for 0 < hp <=
                // 70. At exactly 0 neither pair is drawn.
                EXPECT_EQ(BackPixel(x + b.a1 + 40, y1) == cell[k], c.pair1);
                EXPECT_EQ(BackPixel(x + b.a2 + 40, y1) == cell[k], c.pair1);
                EXPECT_EQ(BackPixel(x + b.a3 + 40, y2) == cell[k], c.pair2);
                EXPECT_EQ(BackPixel(x + b.a4 + 40, y2) == cell[k], c.pair2);
            }
        }
    }
}

// There is no pool reset between stages; each pass sets both flags itself before drawing.
TEST_F(BossDrawTest, OnlyTheStage1DrawTakesTheHitFlag) {
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        BossRecord& boss = Boss(stage);
        boss.hitFlag = 1;
        boss.flashShown = 0;
        Draw(stage);
        EXPECT_EQ(boss.hitFlag, stage == 1 ? 0 : 1);
        EXPECT_EQ(boss.flashShown, stage == 1 ? 1 : 0);
    }
}

// Each case holds the two burst arrays a sequence moves (8 big, 6 small), the widths and heights
// of their random boxes, the transition length and next game state, and the hit points the reset
// gives back.
struct DefeatCase {
    int stage;
    ExplosionBurst* big;
    ExplosionBurst* small;
    int spreadX, bigY, smallY;
    int steps, next;
    float startHp;
};

// For stage 1, a spreadX of 440 gives a big-burst x range up to boss.x + 339, the same right edge
// as the damage bursts that share its array.
const DefeatCase kDefeats[] = {
    {1, g_BossDamageBursts, g_Stage1SmallBursts, 440, 360, 360, 30, 3, 1020},
    {2, g_Stage2BigBursts, g_Stage2SmallBursts, 500, 350, 350, 60, 6, 1000},
    {3, g_Stage3BigBursts, g_Stage3SmallBursts, 440, 320, 310, 60, 4, 1000},
};

TEST_F(BossDrawTest, DefeatBurstsSpreadAroundTheBoss) {
    for (const DefeatCase& d : kDefeats) {
        SCOPED_TRACE(d.stage);
        ResetObjectPools();
        BossRecord& boss = Boss(d.stage);
        boss = {L + 10.0f, 40.0f, 0, 1, 0, 0, 0, 0};
        // While the hit points are above zero the sequence does nothing. The timer stays 0 and the
        // bursts stay parked.
        Defeat(d.stage);  // alive: nothing at all
        EXPECT_EQ(boss.defeatTimer, 0.0f);
        EXPECT_EQ(d.big[0].x, ParkPosition.x);
        boss.hitPoints = 0;
        // At 1/60 s a call, the timer reaches only 50 units in 300 calls, under the 70 that ends
        // the stage. Every call advances each big burst through 4 frames and each small burst
        // through 10.
        for (int call = 0; call < 300; ++call) {
            Defeat(d.stage);
            for (int i = 0; i < 8; ++i) {
                const ExplosionBurst& b = d.big[i];
                EXPECT_EQ(b.frame, (call + 1) % 4);
                ASSERT_GE(b.x, boss.x - 100);
                ASSERT_LE(b.x, boss.x + d.spreadX - 101);
                ASSERT_GE(b.y, boss.y);
                ASSERT_LE(b.y, boss.y + d.bigY - 1);
            }
            for (int i = 0; i < 6; ++i) {
                const ExplosionBurst& b = d.small[i];
                EXPECT_EQ(b.frame, (call + 1) % 10);
                ASSERT_GE(b.x, boss.x - 40);
                ASSERT_LE(b.x, boss.x + d.spreadX - 41);
                ASSERT_GE(b.y, boss.y);
                ASSERT_LE(b.y, boss.y + d.smallY - 1);
            }
        }
    }
}

// At 10 timer units a call, the 71st call ends the stage: both resets, the uncover transition
// from the captured back buffer, and the next state.
TEST_F(BossDrawTest, TheDefeatEndsTheStageAfterSeventyUnits) {
    for (const DefeatCase& d : kDefeats) {
        SCOPED_TRACE(d.stage);
        ResetObjectPools();
        g_Transition = {};
        // Current and previous state are both set to the state of this stage, so the ending call
        // is seen to replace them with d.next and 0.
        const int state = d.stage == 1 ? 2 : d.stage == 2 ? 3 : 6;
        g_GameState = g_PreviousState = state;
        g_StageTime = 5000;
        g_FrameSeconds = 0.1f;
        BossRecord& boss = Boss(d.stage);
        boss = {L + 10.0f, 40.0f, 0, 0, 0, 0, 0, 0};
        BossRecord& other = d.stage == 3 ? g_Stage2Boss : g_Stage3Boss;
        other.hitPoints = 5;  // every boss is reset, not only this one
        g_Stage2AttackFrame = 77;
        // The timer grows by 10 times the frame length per call, so 0.1 s makes exactly one unit a
        // call: 70 after 70 calls, with the stage still running.
        for (int call = 1; call <= 70; ++call) Defeat(d.stage);
        EXPECT_FLOAT_EQ(boss.defeatTimer, 70.0f);
        EXPECT_EQ(g_GameState, state);
        EXPECT_EQ(g_Transition.step, 0);
        // What the frame has drawn so far is captured.
        platform::Surface* back = GetBackBufferSurface();
        const std::uint32_t mark = platform::PixelFromRgb(back, 12, 34, 56);
        platform::FillRect(back, {700, 500, 710, 510}, mark);
        // The 71st call takes the timer past 70 and ends the stage.
        Defeat(d.stage);
        EXPECT_EQ(g_GameState, d.next);
        EXPECT_EQ(g_PreviousState, 0);
        EXPECT_EQ(g_Transition.kind, 3);
        EXPECT_EQ(g_Transition.steps, d.steps);
        // The transition starts with step equal to steps and direction -1, so it counts down. The
        // in-stage test sees step 29 after one presented frame.
        EXPECT_EQ(g_Transition.step, d.steps);
        EXPECT_EQ(g_Transition.direction, -1);
        EXPECT_EQ(platform::ReadPixel(g_ObjectTable[1].surface, 705, 505), mark);
        EXPECT_EQ(g_StageTime, 0.0f);  // the stage reset
        // The ending call runs the pool reset, so the boss gets back its starting hit points and
        // its timer and position are cleared.
        EXPECT_EQ(boss.hitPoints, d.startHp);
        EXPECT_EQ(boss.defeatTimer, 0.0f);
        EXPECT_EQ(boss.x, ParkPosition.x);
        EXPECT_EQ(other.hitPoints, 1000.0f);
        EXPECT_EQ(g_Stage2AttackFrame, 0);
    }
}

// The stage 3 sequence stops the music on every call while its timer lies between 50 and 60.
TEST_F(BossDrawTest, OnlyTheStage3DefeatStopsTheMusic) {
    for (const DefeatCase& d : kDefeats) {
        SCOPED_TRACE(d.stage);
        ResetObjectPools();
        // The bounds 50 and 60 themselves are reached and must not stop the music. 140 calls end
        // at a timer of 70, which does not yet end the stage.
        g_FrameSeconds = 0.05f;  // half a unit a call, so the bounds themselves are reached
        Boss(d.stage).hitPoints = 0;
        for (int call = 1; call <= 140; ++call) {
            g_MidiPlaying = 1;
            Defeat(d.stage);
            const float t = 0.5f * call;
            EXPECT_EQ(g_MidiPlaying == 0, d.stage == 3 && t > 50 && t < 60) << "timer " << t;
        }
        // The flag is cleared after the last call so the music state is left off when the test
        // ends.
        g_MidiPlaying = 0;
    }
}

TEST_F(BossDrawTest, TheResetParksTheBossSide) {
    // Every field of every boss record, fly-by, counter and burst is set nonzero first, so each
    // zero or parked value below comes from the reset.
    for (BossRecord* b : {&g_Stage1Boss, &g_SpareBossA, &g_Stage3Boss, &g_SpareBossB, &g_Stage2Boss})
        *b = {1, 2, 3, 4, 5, 6, 7, 8};
    g_Stage1FlyBy = g_Stage2FlyBy = {1, 2, 3};
    g_Stage1AttackFrame = g_Stage2AttackFrame = g_Stage3AttackFrame = 9;
    g_Stage1FallFrame = g_Stage2FallFrame = g_Stage3FallFrame = 9;
    for (ExplosionBurst* a : {g_BossDamageBursts, g_Stage2BigBursts, g_Stage3BigBursts})
        for (int i = 0; i < 8; ++i) a[i] = {3, 1, 2};
    for (ExplosionBurst* a : {g_Stage1SmallBursts, g_Stage2SmallBursts, g_Stage3SmallBursts})
        for (int i = 0; i < 6; ++i) a[i] = {3, 1, 2};
    ResetObjectPools();

    // Only the stage 1 boss has its seventh and eighth fields cleared. The others keep the 7 and 8
    // written above.
    const struct {
        BossRecord* boss;
        float hp;
        int flags;  // flashShown and hitFlag after the reset
    } bosses[] = {{&g_Stage1Boss, 1020, 0}, {&g_SpareBossA, 1500, 7}, {&g_Stage3Boss, 1000, 7},
                  {&g_SpareBossB, 1000, 7}, {&g_Stage2Boss, 1000, 7}};
    for (const auto& b : bosses) {
        EXPECT_EQ(b.boss->x, -500.0f);
        EXPECT_EQ(b.boss->y, 2550.0f);
        EXPECT_EQ(b.boss->clock, 0.0f);
        EXPECT_EQ(b.boss->hitPoints, b.hp);
        EXPECT_EQ(b.boss->defeatTimer, 0.0f);
        EXPECT_EQ(b.boss->guard, 0);
        // Only the stage 1 boss's flags are cleared; only its draw reads them.
        EXPECT_EQ(b.boss->flashShown, b.flags);
        EXPECT_EQ(b.boss->hitFlag, b.flags ? 8 : 0);
    }
    for (const BossFlyBy* f : {&g_Stage1FlyBy, &g_Stage2FlyBy}) {
        EXPECT_EQ(f->x, -500.0f);
        EXPECT_EQ(f->y, 2550.0f);
        EXPECT_EQ(f->speed, 0.0f);
    }
    for (int c : {g_Stage1AttackFrame, g_Stage2AttackFrame, g_Stage3AttackFrame, g_Stage1FallFrame,
                  g_Stage2FallFrame, g_Stage3FallFrame})
        EXPECT_EQ(c, 0);
    for (ExplosionBurst* a : {g_BossDamageBursts, g_Stage2BigBursts, g_Stage3BigBursts, g_Stage1SmallBursts,
                              g_Stage2SmallBursts, g_Stage3SmallBursts}) {
        // The small-burst arrays hold 6 entries, the others 8.
        const int n = a == g_Stage1SmallBursts || a == g_Stage2SmallBursts || a == g_Stage3SmallBursts ? 6 : 8;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(a[i].frame, 0);
            EXPECT_EQ(a[i].x, -500.0f);
            EXPECT_EQ(a[i].y, 2550.0f);
        }
    }
}

// Through the stage routine: seven seconds once the boss is down, half that in the forced-defeat
// window, where the stage runs the sequence a second time each frame.
class BossDefeatInStage : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs on the win600 profile, entering stage 1 through the title and stepping one frame,
        // so the stage routine itself drives the defeat.
        ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
        ASSERT_TRUE(harness::EnterStage1FromTitle());
        ASSERT_TRUE(harness::StepFrame());
    }
    // Seconds of frame time until the stage has ended.
    double SecondsUntilStage2() {
        // Adds up the frame length of each stepped frame while the game is still in state 2. The
        // loop stops after 1000 frames or when a step fails, so a stage that never ends cannot
        // hang the test.
        double seconds = 0;
        for (int frames = 0; g_GameState == 2 && frames < 1000; ++frames) {
            if (!harness::StepFrame()) break;
            seconds += g_FrameSeconds;
        }
        return seconds;
    }
};

TEST_F(BossDefeatInStage, SevenSecondsOnceTheBossIsDown) {
    // A stage time of 2000 and zero hit points start the normal defeat. Seventy timer units at 10
    // units a second take 7 seconds.
    g_StageTime = 2000.0f;
    g_Stage1Boss.hitPoints = 0.0f;
    EXPECT_NEAR(SecondsUntilStage2(), 7.0, 0.03);
    EXPECT_EQ(g_GameState, 3);
    EXPECT_EQ(g_Transition.steps, 30);
    EXPECT_EQ(g_Transition.step, 29);  // the stage frame went on to present the first step
    EXPECT_EQ(g_Stage1Boss.hitPoints, 1020.0f);
}

TEST_F(BossDefeatInStage, HalfAsLongInTheForcedDefeatWindow) {
    // At a stage time of 10000 the hit points are left as they are, yet the defeat runs anyway.
    // Two sequence calls a frame double the timer rate, so the 70 units take 3.5 seconds.
    g_StageTime = 10000.0f;
    EXPECT_NEAR(SecondsUntilStage2(), 3.5, 0.03);
    EXPECT_EQ(g_GameState, 3);
    EXPECT_EQ(g_Transition.steps, 30);
}

}  // namespace
