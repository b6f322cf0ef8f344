/*
 * Holds the play globals shared across the game and the two resets that fill them.
 * ResetPlayerAndScroll sets up a new game: the scroll columns, the ship's start, score 0, power 5
 * and the profile's lives. ResetStage runs at every stage start. It reseeds the random generator
 * from wall time, clears the per-stage counters and parks every object pool with its active flag
 * cleared. Many of these resets draw Rand(), so the order of the pools fixes which random values
 * each record receives after the seed.
 */
#include "game/play_state.h"

#include <initializer_list>

#include "engine/profile.h"
#include "engine/random.h"
#include "game/background.h"
#include "game/coins.h"
#include "game/enemies.h"
#include "game/enemy_shots.h"
#include "game/ending.h"
#include "game/large_enemies.h"
#include "game/powerup.h"
#include "game/ship.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "stages/boss_sparks.h"
#include "stages/pools.h"

float g_StageTime = 0.0f;
int g_StageFrameCount = 0;
FloatPoint g_PlayerPos = {};
FloatPoint g_PlayerVelocity = {};
int g_PlayerAlive = 0;
int g_RespawnProtection = 0;
int g_NoDeath = 0;
int g_Lives = 0;
int g_PowerLevel = 0;
int g_Score = 0;
int g_HighScore = 0;
int g_Paused = 0;
int g_ContinuePrompt = 0;
int g_ClearEnemyShots = 0;

int g_PlayMode = 0;
int g_LevelSetting = 0;
int g_AttackMode = 0;
int g_SecondPassMode = 0;
int g_TranslucencyOn = 0;
int g_AutoFire = 0;
int g_MouseControl = 0;
int g_KeyboardControl = 0;
int g_ExplosionStyle = 0;

namespace {

// Player shots, missiles, ring shots and beam segments wait here between stages.
constexpr int kShotParkX = -500;
constexpr int kShotParkY = 500;

// Leaves the weapon options and the drop count alone, so a stage change keeps them; the new-game
// reset clears them itself.
void ParkPowerUpItem() {
    g_PowerUpItem.x = ParkPosition.x;
    g_PowerUpItem.y = ParkPosition.y;
    g_PowerUpItem.fallSpeed = 0.0f;
    g_PowerUpItem.falling = 0;
    g_PowerUpItem.collected = 0;
}

void ParkPlayerShots(PlayerShotRecord* shots, int count) {
    for (int i = 0; i < count; ++i) {
        shots[i].x = kShotParkX;
        shots[i].y = kShotParkY;
        shots[i].active = 0;
    }
}

// Small enemies, large enemies and their sparks: the pattern fields (angle, speed) stay.
void ResetEnemy(EnemyRecord& e) {
    e.explosionLoops = 0;
    e.explosionFrame = 0;
    e.flameFrame = 0;
    // Rand() % 4 gives each record an explosion variant of 0 to 3.
    e.explosionVariant = Rand() % 4;
    e.x = ParkPosition.x;
    e.y = ParkPosition.y;
    e.vx = 0.0f;
    e.vy = 0.0f;
    e.patternTimer = 0.0f;
    e.skip = 0;
    e.active = 0;
    e.hit = 0;
}

void ResetLargeEnemy(LargeEnemyRecord& e) {
    e.explosionLoops = 0;
    e.explosionFrame = 0;
    e.flameFrame = 0;
    e.explosionVariant = Rand() % 4;
    e.x = ParkPosition.x;
    e.y = ParkPosition.y;
    e.vx = 0.0f;
    e.vy = 0.0f;
    e.clock = 0.0f;
    // Large enemies and sparks alike start each stage at 2000 hit points, so EmitLargeEnemySparks,
    // which waits for 1200 or less, stays quiet until the enemy has lost 800.
    e.hitPoints = 2000.0f;
    e.skip = 0;
    e.active = 0;
    e.destroyed = 0;
}

void ResetEnemyShot(StreamBullet& s) {
    // Rand() % 10 gives each shot a starting animation frame of 0 to 9.
    s.frame = Rand() % 10;
    s.x = ParkPosition.x;
    s.y = ParkPosition.y;
    s.aimX = 0.0f;
    s.aimY = 0.0f;
    s.launchX = 0.0f;
    s.launchY = 0.0f;
    s.angle = kStartAngle;
    s.speed = 0.0f;
    s.swerve = 0.0f;
    s.active = 0;
}

void ResetVolleyShot(FanBullet& s) { ResetAimedShotRecord(s, 7, kStartAngle); }

// Each boss spark array holds kMissileCount groups; only position and the active flag are touched.
void ParkBossSparks(FragmentGroup* groups) {
    for (int g = 0; g < kMissileCount; ++g) {
        for (FragmentGroup::Particle& p : groups[g].particles) {
            p.x = kSparkParkX;
            p.y = kSparkParkY;
            p.active = 0;
        }
    }
}

}  // namespace

void ResetPlayerAndScroll() {
    const int L = g_Profile.left;
    const int H = g_Profile.height;
    g_StartBase = {static_cast<float>(L), static_cast<float>(H - 360)};
    // Tile 0 fills the bottom 480 pixels of the screen; the others stack upward without gaps.
    for (BackgroundTile* column : {g_BackgroundTiles1, g_BackgroundTiles2, g_BackgroundTiles3}) {
        for (int i = 0; i < kBackgroundTileCount; ++i) {
            column[i].x = static_cast<float>(L);
            // With a screen height of 600, tile 0 sits at y 120, tile 1 at -360 and tile 2 at
            // -840.
            column[i].y = static_cast<float>((H - 480) - 480 * i);
        }
    }
    g_AutoFire = 0;
    g_LevelSetting = 0;
    g_Score = 0;
    g_PowerLevel = 5;
    g_Lives = g_Profile.newGameLives;
    // 150 pixels into the playfield and 80 above the bottom, inside the clamp UpdatePlayerMovement
    // applies (x from left to left + 300, y from height - 380 to height - 60).
    g_PlayerPos = {static_cast<float>(L + 150), static_cast<float>(H - 80)};
    ParkPowerUpItem();
    g_PowerUpItem.optionA = 0;
    g_PowerUpItem.optionB = 0;
    g_PowerUpItem.dropCount = 0;
}

// Lives, power, score, high score, the ship's position, the title modes and the background
// columns carry over into the next stage; so do the power-up's weapon options and drop count.
void ResetStage() {
    // Seeding from the wall clock gives every stage a different random sequence; each Rand() below
    // draws from it.
    SeedRand(static_cast<unsigned>(platform::WallTime()));
    ParkPowerUpItem();

    g_StageFrameCount = 0;
    g_PlayerVelocity = {0.0f, 0.0f};
    g_RespawnProtection = 0;
    g_ClearEnemyShots = 0;
    g_StageTime = 0.0f;
    g_PlayerAlive = 1;
    g_Paused = 0;
    g_ContinuePrompt = 0;

    g_RespawnTimer = 0;
    // Frame 3 is the ship column the keyboard mode draws.
    g_ShipFrame = 3;
    g_FlameFrame = 0;
    g_BeamCycle = 0;
    g_TwinShotTick = 0;
    g_MissileTick = 0;
    g_MainShotTick = 0;
    g_SixWayShotTick = 0;
    g_RingShotTick = 0;
    g_MuzzleFlash = 0;
    g_MainMuzzleFlash = 0;
    g_SixWayMuzzleFlash = 0;

    // The records, in this order: the Rand() calls run record by record through it.
    for (BeamSegment& b : g_BeamSegments) b = {kShotParkX, kShotParkY, 0};
    for (PlayerFragment& f : g_PlayerFragments) {
        // Zeroing clears the death clock, the active flag and the animation counters, so the next
        // death counts from frame 0.
        f = {};
        f.x = ParkPosition.x;
        f.y = ParkPosition.y;
        f.angle = kStartAngle;
    }
    ParkBossSparks(g_Stage1BossSparks);
    ParkBossSparks(g_Stage2BossSparks);
    ParkBossSparks(g_Stage3BossSparks);
    for (RingShot& r : g_RingShots) {
        r.x = kShotParkX;
        r.y = kShotParkY;
        r.speed = 0;
        r.angle = kStartAngle;
        r.active = 0;
    }
    ParkPlayerShots(g_SixWayShots, kSixWayShotCount);
    ParkPlayerShots(g_MainShots, kMainShotCount);
    ParkPlayerShots(g_TwinShots, kTwinShotCount);
    for (MissileRecord& m : g_Missiles) {
        m.x = kShotParkX;
        m.y = kShotParkY;
        m.phase = 0.0f;
        m.active = 0;
    }
    for (EnemyRecord& e : g_Enemies) ResetEnemy(e);
    for (CoinRecord& c : g_EnemyCoins) c = {ParkPosition.x, ParkPosition.y, 0.0f, 0, 0, 0, 0, 0};
    // All 21 single shots first, then the 21 x 5 stream records.
    for (StreamBullet& s : g_EnemyShots) ResetEnemyShot(s);
    for (auto& stream : g_EnemyStreams) {
        for (StreamBullet& s : stream) ResetEnemyShot(s);
    }
    for (LargeEnemyRecord& e : g_LargeEnemies) ResetLargeEnemy(e);
    for (auto& block : g_LargeEnemyVolleys) {
        for (FanBullet& s : block) ResetVolleyShot(s);
    }
    for (auto& set : g_LargeEnemySparks) {
        // Sparks reuse the large-enemy reset, so each gets 2000 hit points and a random variant
        // too.
        for (LargeEnemyRecord& e : set) ResetLargeEnemy(e);
    }
    for (EndingStreak& s : g_EndingStreaks) {
        // Colour 0 to 6; x from -400 to 839; y from 0 to 479; falling at 100 to 199 px/s.
        s.colour = Rand() % 7;
        s.x = static_cast<float>(Rand() % 1240 - 400);
        s.y = static_cast<float>(Rand() % 480);
        s.vx = 0.0f;
        s.vy = static_cast<float>(Rand() % 100 + 100);
    }
}
