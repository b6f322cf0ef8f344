#include "game/large_enemies.h"

#include <cmath>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/enemies.h"
#include "stages/call_trace.h"
#include "stages/shot_kit.h"

LargeEnemyRecord g_LargeEnemies[kLargeEnemyCount] = {};
LargeEnemyRecord g_LargeEnemySparks[kLargeEnemyCount][kLargeEnemySparkCount] = {};

namespace {

constexpr float kOneDegree = 0.017453292f;
constexpr float kSparkHitPoints = 1200.0f;
constexpr int kSparkSize = 40;
constexpr int kSparkFrames = 7;
// Where sparks out of use wait.
constexpr FloatPoint kSparkPark{-500.0f, -2550.0f};

}  // namespace

void SpawnLargeEnemy(int slot, int width, int height, int lane) {
    TraceCall("SpawnLargeEnemy", slot, width, height, lane);
    LargeEnemyRecord& e = g_LargeEnemies[slot];
    // The record stays active after its explosion, so each large enemy comes once per stage.
    if (e.active != 0) return;
    switch (lane) {
        case 1: e.x = static_cast<float>(g_Profile.left + 40); break;
        case 2: e.x = static_cast<float>(g_Profile.left + 320 - width); break;
        default: return;
    }
    // The hit points are the stage reset's.
    e.y = static_cast<float>(-height);
    e.explosionVariant = Rand() % 4;
    e.angle = kHalfPi;
    e.clock = 0.0f;
    e.flameFrame = 0;
    e.explosionFrame = 0;
    e.destroyed = 0;
    e.active = 1;
    e.vx = 120.0f;
    e.vy = 120.0f;
}

void MoveLargeEnemy(int slot, int lane, int width, int height) {
    TraceCall("MoveLargeEnemy", slot, lane, width, height);
    LargeEnemyRecord& e = g_LargeEnemies[slot];
    if (e.active == 0) return;
    const float dt = g_FrameSeconds;
    e.clock = e.clock + 10.0f * dt;
    const float c = e.clock;
    // Three seconds of fall; at exactly 30 the circle's first step runs too.
    if (0.0f <= c && c <= 30.0f) e.y = e.y + e.vy * dt;
    if (30.0f <= c && c <= 200.0f) {
        e.x = e.x + static_cast<float>(std::cos(static_cast<double>(e.angle))) * e.vx * dt;
        e.y = e.y + static_cast<float>(std::sin(static_cast<double>(e.angle))) * e.vy * dt;
        switch (lane) {
            case 1: e.angle = e.angle - kOneDegree; break;
            case 2: e.angle = e.angle + kOneDegree; break;
            default: break;
        }
    }
    // Back to the start of the circle, so it never ends.
    if (c >= 181.0f) e.clock = 31.0f;
}

void DrawLargeEnemy(int slot, int kind) {
    TraceCall("DrawLargeEnemy", slot, kind);
    LargeEnemyRecord& e = g_LargeEnemies[slot];
    if (e.destroyed == 0) {
        const int left = 20 * e.flameFrame;
        Blit(static_cast<int>(e.x + 12.0f), static_cast<int>(e.y - 42.0f), g_ImgZFIRE2, left, 0, left + 20, 70);
        Blit(static_cast<int>(e.x + 48.0f), static_cast<int>(e.y - 42.0f), g_ImgZFIRE2, left, 0, left + 20, 70);
        e.flameFrame += 1;
        if (e.flameFrame > 19) e.flameFrame = 0;
        switch (kind) {
            case 1: Blit(static_cast<int>(e.x), static_cast<int>(e.y), g_ImgSZAK4, 0, 0, 80, 80); break;
            case 2: Blit(static_cast<int>(e.x), static_cast<int>(e.y), g_ImgSZAK5, 0, 0, 80, 80); break;
            default: break;
        }
        return;
    }
    DrawExplosionFrame(e.x, e.y, e.explosionVariant, e.explosionFrame);
    e.vx = 0.0f;
    e.vy = 0.0f;
    // No coin: only the small enemies drop one.
    if (AdvanceExplosion(&e.explosionFrame, &e.explosionLoops)) {
        // Parked but still active: it does not come back before the stage reset.
        e.destroyed = 0;
        e.skip = 0;
        e.explosionFrame = 0;
        e.explosionLoops = 0;
        e.x = ParkPosition.x;
        e.y = ParkPosition.y;
    }
}

void EmitLargeEnemySparks(int slot, int width, int height) {
    TraceCall("EmitLargeEnemySparks", slot, width, height);
    const LargeEnemyRecord& e = g_LargeEnemies[slot];
    if (e.hitPoints > kSparkHitPoints) return;
    // A spark is 40 wide; an enemy no wider than that gives no room, and no division by zero.
    const int room = width - kSparkSize > 0 ? width - kSparkSize : 1;
    for (LargeEnemyRecord& s : g_LargeEnemySparks[slot]) {
        if (s.active != 0) continue;
        s.x = e.x + static_cast<float>(Rand() % room);
        s.y = e.y + static_cast<float>((height - kSparkSize) / 2);
        s.explosionVariant = Rand() % 4;
        s.vy = -static_cast<float>(Rand() % 100 + 100);
        s.vx = static_cast<float>(Rand() % 100 - 50);
        s.explosionFrame = 0;
        s.active = 1;
    }
}

void MoveLargeEnemySparks(int slot, int width, int height) {
    TraceCall("MoveLargeEnemySparks", slot, width, height);
    const LargeEnemyRecord& e = g_LargeEnemies[slot];
    const float dt = g_FrameSeconds;
    for (LargeEnemyRecord& s : g_LargeEnemySparks[slot]) {
        if (s.active != 0) {
            s.x = s.x + s.vx * dt;
            s.y = s.y + s.vy * dt;
        }
        // A random reach above the enemy, drawn for every record, so the trail's length flickers.
        const int r = Rand() % 100;
        if (s.y < e.y - static_cast<float>(height) - static_cast<float>(r) || s.x < e.x - 40.0f ||
            s.x > e.x + static_cast<float>(width) + 40.0f) {
            s.active = 0;
            s.x = kSparkPark.x;
            s.y = kSparkPark.y;
        }
    }
}

void DrawLargeEnemySparks(int slot) {
    TraceCall("DrawLargeEnemySparks", slot);
    for (LargeEnemyRecord& s : g_LargeEnemySparks[slot]) {
        if (s.active == 0) continue;
        const int left = kSparkSize * s.explosionFrame;
        Blit(static_cast<int>(s.x), static_cast<int>(s.y), g_ImgZBAK6B, left, 0, left + kSparkSize, kSparkSize);
        s.explosionFrame += 1;
        if (s.explosionFrame >= kSparkFrames) s.explosionFrame = 0;
    }
}
