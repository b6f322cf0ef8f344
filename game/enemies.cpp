/*
 * Runs the small enemies slot by slot, all state in g_Enemies. SpawnEnemy fills a free slot at a
 * random x just above the screen with random speeds. MoveEnemy steps the slot's movement pattern
 * and frees and parks it once it leaves the exit box. DrawEnemy draws the sprite until `hit` is
 * set, then the explosion. Patterns 3 to 8 read speed windows off a clock that each schedule runs
 * at its own rate, and 9 and 10 turn in a circle. A slot becomes free when it leaves the exit box
 * or when its two explosion loops end.
 */
#include "game/enemies.h"

#include <cmath>
#include <span>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/coins.h"
#include "game/play_state.h"
#include "stages/call_trace.h"
#include "stages/shot_kit.h"

EnemyRecord g_Enemies[kEnemySlots] = {};

namespace {

constexpr float kOneDegree = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kCircleSpeed = 170.0f;

// A speed window of a pattern schedule: while lo <= c <= hi the speeds below apply.
struct SpeedWindow {
    float lo, hi;
    float vy, vx;
};

// How a scheduled pattern runs: its clock rate, the clock value that restarts it, its windows,
// and whether it steers vy too (patterns 3 and 4 fall at a fixed speed).
struct PatternSchedule {
    float rate;
    float resetAt;
    std::span<const SpeedWindow> windows;
    bool setsVy;
};

// The clock runs at 10 per second, so vx climbs from 10 to 180 px/s over about 16 s. It holds
// there until the reset at 381, about 38 s. Vy is untouched here.
constexpr SpeedWindow kS3Windows[] = {
    {0, 20, 0, 10},     {21, 40, 0, 15},    {41, 60, 0, 20},    {61, 80, 0, 30},   {81, 100, 0, 40},
    {101, 120, 0, 70},  {121, 140, 0, 120}, {141, 160, 0, 160}, {161, 380, 0, 180},
};
// The enemy falls at 220 px/s while vx swings out to 310 and back. From 91 it stops falling and
// slides at 90 px/s. At 40 per second the round lasts about 5 s.
constexpr SpeedWindow kS5Windows[] = {
    {0, 10, 220, 0},    {11, 20, 220, 40},  {21, 30, 220, 110}, {31, 40, 220, 160}, {41, 50, 220, 210},
    {51, 60, 220, 255}, {61, 70, 220, 310}, {71, 80, 220, 240}, {81, 90, 220, 180}, {91, 200, 0, 90},
};
// Vy falls from 320 to negative, so the enemy dives, turns and climbs back up while vx turns from
// right to left. At 80 per second the round lasts about 3.3 s.
constexpr SpeedWindow kS7Windows[] = {
    {0, 10, 320, 0},        {11, 20, 280, 40},      {21, 30, 260, 110},     {31, 40, 240, 160},
    {41, 50, 220, 180},     {51, 60, 220, 200},     {61, 70, 220, 220},     {71, 80, 220, 200},
    {81, 90, 120, 180},     {91, 100, 0, 90},       {101, 110, -90, 0},     {111, 120, -130, -30},
    {121, 130, -160, -60},  {131, 140, -190, -90},  {141, 150, -220, -180}, {151, 260, -220, -240},
};

const PatternSchedule kS3{10.0f, 381.0f, kS3Windows, false};
const PatternSchedule kS5{40.0f, 201.0f, kS5Windows, true};
const PatternSchedule kS7{80.0f, 261.0f, kS7Windows, true};

// Scheduled patterns 3 to 8 in pairs: the odd one flies right, the even one its mirror.
void RunScheduledPattern(EnemyRecord& e, const PatternSchedule& s, bool mirrored, float dt) {
    // Patterns 3 and 4 fall at a fixed 120 px/s, whatever vy the spawn gave them.
    const float fall = s.setsVy ? e.vy : 120.0f;
    // The move uses last frame's speeds; the windows chosen below take effect on the next frame.
    e.y = e.y + fall * dt;
    if (mirrored)
        e.x = e.x - e.vx * dt;
    else
        e.x = e.x + e.vx * dt;
    e.patternTimer = e.patternTimer + s.rate * dt;
    const float c = e.patternTimer;
    // In a gap between windows, such as 20 < c < 21 or past the last window's hi, no window
    // matches and the previous speeds stay.
    for (const SpeedWindow& w : s.windows) {
        if (w.lo <= c && c <= w.hi) {
            if (s.setsVy) e.vy = w.vy;
            e.vx = w.vx;
        }
    }
    if (c >= s.resetAt) e.patternTimer = 0.0f;
}

// One circle step of patterns 9 and 10, moved by the speed the previous step stored.
void RunCirclePattern(EnemyRecord& e, bool rightward, float dt) {
    const float s = static_cast<float>(std::sin(static_cast<double>(e.angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(e.angle)));
    if (rightward) {
        // Rightward starts at angle 0 moving +x. As the angle goes negative, -sin turns positive,
        // so the path bends down the screen. The leftward case mirrors it.
        e.y = e.y - s * e.speed * dt;
        e.x = e.x + c * e.speed * dt;
    } else {
        e.y = e.y + s * e.speed * dt;
        e.x = e.x - c * e.speed * dt;
    }
    e.speed = kCircleSpeed;
    if (rightward) {
        // The angle turns one degree per call, not per second, so the turning rate follows the
        // frame rate. At -2π it restarts at -1 degree.
        e.angle = e.angle - kOneDegree;
        if (e.angle <= -kTwoPi) e.angle = -kOneDegree;
    } else {
        e.angle = e.angle + kOneDegree;
        if (e.angle >= kTwoPi) e.angle = kOneDegree;
    }
}

void RunPattern(EnemyRecord& e, MovementPattern pattern) {
    const float dt = g_FrameSeconds;
    switch (pattern) {
        case 0:
            e.y = e.y + e.vy * dt;
            break;
        case 1:
            // Homes in sideways on the ship.
            e.y = e.y + e.vy * dt;
            e.x = e.x + e.vx * dt;
            // The first frame moves by the spawn's vx of 20 to 39. After that vx is ±50 towards
            // the ship, and it is left unchanged when the x values are equal.
            if (e.x > g_PlayerPos.x) e.vx = -50.0f;
            if (e.x < g_PlayerPos.x) e.vx = 50.0f;
            break;
        case 2: {
            // Sways: right for 2 s, left for 2 s; at exactly 20 both steps run.
            e.y = e.y + e.vy * dt;
            // Between 40 and 41 neither step runs, so the enemy only falls.
            e.patternTimer = e.patternTimer + 10.0f * dt;
            const float c = e.patternTimer;
            if (0.0f <= c && c <= 20.0f) e.x = e.x + e.vx * dt;
            if (20.0f <= c && c <= 40.0f) e.x = e.x - e.vx * dt;
            if (c >= 41.0f) e.patternTimer = 0.0f;
            break;
        }
        case 3: RunScheduledPattern(e, kS3, false, dt); break;
        case 4: RunScheduledPattern(e, kS3, true, dt); break;
        case 5: RunScheduledPattern(e, kS5, false, dt); break;
        case 6: RunScheduledPattern(e, kS5, true, dt); break;
        case 7: RunScheduledPattern(e, kS7, false, dt); break;
        case 8: RunScheduledPattern(e, kS7, true, dt); break;
        case 9: RunCirclePattern(e, false, dt); break;
        case 10: RunCirclePattern(e, true, dt); break;
        default: break;
    }
}

void ParkEnemy(EnemyRecord& e) {
    e.x = ParkPosition.x;
    e.y = ParkPosition.y;
}

// A sprite kind: up to two engine flames, then the body.
struct FlameSpot {
    int dx, dy;
};

struct EnemySprite {
    const int* flameImage;  // nullptr: no flames
    int flameCount;
    FlameSpot flames[2];
    const int* body;  // nullptr: a kind no stage uses, nothing is drawn
    int width, height;
    int dx, dy;  // where the body is drawn relative to the record
};

constexpr int kFlameWidth = 20;
constexpr int kFlameHeight = 70;
constexpr int kFlameFrames = 20;

const EnemySprite kEnemySprites[] = {
    /* 0 */ {nullptr, 0, {}, &g_ImgSZAK1, 60, 60, 5, 10},
    /* 1 */ {&g_ImgZFIRE1, 1, {{25, -40}}, &g_ImgSZAK2, 70, 80, 0, 0},
    /* 2 */ {&g_ImgZFIRE2, 2, {{5, -54}, {55, -54}}, &g_ImgSZAK3, 80, 80, 0, 0},
    /* 3 */ {nullptr, 0, {}, nullptr, 0, 0, 0, 0},
    /* 4 */ {&g_ImgZFIRE2, 2, {{12, -42}, {48, -42}}, &g_ImgSZAK5, 80, 80, 0, 0},
    /* 5 */ {nullptr, 0, {}, &g_ImgSZAK6, 80, 80, 0, 0},
    /* 6 */ {nullptr, 0, {}, &g_ImgSZAK6, 80, 80, 0, 0},
    /* 7 */ {nullptr, 0, {}, &g_ImgSZAK7, 240, 300, -80, -110},
    /* 8 */ {nullptr, 0, {}, nullptr, 0, 0, 0, 0},
    /* 9 */ {&g_ImgZFIRE2, 2, {{0, -115}, {60, -115}}, &g_ImgSZAK9, 240, 300, -80, -110},
    /* 10 */ {&g_ImgZFIRE2, 2, {{-10, -185}, {70, -185}}, &g_ImgSZAK10, 240, 440, -80, -180},
};
// Eleven kinds, 0 to 10; DrawSprite draws nothing for any kind outside them.
constexpr int kSpriteKinds = static_cast<int>(sizeof(kEnemySprites) / sizeof(kEnemySprites[0]));

void DrawSprite(EnemyRecord& e, int kind) {
    if (kind < 0 || kind >= kSpriteKinds) return;
    const EnemySprite& s = kEnemySprites[kind];
    if (s.flameImage != nullptr) {
        // The flame frame selects a 20-px column. It advances only for kinds with flames and wraps
        // from 19 to 0.
        const int left = kFlameWidth * e.flameFrame;
        for (int i = 0; i < s.flameCount; ++i) {
            Blit(static_cast<int>(e.x + static_cast<float>(s.flames[i].dx)),
                 static_cast<int>(e.y + static_cast<float>(s.flames[i].dy)), *s.flameImage, left, 0,
                 left + kFlameWidth, kFlameHeight);
        }
        e.flameFrame += 1;
        if (e.flameFrame > kFlameFrames - 1) e.flameFrame = 0;
    }
    if (s.body != nullptr) {
        // Kinds 7, 9 and 10 are drawn up and left of the record (dx -80, dy -110 or -180).
        Blit(static_cast<int>(e.x + static_cast<float>(s.dx)), static_cast<int>(e.y + static_cast<float>(s.dy)),
             *s.body, 0, 0, s.width, s.height);
    }
}

// One picture of an explosion set: frame e of a strip of square frames, drawn at
// (x + ax*e + bx, y + ay*e + by).
struct ExplosionPiece {
    const int* image;
    int size;
    int ax, bx, ay, by;
};

enum class ExplosionSet { A, B, C };

constexpr ExplosionPiece kSetA[] = {
    {&g_ImgZBAK3B, 80, 0, 0, 0, 0},    {&g_ImgZBAK3B, 80, -6, 20, -6, 20}, {&g_ImgZBAK3B, 80, 6, 20, 2, 20},
    {&g_ImgZBAK3B, 80, -6, 20, 6, 20}, {&g_ImgZBAK3B, 80, 1, 20, -6, 20},
};
constexpr ExplosionPiece kSetB[] = {
    {&g_ImgZBAK2B, 80, 0, 0, 0, 0},     {&g_ImgZBAK6B, 40, -4, 20, -6, 20}, {&g_ImgZBAK6B, 40, 1, 20, 7, 20},
    {&g_ImgZBAK6B, 40, 7, 20, -1, 20},  {&g_ImgZBAK6B, 40, -6, 20, 3, 20},  {&g_ImgZBAK6B, 40, -7, 20, -6, 20},
    {&g_ImgZBAK6B, 40, 5, 20, -8, 20},
};
constexpr ExplosionPiece kSetC[] = {
    {&g_ImgZBAK2B, 80, 6, 20, -1, 20}, {&g_ImgZBAK2B, 80, 6, 20, 6, 20},   {&g_ImgZBAK2B, 80, -6, 20, 4, 20},
    {&g_ImgZBAK2B, 80, 2, 20, -6, 20}, {&g_ImgZBAK2B, 80, 0, 0, 0, 0},     {&g_ImgZBAK2B, 80, -6, 20, -6, 20},
};

// With style 0 every enemy uses set A. Otherwise variant 2 gives B, 3 gives C, and 0 and 1 give A.
ExplosionSet ChooseExplosionSet(int variant) {
    if (g_ExplosionStyle == 0) return ExplosionSet::A;
    switch (variant) {
        case 2: return ExplosionSet::B;
        case 3: return ExplosionSet::C;
        default: return ExplosionSet::A;
    }
}

std::span<const ExplosionPiece> ExplosionPieces(ExplosionSet set) {
    switch (set) {
        case ExplosionSet::A: return kSetA;
        case ExplosionSet::B: return kSetB;
        case ExplosionSet::C: return kSetC;
    }
    return kSetA;
}

}  // namespace

void DrawExplosionFrame(float x, float y, int variant, int frame) {
    for (const ExplosionPiece& p : ExplosionPieces(ChooseExplosionSet(variant))) {
        // Set A's second piece at frame 5 lands at (x - 10, y - 10). The pieces with zero factors
        // stay at (x, y) while the rest drift apart frame by frame.
        const float px = x + static_cast<float>(p.ax * frame + p.bx);
        const float py = y + static_cast<float>(p.ay * frame + p.by);
        // The source column moves one frame width along the strip per frame.
        const int left = p.size * frame;
        Blit(static_cast<int>(px), static_cast<int>(py), *p.image, left, 0, left + p.size, p.size);
    }
}

bool AdvanceExplosion(int* frame, int* loops) {
    // The sound plays whenever the frame is 0, so it sounds at the start of each loop.
    if (*frame == 0) PlaySoundObject(g_SndBOM, -1);
    *frame += 1;
    if (*frame > 9) {
        *loops += 1;
        *frame = 0;
    }
    // Frame 9 wraps to 0 and counts a loop, so this is true on the 20th call, after frames 0 to 9
    // have been drawn twice.
    return *loops > 1;
}

void SpawnEnemy(int slot, int width, int height) {
    TraceCall("SpawnEnemy", slot, width, height);
    EnemyRecord& e = g_Enemies[slot];
    if (e.active != 0) return;
    // An exploding enemy is still active, so its slot waits for the explosion's end.
    e.x = static_cast<float>(g_Profile.left + Rand() % 290);
    // The enemy starts with its bottom edge at y 0, just above the screen.
    e.y = static_cast<float>(-height);
    // Variant 0 to 3, vy 70 to 139 px/s, vx 20 to 39 px/s.
    e.explosionVariant = Rand() % 4;
    e.vy = static_cast<float>(Rand() % 70 + 70);
    e.vx = static_cast<float>(Rand() % 20 + 20);
    e.active = 1;
    e.hit = 0;
    // An enemy parked during its explosion keeps its loop count; the next explosion starts afresh.
    e.explosionLoops = 0;
    e.explosionFrame = 0;
    e.flameFrame = 0;
    e.patternTimer = 0.0f;
    e.angle = 0.0f;
}

void MoveEnemy(int slot, MovementPattern pattern, int width, int height) {
    TraceCall("MoveEnemy", slot, pattern, width, height);
    EnemyRecord& e = g_Enemies[slot];
    // A free record skips its pattern but still goes through the exit test.
    if (e.active != 0) RunPattern(e, pattern);
    // `hit` stays: an enemy that leaves while exploding finishes its explosion where it is parked.
    if (e.x + static_cast<float>(width) < 0.0f || e.x > static_cast<float>(g_Profile.width) ||
        e.y + static_cast<float>(height) < 0.0f || e.y > static_cast<float>(height + g_Profile.height)) {
        e.active = 0;
        ParkEnemy(e);
    }
}

void DrawEnemy(int slot, int kind) {
    TraceCall("DrawEnemy", slot, kind);
    EnemyRecord& e = g_Enemies[slot];
    if (e.hit == 0) {
        DrawSprite(e, kind);
        return;
    }
    DrawExplosionFrame(e.x, e.y, e.explosionVariant, e.explosionFrame);
    // This runs on every explosion frame.
    DropEnemyCoin(slot);
    // Pattern 0 leaves the wreck in place. Patterns 1 and 3 to 8 write their own speeds again, and
    // 3 and 4 keep falling at 120 px/s.
    e.vx = 0.0f;
    e.vy = 0.0f;
    if (AdvanceExplosion(&e.explosionFrame, &e.explosionLoops)) {
        // Every explosion field is cleared so that the next SpawnEnemy finds the slot free and
        // starts its explosion from frame 0.
        e.active = 0;
        e.hit = 0;
        e.skip = 0;
        e.explosionFrame = 0;
        e.explosionLoops = 0;
        ParkEnemy(e);
    }
}
