/*
 * Runs the nine drop pools of the stage 2 boss from one table. A launcher puts every free record
 * of a group at one point offset from the boss; the mover drops each record at the pool's fall
 * speed, spreads the outer records sideways and tests them against the ship, parking a record once
 * it passes the bottom edge or enemy shots are cleared. Pools are looked up by BossPool id, and
 * each pool's records live in an array of their own.
 */
#include "stages/drops.h"

#include <cstdlib>

#include "game/assets.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"

GroupBullet g_Stage2Drop2C[2];
GroupBullet g_Stage2Drop2L[2];
GroupBullet g_Stage2Drop2R[2];
GroupBullet g_Stage2Drop3C[3];
GroupBullet g_Stage2Drop3L50[3];
GroupBullet g_Stage2Drop3R50[3];
GroupBullet g_Stage2Drop3L80[3];
GroupBullet g_Stage2Drop3R80[3];
GroupBullet g_Stage2Drop4C[4];

namespace {

// clang-format off
const BossDropPool kBossDropPools[] = {
    // pool, records, count, launch x terms, launch y terms, fall, drift steps
    {BossPool::SpawnStage2Drop2C, g_Stage2Drop2C, 2, {242, 0, 0}, {200, 0, 0}, 140, {15, 0}},
    {BossPool::SpawnStage2Drop2L, g_Stage2Drop2L, 2, {242, -30, 0}, {200, -90, 0}, 140, {15, 0}},
    {BossPool::SpawnStage2Drop2R, g_Stage2Drop2R, 2, {242, 30, 0}, {200, -90, 0}, 140, {15, 0}},
    {BossPool::SpawnStage2Drop3C, g_Stage2Drop3C, 3, {242, 0, 0}, {200, 0, 0}, 120, {13, 0}},
    {BossPool::SpawnStage2Drop3L50, g_Stage2Drop3L50, 3, {242, -50, 0}, {200, -50, 0}, 120, {13, 0}},
    {BossPool::SpawnStage2Drop3R50, g_Stage2Drop3R50, 3, {242, 50, 0}, {200, -50, 0}, 120, {13, 0}},
    {BossPool::SpawnStage2Drop3L80, g_Stage2Drop3L80, 3, {242, -50, -30}, {200, -50, -40}, 120, {13, 0}},
    {BossPool::SpawnStage2Drop3R80, g_Stage2Drop3R80, 3, {242, 50, 30}, {200, -50, -40}, 120, {13, 0}},
    {BossPool::SpawnStage2Drop4C, g_Stage2Drop4C, 4, {242, 0, 0}, {200, 0, 0}, 110, {7, 20}},
};
// clang-format on

constexpr HitBox kDropBox{14.0f, 30.0f, 24.0f, 30.0f};
constexpr SpriteStrip kDropStrip{&g_ImgVAL1, 16, 16, DrawVariant::Animated, 16, 0, 0};

// One drift step: the outer records move apart, in flight or parked.
void DriftStep(const BossDropPool& p, float dt) {
    // Called once per record on each mover pass: with drift 15 the outer records of a 2-record
    // pool move 30 px/s each way, a 3-record pool's 39 px/s, and the 4-record pool's 28 and 80
    // px/s.
    GroupBullet* r = p.records;
    // A count other than 2, 3 or 4 moves no record.
    switch (p.count) {
        case 2:
            r[0].x = r[0].x - p.drift[0] * dt;
            r[1].x = r[1].x + p.drift[0] * dt;
            break;
        case 3:  // the middle record falls straight
            r[0].x = r[0].x - p.drift[0] * dt;
            r[2].x = r[2].x + p.drift[0] * dt;
            break;
        case 4:
            r[0].x = r[0].x - p.drift[0] * dt;
            r[1].x = r[1].x + p.drift[0] * dt;
            r[2].x = r[2].x - p.drift[1] * dt;
            r[3].x = r[3].x + p.drift[1] * dt;
            break;
    }
}

}  // namespace

const BossDropPool* FindBossDropPool(BossPool pool) {
    for (const BossDropPool& p : kBossDropPools)
        if (p.pool == pool) return &p;
    return nullptr;
}

// The launch point uses g_Stage2Boss directly; the L80 pool, for example, fires from boss x + 242
// - 50 - 30 = x + 162 and boss y + 200 - 50 - 40 = y + 110.
void LaunchBossDrop(const BossDropPool& p) {
    const float x = g_Stage2Boss.x + p.launchX[0] + p.launchX[1] + p.launchX[2];
    const float y = g_Stage2Boss.y + p.launchY[0] + p.launchY[1] + p.launchY[2];
    for (int k = 0; k < p.count; ++k) {
        GroupBullet& r = p.records[k];
        if (r.active) continue;
        r.active = 1;
        r.x = x;
        r.y = y;
    }
}

void MoveBossDrops(const BossDropPool& p) {
    const float dt = g_FrameSeconds;
    const float bottom = static_cast<float>(g_Profile.height);
    int testing = g_PlayerAlive;
    for (int i = 0; i < p.count; ++i) {
        // A drift step on every pass, so the outer records spread at count x step px/s.
        DriftStep(p, dt);
        GroupBullet& r = p.records[i];
        if (!r.active) continue;
        // vy is rewritten from the row on every frame; the position step reads p.fall itself.
        r.vy = p.fall;
        r.y = r.y + p.fall * dt;
        // The continue skips the hit test, so a record parked here is not tested this frame.
        if (r.y > bottom || g_ClearEnemyShots == 1) {
            ParkRecord(r);
            continue;
        }
        TestShipHit(&testing, r.x, r.y, kDropBox);
    }
}

void DrawBossDrops(const BossDropPool& p) { DrawSpritePool(p.records, p.count, kDropStrip); }

// The trace entry comes before the lookup, so an id of another family is traced but launches
// nothing.
void RunDropLauncher(BossPool pool) {
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const BossDropPool* p = FindBossDropPool(pool)) LaunchBossDrop(*p);
}

void MoveAndDrawDropPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    if (const BossDropPool* p = FindBossDropPool(pool)) {
        MoveBossDrops(*p);
        DrawBossDrops(*p);
    }
}

// Every record of the nine pools, in table order, through ResetShotRecord.
void ResetDropPools() {
    for (const BossDropPool& p : kBossDropPools) {
        for (int k = 0; k < p.count; ++k) ResetShotRecord(p.records[k]);
    }
}
