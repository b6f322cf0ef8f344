/*
 * Runs the aimed-fan pools of all three bosses from one table whose rows are packed into two
 * shared arrays, g_FanBullets for the Fan kind and g_SmallAimedBullets for SmallFan and Ring, each
 * row taking groups x n records in table order. Each scheduler call advances a counter in every
 * record of a pool and launches a group's members when their counters reach that group's trigger;
 * a launch aims from the boss toward the ship and turns each member off that line. The mover flies
 * active records, parks those off screen or cleared, and tests them against the ship; the draw
 * shows the row with its strip.
 */
#include "stages/fans.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/assets.h"
#include "stages/call_trace.h"

FanBullet g_FanBullets[kFanBulletCount];
SmallAimedBullet g_SmallAimedBullets[kSmallAimedBulletCount];

namespace {

constexpr double kPiD = 3.141592653589793;

// The margin and hit box follow the picture: 20 x 20 shots or 39 x 39 ones.
constexpr float kSmallMargin = 20.0f;
constexpr HitBox kSmallBox{10.0f, 30.0f, 20.0f, 30.0f};
constexpr float kLargeMargin = 40.0f;
constexpr HitBox kLargeBox{-10.0f, 30.0f, 0.0f, 30.0f};

constexpr SpriteStrip kAnimated24{&g_ImgVAL20241, 20, 20, DrawVariant::Animated, 24, 0, 0};
// A square still picture: 20 px for the small shots, 39 px for the large ones.
constexpr SpriteStrip Plain(const int* image, int size) { return {image, size, size, DrawVariant::Plain, 0, 0, 0}; }

using P = BossPool;
using K = FanKind;
constexpr const BossRecord* kBoss1 = &g_Stage1Boss;
constexpr const BossRecord* kBoss2 = &g_Stage2Boss;
constexpr const BossRecord* kBoss3 = &g_Stage3Boss;

// The wide fans of stages 2 and 3: five groups fired at 40, 80, ..., 200 of a 260-call cycle.
constexpr AimedFanPool WideFan(BossPool pool, const BossRecord* boss, int n, int a, const int* image) {
    // Every wide fan shares its group count, cycle, triggers and the values after a; only n, a and
    // the picture differ between rows.
    return {pool, K::Fan, boss, 5, n, 260, {40, 80, 120, 160, 200}, 5, static_cast<float>(a), 130.0f, 10.0f, 220.0f,
            kLargeMargin, kLargeBox, Plain(image, 39)};
}
constexpr AimedFanPool Stage2Fan(BossPool pool, int n, int a) { return WideFan(pool, kBoss2, n, a, &g_ImgVAL40L2); }
constexpr AimedFanPool Stage3Fan(BossPool pool, int n, int a) { return WideFan(pool, kBoss3, n, a, &g_ImgVAL40L1); }

// Row order fixes where each pool's records sit in the shared arrays, so inserting or moving a row
// shifts the records of every later row of the same array.
constexpr AimedFanPool kPools[kFanPoolCount] = {
    // Only four of the five groups ever fire: records 28 to 34 stay parked.
    {P::RunStage1FanVolleys7A, K::Fan, kBoss1, 5, 7, 150, {30, 60, 90, 120}, 4, 210, 130, 20, 200, kSmallMargin,
     kSmallBox, Plain(&g_ImgVALL20, 20)},
    {P::RunStage1FanVolleys7B, K::Fan, kBoss1, 5, 7, 130, {20, 40, 60, 80, 100}, 5, 210, 130, 20, 200, kSmallMargin,
     kSmallBox, kAnimated24},
    {P::RunStage1FanVolleys5A, K::Fan, kBoss1, 5, 5, 260, {40, 80, 120, 160, 200}, 5, 210, 130, 20, 220, kSmallMargin,
     kSmallBox, kAnimated24},
    {P::RunStage1FanVolleys5B, K::Fan, kBoss1, 5, 5, 260, {40, 80, 120, 160, 200}, 5, 200, 130, 10, 220, kLargeMargin,
     kLargeBox, Plain(&g_ImgVAL40L, 39)},

    Stage2Fan(P::RunStage2FanVolleys3L, 3, 230 - 100),
    Stage2Fan(P::RunStage2FanVolleys3R, 3, 230 + 100),
    Stage2Fan(P::RunStage2FanVolleys7L, 7, 230 - 120),
    Stage2Fan(P::RunStage2FanVolleys7R, 7, 230 + 120),
    Stage2Fan(P::RunStage2FanVolleys11C, 11, 230),
    Stage2Fan(P::RunStage2FanVolleys11L, 11, 230 - 130),
    Stage2Fan(P::RunStage2FanVolleys11R, 11, 230 + 130),

    Stage3Fan(P::RunStage3FanVolleys3C, 3, 200),
    Stage3Fan(P::RunStage3FanVolleys3L, 3, 200 - 100),
    Stage3Fan(P::RunStage3FanVolleys3R, 3, 200 + 100),
    Stage3Fan(P::RunStage3FanVolleys5C, 5, 200),
    Stage3Fan(P::RunStage3FanVolleys5L, 5, 200 - 120),
    Stage3Fan(P::RunStage3FanVolleys5R, 5, 200 + 120),
    Stage3Fan(P::RunStage3FanVolleys7C, 7, 200),
    Stage3Fan(P::RunStage3FanVolleys7L, 7, 200 - 120),
    Stage3Fan(P::RunStage3FanVolleys7R, 7, 200 + 120),
    Stage3Fan(P::RunStage3FanVolleys9C, 9, 200),
    Stage3Fan(P::RunStage3FanVolleys9L, 9, 200 - 130),
    Stage3Fan(P::RunStage3FanVolleys9R, 9, 200 + 130),
    Stage3Fan(P::RunStage3FanVolleys11C, 11, 200),
    Stage3Fan(P::RunStage3FanVolleys11L, 11, 200 - 130),
    Stage3Fan(P::RunStage3FanVolleys11R, 11, 200 + 130),
    Stage3Fan(P::RunStage3FanVolleys13C, 13, 200),
    Stage3Fan(P::RunStage3FanVolleys13L, 13, 200 - 140),
    Stage3Fan(P::RunStage3FanVolleys13R, 13, 200 + 140),
    Stage3Fan(P::RunStage3FanVolleys15C, 15, 200),
    Stage3Fan(P::RunStage3FanVolleys15L, 15, 200 - 150),
    Stage3Fan(P::RunStage3FanVolleys15R, 15, 200 + 150),

    {P::RunStage3SmallFanVolleysL, K::SmallFan, kBoss3, 5, 3, 200, {20, 40, 90, 110, 160}, 5, 210 - 150, 100, 20, 150,
     kSmallMargin, kSmallBox, kAnimated24},
    {P::RunStage3SmallFanVolleysR, K::SmallFan, kBoss3, 5, 3, 200, {20, 40, 90, 110, 160}, 5, 210 + 150, 100, 20, 150,
     kSmallMargin, kSmallBox, kAnimated24},
    {P::RunStage2RingVolleysL, K::Ring, kBoss2, 6, 12, 200, {30, 50, 90, 110, 130, 150}, 6, 240 - 100, 130, 20, 140,
     kSmallMargin, kSmallBox, kAnimated24},
    {P::RunStage2RingVolleysR, K::Ring, kBoss2, 6, 12, 200, {30, 50, 90, 110, 130, 150}, 6, 240 + 100, 130, 20, 140,
     kSmallMargin, kSmallBox, kAnimated24},
};

// Where each pool's records start: fan pools in g_FanBullets, the others in g_SmallAimedBullets.
constexpr std::array<int, kFanPoolCount> FirstRecords() {
    // Running totals per array: stage 1's first two Fan rows take 5 x 7 = 35 records each, so the
    // third starts at 70; the two small-fan rows take 15 each, so the first ring row starts at 30.
    std::array<int, kFanPoolCount> first{};
    int fans = 0, small = 0;
    for (int i = 0; i < kFanPoolCount; ++i) {
        int& next = kPools[i].kind == FanKind::Fan ? fans : small;
        first[i] = next;
        next += kPools[i].groups * kPools[i].n;
    }
    return first;
}
constexpr std::array<int, kFanPoolCount> kFirstRecord = FirstRecords();

// Fails the build if the table's totals differ from the array sizes, which keeps every span of a
// row inside its array.
constexpr bool CountsMatch() {
    int fans = 0, small = 0;
    for (const AimedFanPool& p : kPools) (p.kind == FanKind::Fan ? fans : small) += p.groups * p.n;
    return fans == kFanBulletCount && small == kSmallAimedBulletCount;
}
static_assert(CountsMatch());

// Pointer difference into kPools: p must be a row of the table itself, as FindAimedFanPool
// returns, not a copy.
int RowOf(const AimedFanPool& p) { return static_cast<int>(&p - kPools); }

template <class Record>
void LaunchRecord(const AimedFanPool& p, Record& r, int index, int groupBase) {
    if (r.active) return;  // still in flight: this volley goes without it
    // The launch point is the boss position plus the row's (a, b); the aim vector runs from there
    // to the ship position shifted by aim on both axes.
    const float mx = p.boss->x + p.a;
    const float my = p.boss->y + p.b;
    r.x = mx;
    r.launchX = mx;
    r.y = my;
    r.launchY = my;
    r.active = 1;
    r.speed = p.speed;
    r.aimX = g_PlayerPos.x + p.aim - mx;
    r.aimY = g_PlayerPos.y + p.aim - my;
    double turn = 0.0;
    switch (p.kind) {
        case FanKind::Fan:
        case FanKind::SmallFan:
            // 12 degrees per member, centred on the aim line.
            turn = (index - groupBase) * (kPiD / 15.0) - (p.n - 1) * (kPiD / 30.0);
            break;
        case FanKind::Ring:
            // 30 degrees per record of the whole pool; every ring's first record is on the aim line.
            turn = index * (kPiD / 6.0);
            break;
    }
    r.angle = AimAngle(r.aimX, r.aimY, static_cast<float>(turn));
}

template <class Record>
void Step(const AimedFanPool& p, std::span<Record> records) {
    // Every counter advances, in flight or not, and wraps to 0 on reaching wrap, so it runs 0 to
    // wrap - 1; with wrap 260 a trigger of 200 comes round once every 260 calls.
    for (Record& r : records) {
        r.trigger += 1;
        if (r.trigger >= p.wrap) r.trigger = 0;
    }
    // Groups past triggerCount have no trigger value and never launch.
    const int groups = std::min(p.triggerCount, p.groups);
    for (int g = 0; g < groups; ++g) {
        const int base = g * p.n;
        // Launches go through LaunchFanBullet, which checks the index and finds the record array
        // again from p.
        for (int index = base; index < base + p.n; ++index)
            if (records[index].trigger == p.triggers[g]) LaunchFanBullet(p, index, base);
    }
}

template <class Record>
void MoveShots(std::span<Record> records, float margin, const HitBox& box, bool against) {
    const float dt = g_FrameSeconds;
    int testing = g_PlayerAlive;
    for (Record& r : records) {
        if (!r.active) continue;
        // With against set the record steps opposite its angle; otherwise MoveAlongAngle moves it.
        if (against) {
            r.y = r.y - static_cast<float>(std::sin(static_cast<double>(r.angle))) * r.speed * dt;
            r.x = r.x - static_cast<float>(std::cos(static_cast<double>(r.angle))) * r.speed * dt;
        } else {
            MoveAlongAngle(r);
        }
        // The margin passed in follows the row's picture size, so large shots are kept further
        // past the edge before parking.
        if (LeavesScreen(r.x, r.y, margin) || g_ClearEnemyShots == 1) ParkRecord(r);
        TestShipHit(&testing, r.x, r.y, box);
    }
}

template <class Record>
void ResetRecords(std::span<Record> records, int frames, float angle) {
    for (Record& r : records) ResetAimedShotRecord(r, frames, angle);
}

}  // namespace

const AimedFanPool* FindAimedFanPool(BossPool pool) {
    for (const AimedFanPool& p : kPools)
        if (p.pool == pool) return &p;
    return nullptr;
}

// An empty span for a row of another kind, so callers can dispatch on kind alone; a Fan row gets
// its groups x n records from its offset.
std::span<FanBullet> FanPoolRecords(const AimedFanPool& p) {
    if (p.kind != FanKind::Fan) return {};
    return {g_FanBullets + kFirstRecord[RowOf(p)], static_cast<size_t>(p.groups * p.n)};
}

std::span<SmallAimedBullet> SmallAimedPoolRecords(const AimedFanPool& p) {
    if (p.kind == FanKind::Fan) return {};
    return {g_SmallAimedBullets + kFirstRecord[RowOf(p)], static_cast<size_t>(p.groups * p.n)};
}

void StepAimedFans(const AimedFanPool& p) {
    if (p.kind == FanKind::Fan)
        Step(p, FanPoolRecords(p));
    else
        Step(p, SmallAimedPoolRecords(p));
}

void LaunchFanBullet(const AimedFanPool& p, int index, int groupBase) {
    // An index outside the row's groups x n records launches nothing.
    if (index < 0 || index >= p.groups * p.n) return;
    if (p.kind == FanKind::Fan)
        LaunchRecord(p, FanPoolRecords(p)[index], index, groupBase);
    else
        LaunchRecord(p, SmallAimedPoolRecords(p)[index], index, groupBase);
}

void MoveFanBullets(std::span<FanBullet> records, float margin, const HitBox& box) {
    MoveShots(records, margin, box, false);
}

void MoveFanBulletsReversed(std::span<FanBullet> records, float margin, const HitBox& box) {
    MoveShots(records, margin, box, true);
}

void MoveSmallAimedBullets(std::span<SmallAimedBullet> records, float margin, const HitBox& box) {
    MoveShots(records, margin, box, false);
}

void ResetFanBullets(std::span<FanBullet> records) { ResetRecords(records, 7, kStartAngle); }

// Uses the row's own margin and hit box, matched to its picture.
void MoveAimedFanPool(const AimedFanPool& p) {
    if (p.kind == FanKind::Fan)
        MoveFanBullets(FanPoolRecords(p), p.margin, p.box);
    else
        MoveSmallAimedBullets(SmallAimedPoolRecords(p), p.margin, p.box);
}

void DrawAimedFanPool(const AimedFanPool& p) {
    if (p.kind == FanKind::Fan) {
        std::span<FanBullet> records = FanPoolRecords(p);
        DrawSpritePool(records.data(), static_cast<int>(records.size()), p.strip);
    } else {
        std::span<SmallAimedBullet> records = SmallAimedPoolRecords(p);
        DrawSpritePool(records.data(), static_cast<int>(records.size()), p.strip);
    }
}

// One call is one counter step for the whole pool; the trace entry comes before the lookup, so an
// unknown id is still traced.
void RunFanScheduler(BossPool pool) {
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const AimedFanPool* p = FindAimedFanPool(pool)) StepAimedFans(*p);
}

void MoveAndDrawFanPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    const AimedFanPool* p = FindAimedFanPool(pool);
    if (!p) return;
    MoveAimedFanPool(*p);
    DrawAimedFanPool(*p);
}

// Pool by pool in table order, one Rand() per record. The small fans start on another angle and
// with the fan pools' shorter counter range.
void ResetFanPools() {
    for (const AimedFanPool& p : kPools) {
        switch (p.kind) {
            case FanKind::Fan: ResetFanBullets(FanPoolRecords(p)); break;
            case FanKind::SmallFan: ResetRecords(SmallAimedPoolRecords(p), 7, -0.016249618f); break;
            case FanKind::Ring: ResetRecords(SmallAimedPoolRecords(p), 10, kStartAngle); break;
        }
    }
}
