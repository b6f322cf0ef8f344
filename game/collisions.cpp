#include "game/collisions.h"

#include <cmath>

#include "engine/profile.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/score.h"
#include "game/weapons.h"
#include "stages/boss_sparks.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"

void MarkEnemyHit(int i) { g_Enemies[i].hit = 1; }
void MarkLargeEnemyDestroyed(int i) { g_LargeEnemies[i].destroyed = 1; }
void MarkStage1BossHit() { g_Stage1Boss.hitFlag = 1; }
void MarkSpareBossAHit() { g_SpareBossA.hitFlag = 1; }
void MarkStage3BossHit() { g_Stage3Boss.hitFlag = 1; }
void MarkSpareBossBHit() { g_SpareBossB.hitFlag = 1; }
void MarkStage2BossHit() { g_Stage2Boss.hitFlag = 1; }

void CollectPowerUpItem() {
    g_PowerUpItem.collected = 1;
    PlaySoundObject(g_SndBOM, -1);
}

void BeginEnemyCoinBurst(int i) {
    g_EnemyCoins[i].burst = 1;
    g_EnemyCoins[i].taken = 1;
    PlaySoundObject(g_SndBOM, -1);
}

namespace {

// What reaches a target: boxes, points, damage and what becomes of it all follow from the kind.
enum class HitterKind { kShot, kTwinShot, kMissile, kRingElement };

enum class BossId { kStage1, kSpareA, kStage3, kSpareB, kStage2 };

struct BossTarget {
    BossId id;
    BossRecord* record;
    int shotLeft, shotRight;        // x range for shots and ring elements
    int missileLeft, missileRight;  // missiles reach further right
    int shotPoints, twinPoints;     // missiles score as twin shots, ring elements as shots
};

// In the order the pass tests them.
const BossTarget kBossTargets[] = {
    {BossId::kStage1, &g_Stage1Boss, 80, 300, 80, 340, 100, 50},
    {BossId::kSpareA, &g_SpareBossA, 80, 320, 80, 360, 100, 50},
    {BossId::kStage3, &g_Stage3Boss, 80, 300, 80, 340, 100, 50},
    {BossId::kSpareB, &g_SpareBossB, 50, 270, 50, 310, 100, 50},
    {BossId::kStage2, &g_Stage2Boss, 50, 390, 50, 430, 250, 60},
};

void MarkBossHit(BossId id) {
    switch (id) {
        case BossId::kStage1: MarkStage1BossHit(); break;
        case BossId::kSpareA: MarkSpareBossAHit(); break;
        case BossId::kStage3: MarkStage3BossHit(); break;
        case BossId::kSpareB: MarkSpareBossBHit(); break;
        case BossId::kStage2: MarkStage2BossHit(); break;
    }
}

void EmitBossSparks(BossId id) {
    switch (id) {
        case BossId::kStage1: EmitStage1BossSparks(); break;
        case BossId::kSpareA: EmitSpareBossASparks(); break;
        case BossId::kStage3: EmitStage3BossSparks(); break;
        case BossId::kSpareB: EmitSpareBossBSparks(); break;
        case BossId::kStage2: EmitStage2BossSparks(); break;
    }
}

// Bounds inclusive, relative to the target's position.
bool InBox(int dx, int dy, int left, int right, int top, int bottom) {
    return dx >= left && dx <= right && dy >= top && dy <= bottom;
}

// Tests one shot against the small enemies, the large enemies and the bosses, in that order.
// Only a boss stops a shot or a ring element; a missile flies on through everything.
void TestTargets(int& x, int& y, int& active, HitterKind kind) {
    const float dt = g_FrameSeconds;

    for (int i = 0; i < kEnemySlots; ++i) {
        const EnemyRecord& e = g_Enemies[i];
        const int tx = static_cast<int>(e.x);
        const int ty = static_cast<int>(e.y);
        if (e.skip == 0 && ty >= 10 && InBox(x - tx, y - ty, -40, 50, -60, 50)) {
            MarkEnemyHit(i);
            AddScore(100);
        }
    }

    for (int i = 0; i < kLargeEnemyCount; ++i) {
        LargeEnemyRecord& e = g_LargeEnemies[i];
        const int tx = static_cast<int>(e.x);
        const int ty = static_cast<int>(e.y);
        if (e.skip != 0 || ty < 10) continue;
        const bool hit = kind == HitterKind::kRingElement ? InBox(x - tx, y - ty, -40, 50, -60, 50)
                                                          : InBox(x - tx, y - ty, -60, 60, -80, 50);
        if (!hit) continue;
        AddScore(100);
        e.hitPoints -= 100.0f * dt;
        if (e.hitPoints <= 0.0f) MarkLargeEnemyDestroyed(i);
    }

    for (const BossTarget& b : kBossTargets) {
        BossRecord& boss = *b.record;
        const int tx = static_cast<int>(boss.x);
        const int ty = static_cast<int>(boss.y);
        if (boss.guard != 0 || ty < 0) continue;
        const bool missile = kind == HitterKind::kMissile;
        const int left = missile ? b.missileLeft : b.shotLeft;
        const int right = missile ? b.missileRight : b.shotRight;
        if (!InBox(x - tx, y - ty, left, right, 10, 200)) continue;
        if (missile) {
            EmitBossSparks(b.id);
            MarkBossHit(b.id);
            AddScore(b.twinPoints);
            boss.hitPoints -= 3.0f * dt;
            continue;
        }
        MarkBossHit(b.id);
        AddScore(kind == HitterKind::kTwinShot ? b.twinPoints : b.shotPoints);
        boss.hitPoints -= 100.0f * dt;
        active = 0;
        if (kind == HitterKind::kRingElement) {
            x = -500;
            y = 500;
        } else {
            x = 5000;
            y = 5000;
        }
        return;
    }
}

// Direction of a lane's steps: each is -1, 0 or +1 times the record's step.
struct LaneMotion {
    int dirX, dirY;
};

// Six-way lane 0 flies up, lanes 1 to 5 down behind the ship.
const LaneMotion kSixWayLanes[] = {{0, -1}, {-1, 1}, {-1, 1}, {0, 1}, {1, 1}, {1, 1}};
const LaneMotion kForwardLanes[] = {{0, -1}, {-1, -1}, {1, -1}};

struct ShotPool {
    PlayerShotRecord* records;
    int count;
    const LaneMotion* lanes;
    int leavesAtBottom;  // only the six-way shot flies down
    HitterKind kind;
};

// In the order the pass moves them.
const ShotPool kShotPools[] = {
    {g_SixWayShots, kSixWayShotCount, kSixWayLanes, 1, HitterKind::kShot},
    {g_MainShots, kMainShotCount, kForwardLanes, 0, HitterKind::kShot},
    {g_TwinShots, kTwinShotCount, kForwardLanes, 0, HitterKind::kTwinShot},
};

void MoveShotPool(const ShotPool& pool) {
    for (int i = 0; i < pool.count; ++i) {
        PlayerShotRecord& r = pool.records[i];
        if (!r.active) continue;
        const LaneMotion& lane = pool.lanes[i / kShotLane];
        r.y += lane.dirY * r.stepY;
        r.x += lane.dirX * r.stepX;  // lanes without a drift keep an unused stepX
        if (r.y < -60 || (pool.leavesAtBottom && r.y > g_Profile.height)) {
            r.active = 0;
            r.x = 5000;
            r.y = 5000;
        }
        TestTargets(r.x, r.y, r.active, pool.kind);
    }
}

// A missile steps by the band that holds its phase; between bands or past the last it waits.
struct MissileBand {
    float low, high;  // inclusive
    int stepX, stepY;
};

// Groups 0 and 1 (1 with the x steps negated).
const MissileBand kNearMissileBands[] = {
    {0, 3, -6, 0},   {4, 6, -6, -3},  {7, 9, -6, -6},   {10, 12, -3, -6}, {13, 15, 0, -6},
    {16, 18, 1, -6}, {19, 21, 2, -6}, {22, 24, 3, -6}, {25, 27, 4, -6},  {28, 200, 5, -6},
};
// Groups 2 and 3 (3 negated): they drift back less.
const MissileBand kFarMissileBands[] = {
    {0, 3, -6, 0},    {4, 6, -6, -3},  {7, 9, -6, -6},    {10, 12, -3, -6},
    {13, 15, 0, -6},  {16, 18, 1, -6}, {19, 21, 2, -6},   {22, 250, 3, -6},
};

inline constexpr int kMissileGroupSize = 50;

template <int N>
const MissileBand* FindBand(const MissileBand (&bands)[N], float phase) {
    for (const MissileBand& b : bands)
        if (phase >= b.low && phase <= b.high) return &b;
    return nullptr;
}

void MoveMissiles() {
    for (int i = 0; i < kMissileCount; ++i) {
        MissileRecord& m = g_Missiles[i];
        if (!m.active) continue;
        m.phase += 20.0f * g_FrameSeconds;
        const int group = i / kMissileGroupSize;
        const MissileBand* band =
            group < 2 ? FindBand(kNearMissileBands, m.phase) : FindBand(kFarMissileBands, m.phase);
        if (band) {
            m.x += group % 2 == 0 ? band->stepX : -band->stepX;
            m.y += band->stepY;
        }
        if (m.y < -60) {
            m.active = 0;
            m.x = 5000;
            m.y = 5000;
            m.phase = 0.0f;
        }
        TestTargets(m.x, m.y, m.active, HitterKind::kMissile);
    }
}

void CollectPickups() {
    const int px = static_cast<int>(g_PlayerPos.x);
    const int py = static_cast<int>(g_PlayerPos.y);

    const int ix = static_cast<int>(g_PowerUpItem.x);
    const int iy = static_cast<int>(g_PowerUpItem.y);
    if (g_PowerUpItem.falling && iy > 50 && InBox(px - ix, py - iy, -60, 60, -60, 60)) {
        CollectPowerUpItem();
        AddScore(2555);
    }

    // Parked coins lie far below the screen, so the active flag need not be asked.
    for (int i = 0; i < kCoinCount; ++i) {
        const CoinRecord& c = g_EnemyCoins[i];
        const int cx = static_cast<int>(c.x);
        const int cy = static_cast<int>(c.y);
        if (c.taken == 0 && cy >= -10 && InBox(px - cx, py - cy, -60, 60, -60, 40)) {
            BeginEnemyCoinBurst(i);
            AddScore(558);
        }
    }
}

}  // namespace

void UpdateRingShots() {
    TraceCall("UpdateRingShots");
    for (int i = 0; i < kRingShotCount; ++i) {
        RingShot& r = g_RingShots[i];
        if (r.active) {
            // The speed is negative: an element flies against its angle.
            const float s = static_cast<float>(std::sin(static_cast<double>(r.angle)));
            r.y += static_cast<int>(s * static_cast<float>(r.speed));
            const float c = static_cast<float>(std::cos(static_cast<double>(r.angle)));
            r.x += static_cast<int>(c * static_cast<float>(r.speed));
        }
        if (r.x < -80 || r.x > g_Profile.width || r.y > g_Profile.height || r.y < -80) {
            r.active = 0;
            r.x = -500;
            r.y = 500;
        }
        if (r.active) TestTargets(r.x, r.y, r.active, HitterKind::kRingElement);
    }
}

void RunCollisions() {
    TraceCall("RunCollisions");
    CollectPickups();
    for (const ShotPool& pool : kShotPools) MoveShotPool(pool);
    MoveMissiles();
}
