// The player's weapons: the three shot pools, the missiles, the ring shots, the fire sequencer
// counters and the muzzle-flash flags.
#pragma once

// A shot of the main, twin and six-way pools. The pools are lanes of 26 records.
struct PlayerShotRecord {
    int x, y;
    int stepX;  // sideways step per frame
    int stepY;  // vertical step per frame
    int active;
};

// A missile; also the record of the hook shots.
struct MissileRecord {
    int x, y;
    float phase;  // curve parameter, 0 on a free record
    int active;
};

struct RingShot {
    int x, y;
    int speed;  // pixels per frame along the angle
    int active;
    float angle;
};

inline constexpr int kShotLane = 26;
inline constexpr int kMainShotCount = 78;
inline constexpr int kTwinShotCount = 78;
inline constexpr int kSixWayShotCount = 156;
inline constexpr int kMissileCount = 200;
inline constexpr int kRingShotCount = 80;

extern PlayerShotRecord g_MainShots[kMainShotCount];
extern PlayerShotRecord g_TwinShots[kTwinShotCount];
extern PlayerShotRecord g_SixWayShots[kSixWayShotCount];
extern MissileRecord g_Missiles[kMissileCount];
extern RingShot g_RingShots[kRingShotCount];

// Fire sequencer counters, kept while the keys are up.
extern int g_TwinShotTick;
extern int g_SixWayShotTick;
extern int g_MainShotTick;
extern int g_MissileTick;
extern int g_RingShotTick;

extern int g_MuzzleFlash;  // twin shot
extern int g_MainMuzzleFlash;
extern int g_SixWayMuzzleFlash;

// Fire sequencers: one tick per held fire condition per frame; fixed counts fire a volley.
void TickTwinShot();
void TickSixWayShot();
void TickMainShot();
void TickMissileSalvo();
void TickRingShot();

// Volleys: one record index per lane; a record still in flight leaves its lane silent.
void FireTwinShot(int centre, int left, int right);
void FireMainShot(int centre, int left, int right);
void FireSixWayShot(int forward, int back1, int back2, int back3, int back4, int back5);
// One record of each of the four missile groups.
void FireMissileQuad(int a, int b, int c, int d);
void FireRingShotElement(int i);

void DrawPlayerShots();
void DrawRingShots();
