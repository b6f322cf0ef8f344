/*
 * Drives the three stage bosses: a move routine runs the boss's script of clock windows, and a
 * draw routine blits the boss, its damage bursts and near-death explosions, then runs the defeat
 * sequence. What differs between bosses sits in two const tables, kBossScripts for movement and
 * kBossLooks for drawing and defeat, indexed 0 to 2 for stages 1 to 3. The public functions only
 * pick an entry and trace the call. ResetBossSide puts every record, fly-by, burst and counter
 * back at its start.
 */
#include "stages/bosses.h"

#include "engine/blit.h"
#include "engine/music.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "stages/call_trace.h"
#include "stages/pools.h"

// Three stage bosses and two spares; ResetBossSide lists them in this order to pair each with its
// starting hit points.
BossRecord g_Stage1Boss = {};
BossRecord g_SpareBossA = {};
BossRecord g_Stage3Boss = {};
BossRecord g_SpareBossB = {};
BossRecord g_Stage2Boss = {};

BossFlyBy g_Stage1FlyBy = {};
BossFlyBy g_Stage2FlyBy = {};

// The damage bursts are shared: every boss's draw uses them in its damage bands, and stage 1's
// defeat sequence also uses them as its big bursts.
ExplosionBurst g_BossDamageBursts[kBigBurstCount] = {};
ExplosionBurst g_Stage1SmallBursts[kSmallBurstCount] = {};
ExplosionBurst g_Stage2BigBursts[kBigBurstCount] = {};
ExplosionBurst g_Stage2SmallBursts[kSmallBurstCount] = {};
ExplosionBurst g_Stage3BigBursts[kBigBurstCount] = {};
ExplosionBurst g_Stage3SmallBursts[kSmallBurstCount] = {};

// Frame 0 to 9 of each stage's falling-explosion strip, advanced on every draw whether it is shown
// or not.
int g_Stage1FallFrame = 0;
int g_Stage2FallFrame = 0;
int g_Stage3FallFrame = 0;

int g_Stage1AttackFrame = 0;
int g_Stage2AttackFrame = 0;
int g_Stage3AttackFrame = 0;

namespace {

using enum BossAction;

// Stage 1: fly-by, entry, then a hold. The loop point lies inside the hold, so the sway windows
// from 162 on run only when one long frame carries the clock past them.
constexpr BossWindow kBoss1Windows[] = {
    {0, 20, 0, kFlyByEnter, -60, 400},
    {21, 59, 1, kFlyByRise, -60, 0},
    {60, 90, 1, kPut, -40, -360},
    {91, 135, 0, kMove, 0, 80},
    {135, 162, 0, kPut, -40, 0},
    {162, 171, 0, kMove, 80, 0},
    {172, 190, 0, kMove, -80, 0},
    {191, 200, 0, kMove, 80, 0},
    {201, 210, 0, kMove, 100, 50},
    {211, 220, 0, kMove, -100, -50},
    {221, 230, 0, kMove, -100, 50},
    {231, 240, 0, kMove, 100, -50},
};

// The descent from 91 to 135 spans 44 clock units, 4.4 units of g_FrameSeconds, taking y from -400
// to about -400 + 93 * 4.4 = 9 before the put at 135 sets it to 0. At 331 the clock restarts at
// 145, inside that hold, so the sways from 162 to 330 repeat.
constexpr BossWindow kBoss2Windows[] = {
    {0, 13, 0, kFlyByEnter, -70, 500},
    {14, 59, 1, kFlyByRise, -70, 0},
    {60, 90, 1, kPut, -70, -400},
    {91, 135, 0, kMove, 0, 93},
    {135, 162, 0, kPut, -70, 0},
    {162, 171, 0, kMove, 80, 0},
    {172, 190, 0, kMove, -80, 0},
    {191, 200, 0, kMove, 80, 0},
    {201, 210, 0, kMove, 100, 0},
    {211, 220, 0, kMove, -100, 0},
    {221, 230, 0, kMove, -100, 0},
    {231, 240, 0, kMove, 100, 0},
    {241, 250, 0, kPut, -70, 0},
    {251, 270, 0, kMove, 100, 0},
    {271, 290, 0, kMove, -100, 0},
    {291, 310, 0, kMove, -100, 0},
    {311, 330, 0, kMove, 100, 0},
};

// No fly-by; the boss starts put at y -480 and descends to about -22 by 75. The loop restarts at
// 80, inside the hold from 75 to 90, so the bob and the sways from 91 on repeat. At exactly 75
// both windows run and the later put wins.
constexpr BossWindow kBoss3Windows[] = {
    {0, 30, 1, kPut, -40, -480},
    {31, 75, 0, kMove, 0, 104},
    {75, 90, 0, kPut, -40, 0},
    {91, 115, 0, kMove, 0, 60},
    {116, 140, 0, kMove, 0, -60},
    {141, 162, 0, kPut, -40, 0},
    {162, 171, 0, kMove, 80, 0},
    {172, 190, 0, kMove, -80, 0},
    {191, 200, 0, kMove, 80, 0},
    {201, 210, 0, kMove, 100, 50},
    {211, 220, 0, kMove, -100, -50},
    {221, 230, 0, kMove, -100, 50},
    {231, 240, 0, kMove, 100, -50},
    {240, 250, 0, kPut, -40, 0},
    {250, 260, 0, kMove, 150, 0},
    {261, 280, 0, kMove, -150, 0},
    {281, 290, 0, kMove, 150, 0},
    {291, 300, 0, kMove, 200, 100},
    {301, 310, 0, kMove, -200, -100},
    {311, 320, 0, kMove, -200, 100},
    {321, 330, 0, kMove, 200, -100},
};

// Gives an array's length at compile time, so each script's window count follows its table.
template <int N>
constexpr int Count(const BossWindow (&)[N]) {
    return N;
}

// Each entry: boss, fly-by, its picture and size, windows and their count, then the clock value
// that loops and the value it restarts at. Stage 1 loops at 160 back to 138, both inside the hold
// from 135 to 162.
const BossScript kBossScripts[] = {
    {&g_Stage1Boss, &g_Stage1FlyBy, &g_ImgBOS111, 480, 480, kBoss1Windows, Count(kBoss1Windows), 160, 138},
    {&g_Stage2Boss, &g_Stage2FlyBy, &g_ImgBOSS71, 500, 400, kBoss2Windows, Count(kBoss2Windows), 331, 145},
    {&g_Stage3Boss, nullptr, nullptr, 0, 0, kBoss3Windows, Count(kBoss3Windows), 331, 80},
};

// Zero speed keeps a parked fly-by still on later rise frames, where y -= speed * dt.
void ParkFlyBy(BossFlyBy& f) {
    f.x = ParkPosition.x;
    f.y = ParkPosition.y;
    f.speed = 0.0f;
}

// The clock is advanced first, then every window that contains it runs in table order, so where
// bounds meet both windows run. The lower bound is exclusive when the flag is set and the upper
// bound is inclusive. The loop test comes last, so a frame that reaches loopAt still runs its
// windows at the clock before the reset.
void RunBossScript(const BossScript& script) {
    BossRecord& boss = *script.boss;
    const float dt = g_FrameSeconds;
    const float L = static_cast<float>(g_Profile.left);
    boss.clock += 10.0f * dt;
    const float c = boss.clock;
    for (int i = 0; i < script.windowCount; ++i) {
        const BossWindow& w = script.windows[i];
        if (!(w.loExclusive ? c > w.lo : c >= w.lo) || c > w.hi) continue;
        switch (w.action) {
            case kPut:
                boss.x = L + w.a;
                boss.y = w.b;
                break;
            case kMove:
                boss.x += w.a * dt;
                boss.y += w.b * dt;
                break;
            // The enter window puts the fly-by back at the bottom edge on every frame it covers,
            // and rising starts in the next window. With a height of 480 and stage 1's speed of
            // 400, it takes 960 / 400 = 2.4 units of g_FrameSeconds, 24 clock units, to pass -480
            // and be parked.
            case kFlyByEnter:
            case kFlyByRise: {
                // Drawn where it stood before this frame's update, one frame behind.
                BossFlyBy& f = *script.flyBy;
                Blit(static_cast<int>(f.x), static_cast<int>(f.y), *script.flyByPicture, 0, 0, script.flyByWidth,
                     script.flyByHeight);
                f.x = L + w.a;
                if (w.action == kFlyByEnter) {
                    f.y = static_cast<float>(g_Profile.height);
                    f.speed = w.b;
                } else {
                    f.y -= f.speed * dt;
                    if (f.y < -480.0f) ParkFlyBy(f);
                }
                break;
            }
        }
    }
    if (boss.clock >= script.loopAt) boss.clock = script.restart;
}

// Everything a boss's draw and defeat sequence differ in.
struct BossLook {
    BossRecord* boss;
    int* fallFrame;
    // Pointers to the picture handles, so each draw reads their current values.
    const int* pictures[4];  // by hit points: above 500, above 300, above 150, above -100
    int width, height;
    int damagePictures;  // 0: the first picture always, also when overkilled
    int clearsHitFlag;   // only the stage 1 draw takes the hit flag
    // The first pair's x offsets and y offset, the second pair's x offsets, its step per frame and
    // its y offset; the first pair's step is fixed at 28.
    int fallA1, fallA2, fallB1, fallA3, fallA4, fallStep2, fallB2;
    // The defeat sequence.
    ExplosionBurst* bigBursts;
    ExplosionBurst* smallBursts;
    int spreadX, bigSpreadY, smallSpreadY;
    int transitionSteps;
    int nextState;
    int stopsMusic;
};

// Indexed like kBossScripts. Stage 1 shows one picture throughout, and only stage 3 stops the
// music.
const BossLook kBossLooks[] = {
    {&g_Stage1Boss, &g_Stage1FallFrame, {&g_ImgBOSS11, &g_ImgBOSS11, &g_ImgBOSS11, &g_ImgBOSS11}, 440, 360, 0, 1,
     140, 220, 50, 60, 300, 28, 100, g_BossDamageBursts, g_Stage1SmallBursts, 440, 360, 360, 30, 3, 0},
    {&g_Stage2Boss, &g_Stage2FallFrame, {&g_ImgBOSS71, &g_ImgBOSS71_1, &g_ImgBOSS71_2, &g_ImgBOSS71_3}, 500, 400,
     1, 0, 150, 270, 70, 90, 330, 28, 0, g_Stage2BigBursts, g_Stage2SmallBursts, 500, 350, 350, 60, 6, 0},
    {&g_Stage3Boss, &g_Stage3FallFrame, {&g_ImgBOSS41, &g_ImgBOSS41_1, &g_ImgBOSS41_2, &g_ImgBOSS41_3}, 440, 380,
     1, 0, 140, 220, 70, 60, 300, 19, 150, g_Stage3BigBursts, g_Stage3SmallBursts, 440, 320, 310, 60, 4, 1},
};

constexpr int kBigBurstSize = 160;
constexpr int kSmallBurstSize = 60;
constexpr int kFallSize = 80;

// Cells sit side by side in one row, and Blit takes source right and bottom edges: frame 2 of a
// 160 px strip is source x 320 to 480.
void BlitCell(float x, float y, int picture, int frame, int size) {
    Blit(static_cast<int>(x), static_cast<int>(y), picture, frame * size, 0, frame * size + size, size);
}

bool InDamageBand(float hp) {
    return (hp > 470.0f && hp <= 530.0f) || (hp > 270.0f && hp <= 330.0f) || (hp > 120.0f && hp <= 180.0f);
}

// The picture for the hit points, or -1 when the boss is no longer drawn.
int BossPicture(const BossLook& look, float hp) {
    // Hit points above 1000, or at -100 and below, match no band and hide a boss with damage
    // pictures; stage 1 starts at 1020 and is still drawn because its flag is 0.
    if (!look.damagePictures) return *look.pictures[0];
    if (hp > 500.0f && hp <= 1000.0f) return *look.pictures[0];
    if (hp > 300.0f && hp <= 500.0f) return *look.pictures[1];
    if (hp > 150.0f && hp <= 300.0f) return *look.pictures[2];
    if (hp > -100.0f && hp <= 150.0f) return *look.pictures[3];
    return -1;
}

void RunDefeatSequence(const BossLook& look) {
    BossRecord& boss = *look.boss;
    // Nothing happens while the boss has hit points left; from 0 down it runs on every draw until
    // the timer passes 70.
    if (boss.hitPoints > 0.0f) return;
    for (int i = 0; i < kBigBurstCount; ++i) {
        ExplosionBurst& b = look.bigBursts[i];
        BlitCell(b.x, b.y, g_ImgBBAK1B, b.frame, kBigBurstSize);
        b.frame = b.frame >= 3 ? 0 : b.frame + 1;
        // With stage 2's spread of 500, x falls between boss.x - 100 and boss.x + 399.
        b.x = boss.x + static_cast<float>(Rand() % look.spreadX) - 100.0f;
        b.y = boss.y + static_cast<float>(Rand() % look.bigSpreadY);
    }
    for (int i = 0; i < kSmallBurstCount; ++i) {
        ExplosionBurst& b = look.smallBursts[i];
        BlitCell(b.x, b.y, g_ImgZBAK1B, b.frame, kSmallBurstSize);
        b.frame = b.frame >= 9 ? 0 : b.frame + 1;
        b.x = boss.x + static_cast<float>(Rand() % look.spreadX) - 40.0f;
        b.y = boss.y + static_cast<float>(Rand() % look.smallSpreadY);
    }
    PlaySoundObject(g_SndBOM, -1);
    boss.defeatTimer += 10.0f * g_FrameSeconds;
    // The stage music ends about five seconds in, with a stop on every call in the window.
    if (look.stopsMusic && boss.defeatTimer > 50.0f && boss.defeatTimer < 60.0f) StopMidi();
    // ResetStage and ResetObjectPools run before the uncover transition starts and the state
    // changes to the look's next state.
    if (boss.defeatTimer > 70.0f) {
        ResetStage();
        ResetObjectPools();
        StartUncoverTransition(look.transitionSteps);
        ChangeGameState(look.nextState);
    }
}

void DrawBoss(const BossLook& look) {
    BossRecord& boss = *look.boss;
    const float hp = boss.hitPoints;
    // Damage bursts, drawn where they were put last frame, behind the boss.
    if (InDamageBand(hp)) {
        // Every boss uses the shared bursts and the same 440 by 360 spread, with one sound per
        // burst each frame.
        for (ExplosionBurst& b : g_BossDamageBursts) {
            BlitCell(b.x, b.y, g_ImgBBAK1B, b.frame, kBigBurstSize);
            b.frame = b.frame >= 3 ? 0 : b.frame + 1;
            b.x = boss.x + static_cast<float>(Rand() % 440) - 100.0f;
            b.y = boss.y + static_cast<float>(Rand() % 360) - 100.0f;
            PlaySoundObject(g_SndBOM, -1);
        }
    }
    const int x = static_cast<int>(boss.x);
    const int y = static_cast<int>(boss.y);
    const int picture = BossPicture(look, hp);
    if (picture >= 0) Blit(x, y, picture, 0, 0, look.width, look.height);
    // Only stage 1's look takes the flag; for the other records this draw leaves a set hit flag as
    // it is.
    if (look.clearsHitFlag && boss.hitFlag > 0) {
        boss.hitFlag = 0;
        boss.flashShown = 1;
    }
    // Falling explosions near death.
    int& k = *look.fallFrame;
    // With stage 1's values, the first pair falls from y + 50 to y + 302 over frames 0 to 9, using
    // source cell k of the 80 px strip.
    if (hp > 0.0f && hp <= 90.0f) {
        const int fy = y + 28 * k + look.fallB1;
        Blit(x + look.fallA1, fy, g_ImgZBAK3B, k * kFallSize, 0, k * kFallSize + kFallSize, kFallSize);
        Blit(x + look.fallA2, fy, g_ImgZBAK3B, k * kFallSize, 0, k * kFallSize + kFallSize, kFallSize);
    }
    if (hp > 0.0f && hp <= 70.0f) {
        const int fy = y + look.fallStep2 * k + look.fallB2;
        Blit(x + look.fallA3, fy, g_ImgZBAK3B, k * kFallSize, 0, k * kFallSize + kFallSize, kFallSize);
        Blit(x + look.fallA4, fy, g_ImgZBAK3B, k * kFallSize, 0, k * kFallSize + kFallSize, kFallSize);
    }
    k = k >= 9 ? 0 : k + 1;
}

void ParkBursts(ExplosionBurst* bursts, int count) {
    for (int i = 0; i < count; ++i) bursts[i] = {0, ParkPosition.x, ParkPosition.y};
}

}  // namespace

void ResetBossSide() {
    // Paired by index with records: stage 1 gets 1020 and spare A 1500; stage 3, spare B and stage
    // 2 get 1000.
    const float startHitPoints[] = {1020.0f, 1500.0f, 1000.0f, 1000.0f, 1000.0f};
    BossRecord* records[] = {&g_Stage1Boss, &g_SpareBossA, &g_Stage3Boss, &g_SpareBossB, &g_Stage2Boss};
    for (int i = 0; i < 5; ++i) {
        records[i]->x = ParkPosition.x;
        records[i]->y = ParkPosition.y;
        records[i]->clock = 0.0f;
        records[i]->defeatTimer = 0.0f;
        records[i]->guard = 0;
        records[i]->hitPoints = startHitPoints[i];
    }
    // Only the stage 1 draw acts on a hit flag, so only its flags are cleared.
    g_Stage1Boss.flashShown = 0;
    g_Stage1Boss.hitFlag = 0;
    ParkFlyBy(g_Stage1FlyBy);
    ParkFlyBy(g_Stage2FlyBy);
    g_Stage1AttackFrame = 0;
    g_Stage2AttackFrame = 0;
    g_Stage3AttackFrame = 0;
    g_Stage1FallFrame = 0;
    g_Stage2FallFrame = 0;
    g_Stage3FallFrame = 0;
    ParkBursts(g_BossDamageBursts, kBigBurstCount);
    ParkBursts(g_Stage1SmallBursts, kSmallBurstCount);
    ParkBursts(g_Stage2BigBursts, kBigBurstCount);
    ParkBursts(g_Stage2SmallBursts, kSmallBurstCount);
    ParkBursts(g_Stage3BigBursts, kBigBurstCount);
    ParkBursts(g_Stage3SmallBursts, kSmallBurstCount);
}

void MoveBoss1() {
    TraceCall("MoveBoss1");
    RunBossScript(kBossScripts[0]);
}
// The defeat sequence runs after the boss is drawn, so its bursts cover the boss.
void DrawBoss1() {
    TraceCall("DrawBoss1");
    DrawBoss(kBossLooks[0]);
    BossDefeatSequence1();
}
void BossDefeatSequence1() {
    TraceCall("BossDefeatSequence1");
    RunDefeatSequence(kBossLooks[0]);
}
void MoveBoss2() {
    TraceCall("MoveBoss2");
    RunBossScript(kBossScripts[1]);
}
void DrawBoss2() {
    TraceCall("DrawBoss2");
    DrawBoss(kBossLooks[1]);
    BossDefeatSequence2();
}
void BossDefeatSequence2() {
    TraceCall("BossDefeatSequence2");
    RunDefeatSequence(kBossLooks[1]);
}
void MoveBoss3() {
    TraceCall("MoveBoss3");
    RunBossScript(kBossScripts[2]);
}
void DrawBoss3() {
    TraceCall("DrawBoss3");
    DrawBoss(kBossLooks[2]);
    BossDefeatSequence3();
}
void BossDefeatSequence3() {
    TraceCall("BossDefeatSequence3");
    RunDefeatSequence(kBossLooks[2]);
}
