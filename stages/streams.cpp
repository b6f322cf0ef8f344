/*
 * Runs the bosses' aimed bullet streams. One constant table gives each stream pool its boss,
 * member count, muzzle offset, aim offset, turn, speed list, mover and picture. Each row owns a
 * consecutive run of g_StreamBullets, and the start of each run is summed at compile time. The
 * entry points look a BossPool up in that table and ignore pools that have no row. The launcher
 * fills the group's free records at the muzzle and aims them at the ship. The mover flies them
 * straight or with a swerve, retires the group once its slowest member leaves the screen and tests
 * each record against the ship; the group is then drawn.
 */
#include "stages/streams.h"

#include <array>
#include <cstdlib>

#include "game/assets.h"
#include "stages/call_trace.h"

// Partitioned by kFirstRecord: the rows listed in kPools hold 206 records in all, 38 groups of 5
// and 2 of 8.
StreamBullet g_StreamBullets[kStreamBulletCount];

namespace {

// Turn(0.1) gives about 0.314 radians (18 degrees); Turn(1.0 / 6.0) gives about 0.524 (30
// degrees).
constexpr double kPiD = 3.141592653589793;

// Turns in radians: a positive one turns the stream clockwise on the screen.
constexpr float Turn(double fractionOfPi) { return static_cast<float>(fractionOfPi * kPiD); }

// Member 0 first; the 5-member fast list is the start of the 8-member one.
constexpr float kFastSpeeds[8] = {260.0f, 280.0f, 300.0f, 320.0f, 340.0f, 360.0f, 380.0f, 400.0f};
// Steps of 30 and then of 20.
constexpr float kSlowSpeeds[5] = {170.0f, 200.0f, 230.0f, 250.0f, 270.0f};

// A record counts as gone once x or y is below -30, a full picture past the left or top edge. At
// the right and bottom edges any coordinate past the edge is enough.
constexpr float kExitMargin = 30.0f;
constexpr HitBox kStreamHitBox{0.0f, 30.0f, 10.0f, 30.0f};
// Each bullet is drawn as a 30 by 30 picture.
constexpr int kPictureSize = 30;

using P = BossPool;
using M = StreamMover;
// Addresses of globals are constant expressions, so these pointers and the table below can be
// constexpr.
constexpr const BossRecord* kBoss1 = &g_Stage1Boss;
constexpr const BossRecord* kBoss2 = &g_Stage2Boss;
constexpr const BossRecord* kBoss3 = &g_Stage3Boss;
constexpr const int* kV301 = &g_ImgVALL301;
constexpr const int* kV302 = &g_ImgVALL302;
constexpr const int* kV3011 = &g_ImgVALL3011;
constexpr const float* kFast = kFastSpeeds;
constexpr const float* kSlow = kSlowSpeeds;

// The muzzles lie symmetrically about boss x + 205 (stages 1 and 3) or + 235 (stage 2): a 30-pixel
// bullet there is centred on the boss picture.
constexpr AimedStreamPool kPools[kStreamPoolCount] = {
    {P::SpawnStage1FastStreamL100, kBoss1, 5, 205 - 100, 100, 15, 0.0f, kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamR100, kBoss1, 5, 205 + 100, 100, 15, 0.0f, kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamLP18, kBoss1, 5, 205 - 120, 100, 15, Turn(0.1), kFast, M::Straight, kV301},
    // These two aim 6 pixels higher and further left than the rest.
    {P::SpawnStage1FastStreamL0, kBoss1, 5, 205 - 120, 100, 9, 0.0f, kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamLM18, kBoss1, 5, 205 - 120, 100, 9, Turn(-0.1), kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamRP18, kBoss1, 5, 205 + 120, 100, 15, Turn(0.1), kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamR0, kBoss1, 5, 205 + 120, 100, 15, 0.0f, kFast, M::Straight, kV301},
    {P::SpawnStage1FastStreamRM18, kBoss1, 5, 205 + 120, 100, 15, Turn(-0.1), kFast, M::Straight, kV301},

    {P::SpawnStage2StreamR0, kBoss2, 5, 235 + 120, 100, 15, 0.0f, kSlow, M::Straight, kV302},
    {P::SpawnStage2StreamRP18, kBoss2, 5, 235 + 120, 100, 15, Turn(0.1), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamRP36, kBoss2, 5, 235 + 120, 100, 15, Turn(0.2), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamRM18, kBoss2, 5, 235 + 120, 100, 15, Turn(-0.1), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamRM36, kBoss2, 5, 235 + 120, 100, 15, Turn(-0.2), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamRM54, kBoss2, 5, 235 + 120, 100, 15, Turn(-0.3), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamL0, kBoss2, 5, 235 - 120, 100, 15, 0.0f, kSlow, M::Straight, kV302},
    {P::SpawnStage2StreamLP18, kBoss2, 5, 235 - 120, 100, 15, Turn(0.1), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamLP36, kBoss2, 5, 235 - 120, 100, 15, Turn(0.2), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamLP54, kBoss2, 5, 235 - 120, 100, 15, Turn(0.3), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamLM18, kBoss2, 5, 235 - 120, 100, 15, Turn(-0.1), kSlow, M::Straight, kV301},
    {P::SpawnStage2StreamLM36, kBoss2, 5, 235 - 120, 100, 15, Turn(-0.2), kSlow, M::Straight, kV301},

    {P::SpawnStage3FastStreamL100, kBoss3, 5, 205 - 100, 100, 15, 0.0f, kFast, M::Straight, kV3011},
    {P::SpawnStage3FastStreamR100, kBoss3, 5, 205 + 100, 100, 15, 0.0f, kFast, M::Straight, kV3011},
    {P::SpawnStage3FastStreamL100x8, kBoss3, 8, 205 - 100, 100, 15, 0.0f, kFast, M::SwerveLeft, kV3011},
    {P::SpawnStage3FastStreamR100x8, kBoss3, 8, 205 + 100, 100, 15, 0.0f, kFast, M::SwerveRight, kV3011},
    {P::SpawnStage3FastStreamL130, kBoss3, 5, 205 - 130, 140, 15, 0.0f, kFast, M::Straight, kV3011},
    {P::SpawnStage3FastStreamR130, kBoss3, 5, 205 + 130, 140, 15, 0.0f, kFast, M::Straight, kV3011},
    {P::SpawnStage3StreamRM90, kBoss3, 5, 205 + 120, 100, 15, Turn(-0.5), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamRM60, kBoss3, 5, 205 + 120, 100, 15, Turn(-1.0 / 3.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamRM30, kBoss3, 5, 205 + 120, 100, 15, Turn(-1.0 / 6.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamR0, kBoss3, 5, 205 + 120, 100, 15, 0.0f, kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamRP30, kBoss3, 5, 205 + 120, 100, 15, Turn(1.0 / 6.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamRP60, kBoss3, 5, 205 + 120, 100, 15, Turn(1.0 / 3.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamRP90, kBoss3, 5, 205 + 120, 100, 15, Turn(0.5), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLP90, kBoss3, 5, 205 - 120, 100, 15, Turn(0.5), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLP60, kBoss3, 5, 205 - 120, 100, 15, Turn(1.0 / 3.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLP30, kBoss3, 5, 205 - 120, 100, 15, Turn(1.0 / 6.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamL0, kBoss3, 5, 205 - 120, 100, 15, 0.0f, kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLM30, kBoss3, 5, 205 - 120, 100, 15, Turn(-1.0 / 6.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLM60, kBoss3, 5, 205 - 120, 100, 15, Turn(-1.0 / 3.0), kSlow, M::Straight, kV3011},
    {P::SpawnStage3StreamLM90, kBoss3, 5, 205 - 120, 100, 15, Turn(-0.5), kSlow, M::Straight, kV3011},
};

// Where each pool's records start in g_StreamBullets.
constexpr std::array<int, kStreamPoolCount + 1> FirstRecords() {
    // A running sum of the counts: first[0] is 0 and first[1] is 5. The stage 3 eight-member rows
    // (indices 22 and 23) start at 110 and 118.
    std::array<int, kStreamPoolCount + 1> first{};
    for (int i = 0; i < kStreamPoolCount; ++i) first[i + 1] = first[i] + kPools[i].count;
    return first;
}
constexpr std::array<int, kStreamPoolCount + 1> kFirstRecord = FirstRecords();
// The last sum must equal the array size, so every record belongs to exactly one row and no row
// runs past the end.
static_assert(kFirstRecord[kStreamPoolCount] == kStreamBulletCount);

// This is a pointer difference into kPools, so p must be a row of that table, as the rows
// FindAimedStreamPool returns are.
int RowOf(const AimedStreamPool& p) { return static_cast<int>(&p - kPools); }

// Record 0 is the slowest member: once it is off the screen, so is the whole group.
bool GroupLeft(const StreamBullet& first) {
    return first.x + kExitMargin < 0.0f || first.x > static_cast<float>(g_Profile.width) ||
           first.y + kExitMargin < 0.0f || first.y > static_cast<float>(g_Profile.height);
}

// Retires a record where it stands, on record 0's position, then tests it against the ship,
// active or not (a retired record lies beyond an edge, where the ship never is).
void RetireAndTest(std::span<StreamBullet> group, StreamBullet& r, int* testing) {
    // Record 0 is handled first in the loop, so each later record is judged on record 0's position
    // after this frame's move. Once record 0 is out, the rest of the group is retired in the same
    // pass.
    if (GroupLeft(group[0])) r.active = 0;
    TestShipHit(testing, r.x, r.y, kStreamHitBox);
}

}  // namespace

// A linear search where the first match wins. A pool with no row, such as any volley or spiral
// pool, gives null.
const AimedStreamPool* FindAimedStreamPool(BossPool pool) {
    for (const AimedStreamPool& p : kPools)
        if (p.pool == pool) return &p;
    return nullptr;
}

std::span<StreamBullet> StreamPoolRecords(const AimedStreamPool& p) {
    // For example, the SpawnStage3FastStreamL100x8 row spans records 110 to 117.
    return {g_StreamBullets + kFirstRecord[RowOf(p)], static_cast<size_t>(p.count)};
}

// Every inactive record of the group is launched in one call; a group whose records are all still
// flying launches nothing. Example: with stage 1's boss at x 0, SpawnStage1FastStreamL100 puts the
// muzzle at x 105 and at the boss's y plus 100. It aims at the ship's position plus 15 on each
// axis.
void LaunchAimedStream(const AimedStreamPool& p) {
    std::span<StreamBullet> group = StreamPoolRecords(p);
    for (StreamBullet& r : group) {
        if (r.active) continue;
        r.active = 1;
        // Only swerving groups use the swerve. Clearing it restarts their drift from this launch.
        if (p.mover != StreamMover::Straight) r.swerve = 0.0f;
        r.x = p.boss->x + p.a;
        r.y = p.boss->y + p.b;
        r.launchX = r.x;
        r.launchY = r.y;
        // The whole group's speeds are rewritten from the table, member j getting speeds[j].
        // Record 0 is therefore always the slowest: 260 in fast pools, 170 in slow ones.
        for (int j = 0; j < p.count; ++j) group[j].speed = p.speeds[j];
        r.aimX = g_PlayerPos.x + p.aim - r.x;
        r.aimY = g_PlayerPos.y + p.aim - r.y;
        // AimAngle computes the angle from the aim vector and the row's turn, and MoveAlongAngle
        // later flies the record along it.
        r.angle = AimAngle(r.aimX, r.aimY, p.angleOffset);
    }
}

void MoveAimedStream(const AimedStreamPool& p) {
    std::span<StreamBullet> group = StreamPoolRecords(p);
    // One copy of g_PlayerAlive per group, passed to every record's hit test so that all the tests
    // share it.
    int testing = g_PlayerAlive;
    for (StreamBullet& r : group) {
        if (r.active) MoveAlongAngle(r);
        RetireAndTest(group, r, &testing);
    }
}

// For about 1.15 s after the launch each member also drifts sideways at half its speed and down at
// a tenth of it; the drift follows each member's speed, so the group stays on one line.
void MoveSwervingStream(const AimedStreamPool& p) {
    std::span<StreamBullet> group = StreamPoolRecords(p);
    const float side = p.mover == StreamMover::SwerveLeft ? -1.0f : 1.0f;
    const float dt = g_FrameSeconds;
    int testing = g_PlayerAlive;
    for (StreamBullet& r : group) {
        if (r.active) {
            r.swerve = r.swerve + 260.0f * dt;
            // The swerve grows by 260 per second, and the drift applies while it is at most 300,
            // about 1.15 s. Record 0 at speed 260 drifts 130 pixels per second sideways and 26
            // down. The frame that pushes the swerve past 300 gets no drift, and the clamp at 300
            // means every later frame passes 300 too, so the drift never returns.
            if (r.swerve <= 300.0f) {
                if (side < 0.0f)
                    r.x = r.x - r.speed * dt * 0.5f;
                else
                    r.x = r.x + r.speed * dt * 0.5f;
                r.y = r.y + r.speed * dt / 10.0f;
            }
            if (r.swerve > 300.0f) r.swerve = 300.0f;
            MoveAlongAngle(r);
        }
        RetireAndTest(group, r, &testing);
    }
}

void DrawStreamPool(const AimedStreamPool& p) {
    // A plain 30 by 30 strip from the row's picture. The whole group, active or not, is handed to
    // DrawSpritePool.
    const SpriteStrip strip{p.image, kPictureSize, kPictureSize, DrawVariant::Plain, 0, 0, 0};
    std::span<StreamBullet> records = StreamPoolRecords(p);
    DrawSpritePool(records.data(), static_cast<int>(records.size()), strip);
}

void RunStreamLauncher(BossPool pool) {
    // The trace comes before the lookup, so pools with no row are traced too.
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const AimedStreamPool* p = FindAimedStreamPool(pool)) LaunchAimedStream(*p);
}

void MoveAndDrawStreamPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    const AimedStreamPool* p = FindAimedStreamPool(pool);
    if (!p) return;
    // An unknown pool has already returned, so it is neither moved nor drawn. The draw comes after
    // the move, so it shows this frame's positions.
    switch (p->mover) {
        case StreamMover::Straight: MoveAimedStream(*p); break;
        case StreamMover::SwerveLeft:
        case StreamMover::SwerveRight: MoveSwervingStream(*p); break;
    }
    DrawStreamPool(*p);
}

// Pool by pool in table order, one Rand() per record. The swerve keeps its value: the launcher
// clears it before a swerving shot flies.
void ResetStreamPools() {
    // Reordering the rows of kPools or changing a count shifts which record takes which random
    // draw.
    for (const AimedStreamPool& p : kPools) {
        for (StreamBullet& r : StreamPoolRecords(p)) ResetShotRecord(r);
    }
}
