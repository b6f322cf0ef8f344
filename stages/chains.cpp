/*
 * Runs the six curving-chain pools of the stage 2 and 3 bosses from one table. A caller names a
 * pool by its BossPool id; the launcher fires every free record of that row from a point on its
 * boss, the mover flies, bends and drifts them and tests them against the ship, and the draw shows
 * records 0 to 5 with the body picture and record 6 with the head. Every step reads only that
 * table row and its record array.
 */
#include "stages/chains.h"

#include <cmath>
#include <cstdlib>

#include "game/assets.h"
#include "stages/call_trace.h"

ChainBullet g_Stage3ChainCentreL[kChainLength];
ChainBullet g_Stage3ChainCentreR[kChainLength];
ChainBullet g_Stage3ChainL[kChainLength];
ChainBullet g_Stage3ChainR[kChainLength];
ChainBullet g_Stage2ChainL[kChainLength];
ChainBullet g_Stage2ChainR[kChainLength];

namespace {

using enum ChainSide;

constexpr float kChainLeftStart = -0.62831855f;  // -pi/5
constexpr float kChainRightStart = 0.62831855f;  // +pi/5
constexpr float kTurn140 = 0.022439947f;         // pi/140
constexpr float kTurn160 = 0.019634955f;         // pi/160

// One row per pool; stage 3's outer left chain, for example, launches from boss x + 205 - 40 =
// boss x + 165 and boss y + 20.
const CurvingChainPool kCurvingChainPools[] = {
    {BossPool::SpawnStage3ChainCentreL, g_Stage3ChainCentreL, &g_Stage3Boss, Left, kChainLeftStart, kTurn140,
     {205, 0}, 30, &g_ImgVAL3017A, &g_ImgVAL3015A},
    {BossPool::SpawnStage3ChainCentreR, g_Stage3ChainCentreR, &g_Stage3Boss, Right, kChainRightStart, kTurn140,
     {205, 0}, 30, &g_ImgVAL3018A, &g_ImgVAL3016A},
    {BossPool::SpawnStage3ChainL, g_Stage3ChainL, &g_Stage3Boss, Left, kChainLeftStart, kTurn160,
     {205, -40}, 20, &g_ImgVAL3017A, &g_ImgVAL3015A},
    {BossPool::SpawnStage3ChainR, g_Stage3ChainR, &g_Stage3Boss, Right, kChainRightStart, kTurn160,
     {205, 40}, 20, &g_ImgVAL3018A, &g_ImgVAL3016A},
    {BossPool::SpawnStage2ChainL, g_Stage2ChainL, &g_Stage2Boss, Left, kChainLeftStart, kTurn140,
     {235, -50}, 30, &g_ImgVAL3017A, &g_ImgVAL3015A},
    {BossPool::SpawnStage2ChainR, g_Stage2ChainR, &g_Stage2Boss, Right, kChainRightStart, kTurn140,
     {235, 50}, 30, &g_ImgVAL3018A, &g_ImgVAL3016A},
};

// Speed and drift of record k: the trailing record is the slowest, the head the fastest.
constexpr float kChainSpeeds[kChainLength] = {163, 171, 178, 184, 188, 191, 193};
// Drift acts on y the same way for both sides: record 0 (16) climbs 16 px/s while the head (-26)
// sinks 26 px/s, so the chain fans out as it flies.
constexpr float kChainDrifts[kChainLength] = {16, 9, 2, -5, -12, -19, -26};

constexpr HitBox kChainBox{0.0f, 30.0f, 10.0f, 30.0f};
constexpr float kChainSize = 30.0f;

void RetireChainRecord(const CurvingChainPool& p, ChainBullet& r) {
    // Left where it is: chain records are not parked.
    r.active = 0;
    r.bendTimer = 0.0f;
    r.angle = p.startAngle;
    r.driftX = 0.0f;
    r.driftY = 0.0f;
}

}  // namespace

const CurvingChainPool* FindCurvingChainPool(BossPool pool) {
    for (const CurvingChainPool& p : kCurvingChainPools)
        if (p.pool == pool) return &p;
    return nullptr;
}

// All records start at one point with one angle; only their speeds differ, 163 px/s for record 0
// up to 193 for the head, which strings them out. A record still in flight is skipped, so firing
// again early relaunches only free ones.
void LaunchCurvingChain(const CurvingChainPool& p) {
    const float x = p.boss->x + p.launchX[0] + p.launchX[1];
    const float y = p.boss->y + p.launchY;
    for (int k = 0; k < kChainLength; ++k) {
        ChainBullet& r = p.records[k];
        if (r.active) continue;
        r.active = 1;
        r.bendTimer = 0.0f;
        r.angle = p.startAngle;
        r.driftX = 0.0f;
        r.driftY = 0.0f;
        r.x = x;
        r.y = y;
        r.speed = kChainSpeeds[k];
    }
}

void MoveCurvingChain(const CurvingChainPool& p) {
    const float dt = g_FrameSeconds;
    const float right = static_cast<float>(g_Profile.width);
    const float bottom = static_cast<float>(g_Profile.height);
    int testing = g_PlayerAlive;
    // Record 0 moves in the k = 0 pass, so every later off-screen test sees its position for this
    // frame.
    const ChainBullet& tail = p.records[0];
    for (int k = 0; k < kChainLength; ++k) {
        ChainBullet& r = p.records[k];
        if (r.active) {
            const float a = r.angle;
            const float s = static_cast<float>(std::sin(static_cast<double>(a)));
            const float c = static_cast<float>(std::cos(static_cast<double>(a)));
            // From the start angle -pi/5, sin is negative, so a left chain's y grows (down) and x
            // shrinks (left).
            if (p.side == Left) {
                r.y = r.y - s * r.speed * dt;
                r.x = r.x - c * r.speed * dt;
            } else {
                r.y = r.y + s * r.speed * dt;
                r.x = r.x + c * r.speed * dt;
            }
            // At 60 frames per second the timer passes 17 after about 51 frames, so that is how
            // long the chain turns; pinning it at 18 stops the bend for good.
            r.bendTimer = r.bendTimer + 20.0f * dt;
            // A fixed step per frame, so a lower frame rate bends the chain less.
            if (r.bendTimer >= 0.0f && r.bendTimer <= 17.0f) r.angle = p.side == Left ? a - p.turn : a + p.turn;
            if (r.bendTimer >= 17.0f) r.bendTimer = 18.0f;
            // The drift stored last frame: none on the first frame of flight.
            r.y = r.y - r.driftY * dt;
            r.x = p.side == Left ? r.x - r.driftX * dt : r.x + r.driftX * dt;
            r.driftX = kChainDrifts[k];
            r.driftY = kChainDrifts[k];
        }
        // The trailing record decides for the whole chain.
        if (tail.x + kChainSize < 0.0f || tail.x > right || tail.y + kChainSize < 0.0f || tail.y > bottom)
            RetireChainRecord(p, r);
        // Retired records stay where they stopped, undrawn: they must not hit either.
        if (r.active) TestShipHit(&testing, r.x, r.y, kChainBox);
    }
}

void DrawCurvingChain(const CurvingChainPool& p) {
    const SpriteStrip body{p.bodyImage, 30, 30, DrawVariant::ActiveOnly, 0, 0, 0};
    const SpriteStrip head{p.headImage, 30, 30, DrawVariant::ActiveOnly, 0, 0, 0};
    DrawSpritePool(p.records, kChainLength - 1, body);
    DrawSpritePool(p.records + kChainLength - 1, 1, head);
}

// The trace entry comes before the lookup, so an id of another family is traced but launches
// nothing.
void RunChainLauncher(BossPool pool) {
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const CurvingChainPool* p = FindCurvingChainPool(pool)) LaunchCurvingChain(*p);
}

void MoveAndDrawChainPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    if (const CurvingChainPool* p = FindCurvingChainPool(pool)) {
        MoveCurvingChain(*p);
        DrawCurvingChain(*p);
    }
}

// Each record of all six pools goes through ResetShotRecord; angle, bend and drift are set again
// at every launch.
void ResetChainPools() {
    for (const CurvingChainPool& p : kCurvingChainPools) {
        for (int k = 0; k < kChainLength; ++k) ResetShotRecord(p.records[k]);
    }
}
