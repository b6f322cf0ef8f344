/*
 * Runs the timed-volley pools from one table, where each row ties a record array to its boss,
 * layout shape, trigger timetable, mover, hit box and picture. An attack timeline calls
 * RunVolleyScheduler, which finds the pool's row and advances every trigger counter, putting in
 * play each record whose counter meets its group's trigger. MoveAndDrawVolleyPool then spreads,
 * drops, hit-tests and draws the same row's records. Only the records change; every step reads the
 * row's constants, and ResetVolleyPools walks the same table.
 */
#include "stages/volleys.h"

#include <cstdlib>

#include "game/assets.h"
#include "stages/call_trace.h"

// Each array's length equals its row's count, a whole number of groups: 35 = 5 x 7, 20 = 10 x 2,
// 30 = 10 x 3, 50 = 10 x 5. StepTimedVolleys reads one trigger per group, so a pool holds at most
// kMaxVolleyGroups groups.
GroupBullet g_Stage1ArcVolleys7[35];
GroupBullet g_Stage1PairVolleys80A[20];
GroupBullet g_Stage1PairVolleys80B[20];
GroupBullet g_Stage1PairVolleys100[20];
GroupBullet g_Stage1PairVolleys135[20];
GroupBullet g_Stage1ColumnVolleysL[30];
GroupBullet g_Stage1ColumnVolleysR[30];
GroupBullet g_Stage2ArcVolleys[50];
GroupBullet g_Stage2PairVolleysA[20];
GroupBullet g_Stage2PairVolleysB[20];
GroupBullet g_Stage2SlowArcVolleysL[50];
GroupBullet g_Stage2SlowArcVolleysR[50];
GroupBullet g_Stage2ArcVolleysL[50];
GroupBullet g_Stage2ArcVolleysR[50];
GroupBullet g_Stage2ChevronVolleysL[50];
GroupBullet g_Stage2ChevronVolleysR[50];
GroupBullet g_Stage3ArcVolleys[50];
GroupBullet g_Stage3PairVolleys80[20];
GroupBullet g_Stage3PairVolleys100[20];
GroupBullet g_Stage3PairVolleys120[20];
GroupBullet g_Stage3ArcVolleysL[50];
GroupBullet g_Stage3ArcVolleysR[50];
GroupBullet g_Stage3SlowArcVolleysL[50];
GroupBullet g_Stage3SlowArcVolleysR[50];

namespace {

using enum VolleyShape;
using enum VolleyMover;

// Pictures and the frame each record shows.
constexpr SpriteStrip kVal404ByIndex{&g_ImgVAL404, 40, 40, DrawVariant::FrameByIndex, 7, 0, 0};
// Both kVAL405 strips share one picture and differ only in how a record's frame is chosen.
constexpr SpriteStrip kVal405EvenOdd{&g_ImgVAL405, 40, 40, DrawVariant::EvenOdd, 0, 2, 4};
constexpr SpriteStrip kVal405Frame3{&g_ImgVAL405, 40, 40, DrawVariant::FixedFrame, 0, 3, 0};
constexpr SpriteStrip kVall20{&g_ImgVALL20, 20, 20, DrawVariant::Plain, 0, 0, 0};
constexpr SpriteStrip kVal20241{&g_ImgVAL20241, 20, 20, DrawVariant::Animated, 24, 0, 0};
constexpr SpriteStrip kVal402ByIndex{&g_ImgVAL402, 40, 40, DrawVariant::FrameByIndex, 5, 0, 0};

// The pools name one of these boxes in their row and hand it to TestShipHit for every active
// record.
constexpr HitBox kBoxWide{-10.0f, 30.0f, 0.0f, 30.0f};
constexpr HitBox kBox20{0.0f, 20.0f, 0.0f, 20.0f};
constexpr HitBox kBoxSmall{10.0f, 30.0f, 20.0f, 30.0f};

using Triggers = std::array<int, kMaxVolleyGroups>;
// Triggers shared by several pools. In the pair pools with wrap 150 the last two groups' triggers
// (150, 160) are never met, so those records stay parked for the whole run.
constexpr Triggers kPair150{10, 20, 30, 70, 80, 90, 130, 140, 150, 160};
// All ten triggers lie below the wrap of 140, so every group of the pools using this set comes due
// once per cycle.
constexpr Triggers kPair140{10, 20, 30, 40, 50, 80, 90, 100, 110, 120};
// Paired with wraps of 720 and 800, one group comes due every 60 calls and the last trigger, 600,
// is still met.
constexpr Triggers kEvery60{60, 120, 180, 240, 300, 360, 420, 480, 540, 600};
// With the wrap of 860, the groups come due 80 calls apart and the trigger at 800 is still met.
constexpr Triggers kEvery80{80, 160, 240, 320, 400, 480, 560, 640, 720, 800};

// clang-format off
const TimedVolleyPool kTimedVolleyPools[] = {
    // pool, records, count, boss, shape, n, wrap, triggers,
    // offset x, offset y, d, mover, mover speed, fall, box, picture
    {BossPool::RunStage1ArcVolleys7, g_Stage1ArcVolleys7, 35, &g_Stage1Boss, Arc, 7, 140, {25, 50, 75, 100, 125},
     200, 0, 0, MoveArcVolleys, 0, 200, kBoxWide, kVal404ByIndex},
    {BossPool::RunStage1PairVolleys80A, g_Stage1PairVolleys80A, 20, &g_Stage1Boss, Pair, 2, 150, kPair150,
     200, 130, 80, MovePairVolleys, 120, 250, kBox20, kVal405EvenOdd},
    {BossPool::RunStage1PairVolleys80B, g_Stage1PairVolleys80B, 20, &g_Stage1Boss, Pair, 2, 150, kPair150,
     200, 130, 80, MoveFallingShots, 0, 280, kBox20, kVal405Frame3},
    {BossPool::RunStage1PairVolleys100, g_Stage1PairVolleys100, 20, &g_Stage1Boss, Pair, 2, 140, kPair140,
     210, 170, 100, MoveFallingShots, 0, 200, kBoxSmall, kVall20},
    {BossPool::RunStage1PairVolleys135, g_Stage1PairVolleys135, 20, &g_Stage1Boss, Pair, 2, 140, kPair140,
     210, 150, 135, MoveFallingShots, 0, 200, kBoxSmall, kVall20},
    {BossPool::RunStage1ColumnVolleysL, g_Stage1ColumnVolleysL, 30, &g_Stage1Boss, Column, 3, 800, kEvery60,
     210 - 120, 0, 0, MoveDriftVolley, 30, 120, kBoxSmall, kVall20},
    {BossPool::RunStage1ColumnVolleysR, g_Stage1ColumnVolleysR, 30, &g_Stage1Boss, Column, 3, 800, kEvery60,
     210 + 120, 0, 0, MoveDriftVolley, -30, 120, kBoxSmall, kVall20},
    {BossPool::RunStage2ArcVolleys, g_Stage2ArcVolleys, 50, &g_Stage2Boss, Arc, 5, 230,
     {20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, 240, 110, 0, MoveArcVolleys, 0, 130, kBoxSmall, kVal20241},
    {BossPool::RunStage2PairVolleysA, g_Stage2PairVolleysA, 20, &g_Stage2Boss, Pair, 2, 150, kPair150,
     230, 130, 80, MovePairVolleys, 120, 250, kBox20, kVal405EvenOdd},
    {BossPool::RunStage2PairVolleysB, g_Stage2PairVolleysB, 20, &g_Stage2Boss, Pair, 2, 150, kPair150,
     230, 130, 80, MoveFallingShots, 0, 280, kBox20, kVal405Frame3},
    {BossPool::RunStage2SlowArcVolleysL, g_Stage2SlowArcVolleysL, 50, &g_Stage2Boss, Arc, 5, 860, kEvery80,
     230 - 30, 60, 0, MoveArcVolleys, 0, 120, kBox20, kVal402ByIndex},
    {BossPool::RunStage2SlowArcVolleysR, g_Stage2SlowArcVolleysR, 50, &g_Stage2Boss, Arc, 5, 860, kEvery80,
     230 + 30, 60, 0, MoveArcVolleys, 0, 120, kBox20, kVal402ByIndex},
    {BossPool::RunStage2ArcVolleysL, g_Stage2ArcVolleysL, 50, &g_Stage2Boss, Arc, 5, 260,
     {10, 20, 30, 40, 100, 110, 120, 180, 190, 200}, 230 - 120, 60, 0, MoveArcVolleys, 0, 120, kBox20, kVal402ByIndex},
    {BossPool::RunStage2ArcVolleysR, g_Stage2ArcVolleysR, 50, &g_Stage2Boss, Arc, 5, 260,
     {10, 20, 30, 40, 100, 110, 120, 180, 190, 200}, 230 + 120, 60, 0, MoveArcVolleys, 0, 120, kBox20, kVal402ByIndex},
    {BossPool::RunStage2ChevronVolleysL, g_Stage2ChevronVolleysL, 50, &g_Stage2Boss, Chevron, 5, 150,
     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 240 - 120, 0, 0, MoveChevronVolleys, 0, 180, kBoxSmall, kVal20241},
    {BossPool::RunStage2ChevronVolleysR, g_Stage2ChevronVolleysR, 50, &g_Stage2Boss, Chevron, 5, 150,
     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 240 + 120, 0, 0, MoveChevronVolleys, 0, 180, kBoxSmall, kVal20241},
    {BossPool::RunStage3ArcVolleys, g_Stage3ArcVolleys, 50, &g_Stage3Boss, Arc, 5, 150,
     {10, 20, 30, 40, 50, 80, 90, 100, 120, 130}, 210, 60, 0, MoveArcVolleys, 0, 210, kBoxSmall, kVall20},
    {BossPool::RunStage3PairVolleys80, g_Stage3PairVolleys80, 20, &g_Stage3Boss, Pair, 2, 140, kPair140,
     200, 200, 80, MoveFallingShots, 0, 200, kBoxWide, kVal405Frame3},
    {BossPool::RunStage3PairVolleys100, g_Stage3PairVolleys100, 20, &g_Stage3Boss, Pair, 2, 140, kPair140,
     200, 180, 100, MoveFallingShots, 0, 200, kBoxWide, kVal405Frame3},
    {BossPool::RunStage3PairVolleys120, g_Stage3PairVolleys120, 20, &g_Stage3Boss, Pair, 2, 140, kPair140,
     200, 180, 120, MovePairVolleys, 20, 200, kBoxWide, kVal405Frame3},
    {BossPool::RunStage3ArcVolleysL, g_Stage3ArcVolleysL, 50, &g_Stage3Boss, Arc, 5, 200,
     {10, 20, 30, 60, 70, 80, 110, 120, 130, 140}, 150, 60, 0, MoveDriftingArcVolleys, 90, 110, kBoxSmall, kVall20},
    {BossPool::RunStage3ArcVolleysR, g_Stage3ArcVolleysR, 50, &g_Stage3Boss, Arc, 5, 200,
     {10, 20, 30, 60, 70, 80, 110, 120, 130, 140}, 270, 60, 0, MoveDriftingArcVolleys, -90, 110, kBoxSmall, kVall20},
    {BossPool::RunStage3SlowArcVolleysL, g_Stage3SlowArcVolleysL, 50, &g_Stage3Boss, Arc, 5, 720, kEvery60,
     90, 30, 0, MoveArcVolleys, 0, 280, kBoxSmall, kVall20},
    {BossPool::RunStage3SlowArcVolleysR, g_Stage3SlowArcVolleysR, 50, &g_Stage3Boss, Arc, 5, 720, kEvery60,
     330, 30, 0, MoveArcVolleys, 0, 280, kBoxSmall, kVall20},
};
// clang-format on

// Rows of the seven-member arc, member 0 first: the middle hangs lowest.
constexpr float kArc7Rows[7] = {154, 183, 194, 200, 194, 183, 154};
// Five-member arcs add these to the pool's b.
constexpr float kArc5Rows[5] = {0, 23, 30, 23, 0};
// Column rows are added to the boss's y directly; a column pool's offsetY is not read.
constexpr float kColumnRows[3] = {90, 113, 120};
// With kChevronY, member 2 sits at the centre and 80 px down, the lowest point, and the outer
// members sit 44 px to each side and 50 px down.
constexpr float kChevronX[5] = {-44, -22, 0, 22, 44};
constexpr float kChevronY[5] = {50, 73, 80, 73, 50};

constexpr float kArc7Spread[7] = {-210, -140, -70, 0, 70, 140, 210};
constexpr float kArc5Spread[5] = {-100, -50, 0, 50, 100};
// Only slots 0 and 4 get a sideways speed, so the three middle members fall straight and the V
// widens at its tips.
constexpr float kChevronSpread[5] = {-100, 0, 0, 0, 100};

// Sideways speed of a member slot, px/s.
float SpreadOf(const TimedVolleyPool& p, int slot) {
    // A mover not matched here falls through to the 0 after the switch. Example: a drift volley
    // with moverSpeed 30 moves slots 0, 1 and 2 at 30, 60 and 90 px/s.
    switch (p.mover) {
        case MoveArcVolleys: return p.groupSize == 7 ? kArc7Spread[slot] : kArc5Spread[slot];
        case MoveDriftingArcVolleys: return kArc5Spread[slot];
        case MoveChevronVolleys: return kChevronSpread[slot];
        case MovePairVolleys: return slot == 0 ? -p.moverSpeed : p.moverSpeed;
        case MoveFallingShots: return 0.0f;
        case MoveDriftVolley: return static_cast<float>(slot + 1) * p.moverSpeed;
    }
    return 0.0f;
}

}  // namespace

// This is a linear search that returns the first row with the pool's id.
const TimedVolleyPool* FindTimedVolleyPool(BossPool pool) {
    for (const TimedVolleyPool& p : kTimedVolleyPools)
        if (p.pool == pool) return &p;
    return nullptr;
}

void StepTimedVolleys(const TimedVolleyPool& p) {
    for (int i = 0; i < p.count; ++i) {
        GroupBullet& r = p.records[i];
        r.trigger += 1;
        // The counter cycles through 0 .. wrap-1, so a trigger at or above the wrap is never equal
        // to it.
        if (r.trigger >= p.wrap) r.trigger = 0;
    }
    // The group count is integer division, so records past the last whole group would never be
    // placed.
    const int groups = p.count / p.groupSize;
    for (int g = 0; g < groups; ++g) {
        const int base = g * p.groupSize;
        // Every record of group g is checked against the group's single trigger, and each matching
        // record is placed on its own call to PlaceGroupBullet.
        for (int index = base; index < base + p.groupSize; ++index)
            if (p.records[index].trigger == p.triggers[g]) PlaceGroupBullet(p, index, base);
    }
}

void PlaceGroupBullet(const TimedVolleyPool& p, int index, int base) {
    GroupBullet& placed = p.records[index];
    // A record still in flight is left alone, and its group is not laid out again by it.
    if (placed.active) return;
    const float bx = p.boss->x;
    const float by = p.boss->y;
    placed.active = 1;
    // The placed record gets its own coordinate; every member of the group, free or still falling,
    // is set to its place in the shape.
    GroupBullet* group = p.records + base;
    switch (p.shape) {
        case Arc:
            placed.x = bx + p.offsetX;
            // Seven-member arcs take absolute rows and ignore offsetY; five-member arcs add their
            // row to offsetY. For example, member 2 of a five-member arc with b 60 lands 90 px
            // below the boss.
            for (int m = 0; m < p.groupSize; ++m)
                group[m].y = p.groupSize == 7 ? by + kArc7Rows[m] : by + (p.offsetY + kArc5Rows[m]);
            break;
        case Column:
            placed.x = bx + p.offsetX;
            for (int m = 0; m < 3; ++m) group[m].y = by + kColumnRows[m];
            break;
        // Example: boss x 0, offsetX 200, pairHalf 80 puts member 0 at x 120 and member 1 at x
        // 280, both at the placed record's y.
        case Pair:
            placed.y = by + p.offsetY;
            group[0].x = bx + p.offsetX - p.pairHalf;
            group[1].x = bx + p.offsetX + p.pairHalf;
            break;
        case Chevron:
            for (int m = 0; m < 5; ++m) {
                group[m].x = bx + p.offsetX + kChevronX[m];
                group[m].y = by + kChevronY[m];
            }
            break;
    }
}

void MoveFallingVolleys(const TimedVolleyPool& p) {
    const float dt = g_FrameSeconds;
    const float bottom = static_cast<float>(g_Profile.height);
    // The drift volleys do not take part in clearing the screen's shots.
    const int clear = p.mover == MoveDriftVolley ? 0 : g_ClearEnemyShots;
    // One local flag is passed by address to every TestShipHit call in this frame's loop, starting
    // from g_PlayerAlive.
    int testing = g_PlayerAlive;
    // Straight fallers skip the spread pass entirely, since SpreadOf would return 0 for them
    // anyway.
    if (p.mover != MoveFallingShots) {
        // Free records spread too, unseen at the parking height; placement rewrites their x.
        for (int i = 0; i < p.count; ++i) p.records[i].x = p.records[i].x + SpreadOf(p, i % p.groupSize) * dt;
    }
    // Only active records fall, are retired or are hit-tested; parked records keep their y.
    for (int i = 0; i < p.count; ++i) {
        GroupBullet& r = p.records[i];
        if (!r.active) continue;
        // vy records the fall speed, while y is advanced from p.fall directly.
        r.vy = p.fall;
        // The drift adds to the slot spread already applied. Example: slot 0 of a left drifting
        // arc moves at -100 + 90 = -10 px/s.
        if (p.mover == MoveDriftingArcVolleys) {
            r.vx = p.moverSpeed;
            r.x = r.x + p.moverSpeed * dt;
        }
        // The y axis grows downward, so a positive fall moves the record toward the bottom,
        // compared against g_Profile.height.
        r.y = r.y + p.fall * dt;
        // Only the bottom edge retires a bullet; one that spreads out sideways falls on unseen.
        if (r.y > bottom || clear == 1) {
            // When the clear flag is set, every active record in the pool is parked this frame
            // without a hit test.
            ParkRecord(r);
            continue;
        }
        TestShipHit(&testing, r.x, r.y, p.box);
    }
}

// The whole array is handed to DrawSpritePool with the row's strip, parked records included.
void DrawTimedVolleys(const TimedVolleyPool& p) { DrawSpritePool(p.records, p.count, p.strip); }

void RunVolleyScheduler(BossPool pool) {
    // The trace records the launcher name and the pool number even when the pool belongs to
    // another family and nothing else happens.
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const TimedVolleyPool* p = FindTimedVolleyPool(pool)) StepTimedVolleys(*p);
}

void MoveAndDrawVolleyPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    // MoveFallingVolleys runs before the draw, so each frame shows the positions after the move
    // and the retirements.
    if (const TimedVolleyPool* p = FindTimedVolleyPool(pool)) {
        MoveFallingVolleys(*p);
        DrawTimedVolleys(*p);
    }
}

// Each record draws its animation counter, pool by pool, record by record.
void ResetVolleyPools() {
    // The loop walks the table rather than the arrays, so a records array left out of
    // kTimedVolleyPools would not be reset.
    for (const TimedVolleyPool& p : kTimedVolleyPools) {
        for (int i = 0; i < p.count; ++i) ResetShotRecord(p.records[i]);
    }
}
