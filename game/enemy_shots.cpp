#include "game/enemy_shots.h"

#include "engine/blit.h"
#include "engine/random.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "stages/call_trace.h"
#include "stages/shot_kit.h"

StreamBullet g_EnemyShots[kEnemySlots] = {};
StreamBullet g_EnemyStreams[kEnemySlots][kEnemyStreamLength] = {};
FanBullet g_LargeEnemyVolleys[kLargeEnemyCount][kLargeEnemyVolleyLength] = {};

namespace {

// The animated 16 x 16 bullet: 24 frames side by side.
const SpriteStrip kAnimatedBullet{&g_ImgVAL16241, 16, 16, DrawVariant::Animated, 24, 0, 0};

const HitBox kSingleShotBox{10.0f, 30.0f, 20.0f, 30.0f};
const HitBox kStreamBox{10.0f, 30.0f, 10.0f, 30.0f};
const HitBox kVolleyBox{-10.0f, 30.0f, 0.0f, 30.0f};

constexpr float kShotMargin = 30.0f;    // the single shots and streams leave 30 px past left and top
constexpr float kVolleyMargin = 40.0f;  // the large enemies' fans 40 px

constexpr int kVolleyCycle = 260;  // frames of one round of five fans
constexpr int kFanWidth = 3;
constexpr int kFansPerCycle = 5;
constexpr int kFanSpacing = 40;  // frames between two fans of a round

// Starts a free record from a muzzle towards an aim point, `offset` radians off the aim line.
template <class Record>
void AimRecord(Record& r, float muzzleX, float muzzleY, float aimPointX, float aimPointY, float offset) {
    r.active = 1;
    r.x = muzzleX;
    r.y = muzzleY;
    r.launchX = muzzleX;
    r.launchY = muzzleY;
    r.aimX = aimPointX - muzzleX;
    r.aimY = aimPointY - muzzleY;
    r.angle = AimAngle(r.aimX, r.aimY, offset);
}

// The animated bullet at the record's position plus `offset`; its counter then advances.
template <class Record>
void DrawAnimatedBullet(Record& r, float offset) {
    BlitSpriteFrame(r.x + offset, r.y + offset, kAnimatedBullet, r.frame);
    r.frame += 1;
    if (r.frame >= kAnimatedBullet.frames) r.frame = 0;
}

// The fixed 30 x 30 bullet, drawn 5 px up and left of the record.
void DrawFixedBullet(const StreamBullet& r, int image) {
    Blit(static_cast<int>(r.x - 5.0f), static_cast<int>(r.y - 5.0f), image, 0, 0, 30, 30);
}

}  // namespace

void FireEnemyShot(int slot) {
    TraceCall("FireEnemyShot", slot);
    StreamBullet& r = g_EnemyShots[slot];
    if (r.active != 0) return;
    const EnemyRecord& e = g_Enemies[slot];
    AimRecord(r, e.x + 25.0f, e.y + 50.0f, g_PlayerPos.x + 15.0f, g_PlayerPos.y + 15.0f, 0.0f);
    r.speed = static_cast<float>(Rand() % 50 + 130);
}

void LaunchEnemyStream(int slot) {
    TraceCall("LaunchEnemyStream", slot);
    StreamBullet* group = g_EnemyStreams[slot];
    const EnemyRecord& e = g_Enemies[slot];
    for (int j = 0; j < kEnemyStreamLength; ++j) {
        if (group[j].active != 0) continue;
        AimRecord(group[j], e.x + 25.0f, e.y + 25.0f, g_PlayerPos.x + 15.0f, g_PlayerPos.y + 15.0f, 0.0f);
        // Record 0 is the slowest, so the group spreads out along one line.
        for (int k = 0; k < kEnemyStreamLength; ++k) group[k].speed = static_cast<float>(260 + 20 * k);
    }
}

void MoveEnemyShot(int slot) {
    TraceCall("MoveEnemyShot", slot);
    int testing = g_PlayerAlive;
    StreamBullet& r = g_EnemyShots[slot];
    if (r.active != 0) {
        MoveAlongAngle(r);
        if (LeavesScreen(r.x, r.y, kShotMargin) || g_ClearEnemyShots == 1) ParkRecord(r);
    }
    // A free record lies parked, far from the ship.
    TestShipHit(&testing, r.x, r.y, kSingleShotBox);
}

void DrawEnemyShot(int slot, int style) {
    TraceCall("DrawEnemyShot", slot, style);
    StreamBullet& r = g_EnemyShots[slot];
    if (r.active == 0) return;
    switch (style) {
        case 0: DrawAnimatedBullet(r, 0.0f); break;
        case 1: DrawFixedBullet(r, g_ImgVALL302); break;
        default: break;
    }
}

void MoveEnemyStream(int group) {
    TraceCall("MoveEnemyStream", group);
    int testing = g_PlayerAlive;
    StreamBullet* records = g_EnemyStreams[group];
    const StreamBullet& first = records[0];
    for (int j = 0; j < kEnemyStreamLength; ++j) {
        StreamBullet& r = records[j];
        if (r.active != 0) {
            MoveAlongAngle(r);
            // The slowest record, 0, decides for the whole group: it leaves last.
            if (LeavesScreen(first.x, first.y, kShotMargin) || g_ClearEnemyShots == 1) r.active = 0;
        }
        // A record that left with its group stays where it was, and in the test.
        TestShipHit(&testing, r.x, r.y, kStreamBox);
    }
}

void DrawEnemyStream(int group, int style) {
    TraceCall("DrawEnemyStream", group, style);
    for (StreamBullet& r : g_EnemyStreams[group]) {
        if (r.active == 0) continue;
        switch (style) {
            case 0: DrawAnimatedBullet(r, 2.0f); break;
            case 1: DrawFixedBullet(r, g_ImgVALL301); break;
            default: break;
        }
    }
}

void TickLargeEnemyVolley(int slot) {
    TraceCall("TickLargeEnemyVolley", slot);
    FanBullet* block = g_LargeEnemyVolleys[slot];
    for (int i = 0; i < kLargeEnemyVolleyLength; ++i) {
        block[i].trigger += 1;
        if (block[i].trigger >= kVolleyCycle) block[i].trigger = 0;
    }
    for (int j = 0; j < kFansPerCycle; ++j) {
        const int first = kFanWidth * j;
        for (int record = first; record < first + kFanWidth; ++record) {
            if (block[record].trigger == kFanSpacing * (j + 1)) FireLargeEnemyFan(slot, record, first);
        }
    }
}

void FireLargeEnemyFan(int slot, int record, int first) {
    TraceCall("FireLargeEnemyFan", slot, record, first);
    FanBullet& r = g_LargeEnemyVolleys[slot][record];
    if (r.active != 0) return;
    // -12, 0 and +12 degrees; the step in double, the 12 degrees taken off in float.
    const float offset = static_cast<float>(static_cast<double>(record - first) * 0.20943951023931953) - 0.20943952f;
    const LargeEnemyRecord& e = g_LargeEnemies[slot];
    AimRecord(r, e.x + 20.0f, e.y + 20.0f, g_PlayerPos.x + 10.0f, g_PlayerPos.y + 10.0f, offset);
    r.speed = 220.0f;
}

void MoveLargeEnemyVolley(int slot) {
    TraceCall("MoveLargeEnemyVolley", slot);
    int testing = g_PlayerAlive;
    for (FanBullet& r : g_LargeEnemyVolleys[slot]) {
        if (r.active == 0) continue;
        MoveAlongAngle(r);
        if (LeavesScreen(r.x, r.y, kVolleyMargin) || g_ClearEnemyShots == 1) {
            ParkRecord(r);
            continue;
        }
        TestShipHit(&testing, r.x, r.y, kVolleyBox);
    }
}

void DrawLargeEnemyVolley(int slot, int style) {
    TraceCall("DrawLargeEnemyVolley", slot, style);
    // The stages always ask for style 1, the animated bullet; parked records are drawn off screen.
    for (FanBullet& r : g_LargeEnemyVolleys[slot]) DrawAnimatedBullet(r, 12.0f);
}
