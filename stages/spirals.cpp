#include "stages/spirals.h"

#include <cstdlib>

#include "game/assets.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"
#include "stages/fans.h"

FanBullet g_SpiralArmBullets[kSpiralArmCount][kSpiralArmRecords];
int g_SpiralArmCounters[kSpiralArmCount];

namespace {

constexpr double kTenDegrees = 0.17453292519943295;

// An A arm's record k flies along (-cos 10k, sin 10k), a B arm's along (cos 10k, sin 10k): the two
// arms of a muzzle are mirror images about its vertical line.
constexpr SpiralArm kArms[kSpiralArmCount] = {
    {BossPool::RunStage1SpiralCentreA, 0.0f, -kTenDegrees, 1},
    {BossPool::RunStage1SpiralCentreB, 0.0f, kTenDegrees, 0},
    {BossPool::RunStage1SpiralLeftA, -90.0f, -kTenDegrees, 1},
    {BossPool::RunStage1SpiralRightB, 90.0f, kTenDegrees, 0},
    {BossPool::RunStage1SpiralLeftB, -90.0f, kTenDegrees, 0},
    {BossPool::RunStage1SpiralRightA, 90.0f, -kTenDegrees, 1},
};

constexpr float kSpeed = 110.0f;
constexpr float kMargin = 20.0f;
constexpr HitBox kHitBox{10.0f, 30.0f, 20.0f, 30.0f};
constexpr SpriteStrip kStrip{&g_ImgVAL20241, 20, 20, DrawVariant::Animated, 24, 0, 0};

constexpr int kFiringRecords = 35;
constexpr int kCycleEnd = 360;    // a counter that reaches this goes back to ...
constexpr int kCycleStart = 10;   // ... the counter of record 0's shot

int RowOf(const SpiralArm& arm) { return static_cast<int>(&arm - kArms); }

}  // namespace

const SpiralArm* FindSpiralArm(BossPool pool) {
    for (const SpiralArm& arm : kArms)
        if (arm.pool == pool) return &arm;
    return nullptr;
}

std::span<FanBullet> SpiralArmRecords(const SpiralArm& arm) { return g_SpiralArmBullets[RowOf(arm)]; }

int& SpiralArmCounter(const SpiralArm& arm) { return g_SpiralArmCounters[RowOf(arm)]; }

void StepSpiralArm(const SpiralArm& arm) {
    int& counter = SpiralArmCounter(arm);
    counter = counter + 1;
    if (counter >= kCycleEnd) counter = kCycleStart;
    if (counter % 10 == 0) {
        const int k = counter / 10 - 1;
        if (k >= 0 && k < kFiringRecords) LaunchSpiralShot(arm, k, k);
    }
}

void LaunchSpiralShot(const SpiralArm& arm, int index, int turns) {
    if (index < 0 || index >= kSpiralArmRecords) return;
    FanBullet& r = SpiralArmRecords(arm)[index];
    if (r.active) return;  // the old shot flies on; this turn of the cycle is skipped
    r.active = 1;
    r.speed = kSpeed;
    r.x = g_Stage1Boss.x + 210.0f + arm.side;
    r.y = g_Stage1Boss.y + 130.0f;
    r.angle = static_cast<float>(turns * arm.step);
}

void MoveSpiralArm(const SpiralArm& arm) {
    if (arm.reversed)
        MoveFanBulletsReversed(SpiralArmRecords(arm), kMargin, kHitBox);
    else
        MoveFanBullets(SpiralArmRecords(arm), kMargin, kHitBox);
}

void DrawSpiralArm(const SpiralArm& arm) { DrawSpritePool(g_SpiralArmBullets[RowOf(arm)], kSpiralArmRecords, kStrip); }

void RunSpiralArm(BossPool pool) {
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const SpiralArm* arm = FindSpiralArm(pool)) StepSpiralArm(*arm);
}

void MoveAndDrawSpiralPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    const SpiralArm* arm = FindSpiralArm(pool);
    if (!arm) return;
    MoveSpiralArm(*arm);
    DrawSpiralArm(*arm);
}

// Arm by arm, one Rand() per record; then every arm starts its cycle again.
void ResetSpiralPools() {
    for (const SpiralArm& arm : kArms) ResetFanBullets(SpiralArmRecords(arm));
    for (int& counter : g_SpiralArmCounters) counter = 0;
}
