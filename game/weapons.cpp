#include "game/weapons.h"

#include "engine/blit.h"
#include "engine/sound.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "stages/call_trace.h"

PlayerShotRecord g_MainShots[kMainShotCount] = {};
PlayerShotRecord g_TwinShots[kTwinShotCount] = {};
PlayerShotRecord g_SixWayShots[kSixWayShotCount] = {};
MissileRecord g_Missiles[kMissileCount] = {};
RingShot g_RingShots[kRingShotCount] = {};

int g_TwinShotTick = 0;
int g_SixWayShotTick = 0;
int g_MainShotTick = 0;
int g_MissileTick = 0;
int g_RingShotTick = 0;

int g_MuzzleFlash = 0;
int g_MainMuzzleFlash = 0;
int g_SixWayMuzzleFlash = 0;

namespace {

// One lane of a shot pool: where its shot starts, how it drifts and how it is drawn.
struct ShotLane {
    int dx, dy;          // start offset from the ship
    int stepX;           // sideways step without the power-up; 0: the lane does not drift
    int needsOptionA;    // side lanes only fly with the power-up
    int setsTwinFlash;   // the six-way shot's centre rear lane also lights the twin flash
    const int* image;
    int left, top, right, bottom;  // source rectangle
    int drawDx;          // the picture's offset from the record
};

// A muzzle flash drawn by DrawPlayerShots in the frame after its volley.
struct FlashBlit {
    const int* image;
    int dx, dy;  // from the ship
    int width, height;
    int needsOptionA;
};

enum ShotKind { kTwinShotKind, kMainShotKind, kSixWayShotKind, kShotKindCount };

struct ShotPool {
    PlayerShotRecord* records;
    int laneCount;  // lanes of kShotLane records
    ShotLane lanes[6];
    int* flash;            // set by a volley whose lane 0 flies
    int flashBeforeFirst;  // the flash is drawn before record 0, else after it
    FlashBlit flashBlits[2];
};

constexpr int kShotStepY = 10;

const ShotPool kShotPools[kShotKindCount] = {
    // kTwinShotKind
    {g_TwinShots, 3,
     {{0, -38, 0, 0, 0, &g_ImgSFLH6, 0, 0, 60, 60, 0},
      {-15, -38, 2, 1, 0, &g_ImgSFLH7, 0, 0, 60, 60, 0},
      {15, -38, 2, 1, 0, &g_ImgSFLH8, 0, 0, 60, 60, 0}},
     &g_MuzzleFlash, 1,
     {{&g_ImgFLHST12, -5, -15, 70, 50, 0}, {nullptr, 0, 0, 0, 0, 0}}},
    // kMainShotKind
    {g_MainShots, 3,
     {{0, -38, 0, 0, 0, &g_ImgFLW1_3, 0, 0, 120, 60, -30},
      {-30, -38, 3, 1, 0, &g_ImgFLW2_1, 0, 0, 60, 60, 0},
      {30, -38, 3, 1, 0, &g_ImgFLW3_2, 0, 0, 60, 60, 0}},
     &g_MainMuzzleFlash, 0,
     {{&g_ImgFLHST2, -5, -15, 70, 36, 0}, {&g_ImgFLHST22, -32, -40, 124, 70, 1}}},
    // kSixWayShotKind: lane 0 forward, lanes 1 to 5 behind the ship
    {g_SixWayShots, 6,
     {{0, -38, 0, 0, 0, &g_ImgSFLHV1, 120, 0, 180, 60, 0},
      {-15, 28, 2, 0, 0, &g_ImgSFLHV2, 0, 0, 60, 60, 0},
      {-15, 28, 1, 0, 0, &g_ImgSFLHV2, 60, 0, 120, 60, 0},
      {0, 28, 0, 0, 1, &g_ImgSFLHV2, 120, 0, 180, 60, 0},
      {15, 28, 1, 0, 0, &g_ImgSFLHV2, 180, 0, 240, 60, 0},
      {15, 28, 2, 0, 0, &g_ImgSFLHV2, 240, 0, 300, 60, 0}},
     &g_SixWayMuzzleFlash, 0,
     {{&g_ImgFLHST2, -5, -15, 70, 36, 0}, {&g_ImgFLHST22, -32, 5, 124, 70, 1}}},
};

int ShipX() { return static_cast<int>(g_PlayerPos.x); }
int ShipY() { return static_cast<int>(g_PlayerPos.y); }

// Option B doubles every step.
int StepScale() { return g_PowerUpItem.optionB ? 2 : 1; }

// One volley of a shot pool: records[j] is the record of lane j.
void FireShotVolley(ShotKind kind, const int* records) {
    const ShotPool& pool = kShotPools[kind];
    const int px = ShipX();
    const int py = ShipY();
    for (int j = 0; j < pool.laneCount; ++j) {
        const ShotLane& lane = pool.lanes[j];
        if (lane.needsOptionA && !g_PowerUpItem.optionA) continue;
        const int index = records[j];
        if (index < kShotLane * j || index >= kShotLane * (j + 1)) continue;
        PlayerShotRecord& shot = pool.records[index];
        if (shot.active != 0) continue;
        shot.active = 1;
        shot.x = px + lane.dx;
        shot.y = py + lane.dy;
        if (lane.stepX != 0) shot.stepX = lane.stepX * StepScale();
        shot.stepY = kShotStepY * StepScale();
        if (j == 0) {
            PlaySoundObject(g_SndSHOT, -1);
            *pool.flash = 1;
        }
        if (lane.setsTwinFlash) g_MuzzleFlash = 1;
    }
    // The twin shot switches the special beam on with every volley, free records or not.
    if (kind == kTwinShotKind && g_PowerUpItem.optionA) {
        for (BeamSegment& segment : g_BeamSegments) segment.on = 1;
    }
}

void DrawShotFlash(const ShotPool& pool) {
    if (!*pool.flash) return;
    for (const FlashBlit& f : pool.flashBlits) {
        if (!f.image || (f.needsOptionA && !g_PowerUpItem.optionA)) continue;
        Blit(ShipX() + f.dx, ShipY() + f.dy, *f.image, 0, 0, f.width, f.height);
    }
    *pool.flash = 0;
}

void DrawShotPool(ShotKind kind) {
    const ShotPool& pool = kShotPools[kind];
    if (pool.flashBeforeFirst) DrawShotFlash(pool);
    const int count = pool.laneCount * kShotLane;
    for (int i = 0; i < count; ++i) {
        const PlayerShotRecord& shot = pool.records[i];
        if (shot.active) {
            const ShotLane& lane = pool.lanes[i / kShotLane];
            Blit(shot.x + lane.drawDx, shot.y, *lane.image, lane.left, lane.top, lane.right, lane.bottom);
        }
        if (i == 0 && !pool.flashBeforeFirst) DrawShotFlash(pool);
    }
}

// Volley sequencers: a volley on every 4th tick, cycling through records 1 to 25 of each lane.
constexpr int kVolleyInterval = 4;
constexpr int kVolleyCycle = 100;

void TickVolley(ShotKind kind, int* counter) {
    *counter += 1;
    const int n = *counter;
    if (n % kVolleyInterval == 0 && n >= kVolleyInterval && n <= kVolleyCycle) {
        const int k = n / kVolleyInterval;
        const int records[6] = {k, kShotLane + k, 2 * kShotLane + k, 3 * kShotLane + k, 4 * kShotLane + k,
                                5 * kShotLane + k};
        FireShotVolley(kind, records);
    }
    if (n >= kVolleyCycle) *counter = 0;
}

void PlaceMissile(int index, int dx) {
    if (index < 0 || index >= kMissileCount) return;
    MissileRecord& m = g_Missiles[index];
    if (m.active != 0) return;
    m.x = ShipX() + dx;
    m.y = ShipY() + 10;
    m.active = 1;
}

}  // namespace

void FireTwinShot(int centre, int left, int right) {
    const int records[3] = {centre, left, right};
    FireShotVolley(kTwinShotKind, records);
}

void FireMainShot(int centre, int left, int right) {
    const int records[3] = {centre, left, right};
    FireShotVolley(kMainShotKind, records);
}

void FireSixWayShot(int forward, int back1, int back2, int back3, int back4, int back5) {
    const int records[6] = {forward, back1, back2, back3, back4, back5};
    FireShotVolley(kSixWayShotKind, records);
}

void FireMissileQuad(int a, int b, int c, int d) {
    if (g_PowerUpItem.optionA) {
        PlaceMissile(a, 12);
        PlaceMissile(b, 28);
    }
    PlaceMissile(c, 12);
    PlaceMissile(d, 28);
}

void FireRingShotElement(int i) {
    if (i < 0 || i >= kRingShotCount) return;
    RingShot& ring = g_RingShots[i];
    if (ring.active != 0) return;
    ring.active = 1;
    ring.x = ShipX() - 10;
    ring.y = ShipY() - 10;
    ring.speed = -30;  // flies against its angle
    const float turn = static_cast<float>(static_cast<double>(i - 5) * 3.141592653589793 / 18.0);
    ring.angle = turn + 1.5707964f - 0.34906585f + 3.1415927f;
}

void TickTwinShot() { TickVolley(kTwinShotKind, &g_TwinShotTick); }
void TickMainShot() { TickVolley(kMainShotKind, &g_MainShotTick); }
void TickSixWayShot() { TickVolley(kSixWayShotKind, &g_SixWayShotTick); }

// A quad on every 3rd tick through records 1 to 49 of each group.
void TickMissileSalvo() {
    g_MissileTick += 1;
    const int n = g_MissileTick;
    if (n % 3 == 0 && n >= 3 && n <= 147) {
        const int k = n / 3;
        FireMissileQuad(k, 50 + k, 100 + k, 150 + k);
    }
    if (n >= 147) {
        g_MissileTick = 0;
        g_ClearEnemyShots = 0;
    }
}

// Eight groups of five at 3-tick steps, 48 ticks a cycle: group 0 (tick 24) once, groups 1 to 7
// twice.
void TickRingShot() {
    g_RingShotTick += 1;
    const int n = g_RingShotTick;
    int group = -1;
    if (n == 24)
        group = 0;
    else if (n % 3 == 0 && n >= 3 && n <= 21)
        group = n / 3;
    else if (n % 3 == 0 && n >= 27 && n <= 45)
        group = (n - 24) / 3;
    if (group >= 0) {
        for (int e = 5 * group; e < 5 * group + 5; ++e) FireRingShotElement(e);
    }
    if (n >= 48) g_RingShotTick = 0;
}

void DrawPlayerShots() {
    TraceCall("DrawPlayerShots");
    for (int i = 100; i < kMissileCount; ++i) {
        if (g_Missiles[i].active) Blit(g_Missiles[i].x, g_Missiles[i].y, g_ImgRAY2, 0, 0, 20, 20);
    }
    for (int i = 0; i < 100; ++i) {
        if (g_Missiles[i].active) Blit(g_Missiles[i].x - 5, g_Missiles[i].y - 5, g_ImgRAY1, 0, 0, 30, 30);
    }
    DrawShotPool(kTwinShotKind);
    DrawShotPool(kMainShotKind);
    DrawShotPool(kSixWayShotKind);
}

void DrawRingShots() {
    TraceCall("DrawRingShots");
    // Free elements lie off screen, so all forty are drawn.
    for (int i = 0; i < 40; ++i) BlitUnlessClippedAway(g_RingShots[i].x, g_RingShots[i].y, g_ImgFBOM1, 0, 0, 80, 80);
}
