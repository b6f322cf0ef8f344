#include "stages/hooks.h"

#include <iterator>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "stages/call_trace.h"

MissileRecord g_HookShots[kHookGunCount][kHookShotCount];
int g_HookGunCounters[kHookGunCount];

namespace {

using enum HookBandSet;

// The muzzles centre the shots at boss x + 150 and boss x + 290, either side of the centre line.
const HookGun kHookGuns[kHookGunCount] = {
    {BossPool::TickHookGun1, 0, 135, 135, 0, 20, A, &g_ImgRAY4, 30, 30},
    {BossPool::TickHookGun2, 1, 275, 135, 1, 20, A, &g_ImgRAY4, 30, 30},
    {BossPool::TickHookGun3, 2, 130, 130, 0, 30, B, &g_ImgRAY5, 40, 40},
    {BossPool::TickHookGun4, 3, 270, 130, 1, 30, B, &g_ImgRAY5, 40, 40},
    {BossPool::TickHookGun5, 4, 125, 105, 0, 40, C, &g_ImgRAY6, 50, 50},
    {BossPool::TickHookGun6, 5, 265, 105, 1, 40, C, &g_ImgRAY6, 50, 50},
};

// A phase band, bounds inclusive, with the steps of a left gun in pixels per frame.
struct HookBand {
    float lo, hi;
    int dx, dy;
};

// clang-format off
constexpr HookBand kBandsA[] = {
    {0, 3, -6, 0}, {4, 6, -6, 3}, {7, 9, -6, 6}, {10, 12, -3, 6}, {13, 15, 0, 6}, {16, 18, 1, 6}, {19, 21, 2, 6},
    {22, 250, 3, 6},
};
constexpr HookBand kBandsB[] = {
    {0, 3, -6, 0}, {4, 6, -6, 3}, {7, 9, -6, 6}, {10, 12, -3, 6}, {13, 15, 0, 6}, {16, 18, 1, 6}, {19, 21, 2, 6},
    {22, 24, 3, 6}, {25, 27, 4, 6}, {28, 250, 5, 6},
};
// No band of 9: the last one steps by 10.
constexpr HookBand kBandsC[] = {
    {0, 3, -6, 0}, {4, 6, -6, 3}, {7, 9, -6, 6}, {10, 12, -3, 6}, {13, 15, 0, 6}, {16, 18, 1, 6}, {19, 21, 2, 6},
    {22, 24, 3, 6}, {25, 27, 4, 6}, {28, 30, 5, 6}, {31, 33, 6, 6}, {34, 36, 7, 6}, {37, 39, 8, 6},
    {40, 280, 10, 6},
};
// clang-format on

// The band holding `phase`; null between bands or past the last, where the shot stands still.
const HookBand* FindHookBand(HookBandSet set, float phase) {
    const HookBand* bands = kBandsA;
    int count = 0;
    switch (set) {
        case A: bands = kBandsA; count = static_cast<int>(std::size(kBandsA)); break;
        case B: bands = kBandsB; count = static_cast<int>(std::size(kBandsB)); break;
        case C: bands = kBandsC; count = static_cast<int>(std::size(kBandsC)); break;
    }
    for (int i = 0; i < count; ++i)
        if (bands[i].lo <= phase && phase <= bands[i].hi) return &bands[i];
    return nullptr;
}

}  // namespace

const HookGun* FindHookGun(BossPool pool) {
    for (const HookGun& g : kHookGuns)
        if (g.pool == pool) return &g;
    return nullptr;
}

void TickHookGun(const HookGun& gun) {
    int& counter = g_HookGunCounters[gun.gun];
    counter = counter + 1;
    if (counter % 3 == 0 && counter >= 3 && counter <= 147) {
        PlaceHookShot(gun, counter / 3);
        return;
    }
    if (counter == 150) counter = 0;
}

void PlaceHookShot(const HookGun& gun, int index) {
    MissileRecord& r = g_HookShots[gun.gun][index];
    if (r.active) return;  // that shot of the cycle is skipped
    r.active = 1;
    r.x = static_cast<int>(g_Stage3Boss.x) + gun.muzzleX;
    r.y = static_cast<int>(g_Stage3Boss.y) + gun.muzzleY;
}

void MoveHookShots(const HookGun& gun) {
    for (MissileRecord& r : g_HookShots[gun.gun]) {
        if (!r.active) continue;
        r.phase = r.phase + gun.phaseRate * g_FrameSeconds;
        // Steps are per frame while the phase runs on the frame time: the frame rate sets how
        // long each leg of the hook is.
        if (const HookBand* band = FindHookBand(gun.bands, r.phase)) {
            r.x += gun.mirrored ? -band->dx : band->dx;
            r.y += band->dy;
        }
        if (r.y > g_Profile.height) {
            r.active = 0;
            r.phase = 0.0f;
        }
    }
}

// Only shots in flight are drawn.
void DrawHookShots(const HookGun& gun) {
    for (const MissileRecord& r : g_HookShots[gun.gun])
        if (r.active) Blit(r.x, r.y, *gun.image, 0, 0, gun.width, gun.height);
}

void TickHookGun(BossPool pool) {
    TraceCall("RunBossPoolLauncher", static_cast<int>(pool));
    if (const HookGun* gun = FindHookGun(pool)) TickHookGun(*gun);
}

void MoveAndDrawHookPool(BossPool pool) {
    TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));
    if (const HookGun* gun = FindHookGun(pool)) {
        MoveHookShots(*gun);
        DrawHookShots(*gun);
    }
}

// The records' other fields keep their values; hook shots draw no animation counter.
void ResetHookPools() {
    for (int g = 0; g < kHookGunCount; ++g) {
        g_HookGunCounters[g] = 0;
        for (MissileRecord& r : g_HookShots[g]) {
            r.x = -500;
            r.y = 500;
            r.phase = 0.0f;
            r.active = 0;
        }
    }
}
