// Stages 2 and 3: one frame of the stage routine, in their shared fixed order. What differs between
// the two (clock, backgrounds, windows, large enemies, boss, tables, the last step) is each stage's
// plan below.
#include <span>

#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/timing.h"
#include "game/background.h"
#include "game/collisions.h"
#include "game/enemy_shots.h"
#include "game/large_enemies.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/score.h"
#include "game/ship.h"
#include "game/title.h"
#include "game/weapons.h"
#include "stages/boss_sparks.h"
#include "stages/bosses.h"
#include "stages/stage2_tables.h"
#include "stages/stage3_tables.h"

namespace {

// The stage's two large enemies: a flies the left lane, b the right.
struct LargeEnemyPair {
    int a;
    int b;
    int kind;
    ClockWindow window;  // bounds excluded
};

struct StagePlan {
    int stage;  // 2 or 3: the background columns
    float clockRate;
    std::span<const ClockWindow> powerUpDrops;
    LargeEnemyPair large;
    BossSection boss;
    const SpawnSchedule* schedule;
    std::span<const BossPool> poolOrder;
    FragmentGroup (*sparks)[kMissileCount];
    bool finishFrame;  // stage 3 has no FinishStageFrame
};

const StagePlan kStage2Plan = {
    2,
    kStage2ClockRate,
    kStage2PowerUpDrops,
    {0, 1, 1, kStage2LargeEnemies},
    {2, &g_Stage2Boss, kStage2BossSection, kStage2ForcedDefeat, &kStage2Timeline},
    &kStage2Schedule,
    kStage2PoolOrder,
    &g_Stage2BossSparks,
    true,
};

const StagePlan kStage3Plan = {
    3,
    kStage3ClockRate,
    kStage3PowerUpDrops,
    {2, 3, 2, kStage3LargeEnemies},
    {3, &g_Stage3Boss, kStage3BossSection, kStage3ForcedDefeat, &kStage3Timeline},
    &kStage3Schedule,
    kStage3PoolOrder,
    &g_Stage3BossSparks,
    false,
};

void ScrollStageBackground(int stage) {
    switch (stage) {
        case 2:
            ScrollBackgroundColumn2();
            break;
        case 3:
            ScrollBackgroundColumn1();
            ScrollBackgroundColumn3();
            break;
        default:
            break;
    }
}

// Asked on every frame of the window, also while the boss fights: the large enemy's own routine
// decides whether its record is free.
void SpawnLargeEnemies(const LargeEnemyPair& p) {
    if (!InsideExclusive(p.window, g_StageTime)) return;
    SpawnLargeEnemy(p.a, 80, 80, 1);
    TickLargeEnemyVolley(p.a);
    SpawnLargeEnemy(p.b, 80, 80, 2);
    TickLargeEnemyVolley(p.b);
    EmitLargeEnemySparks(p.a, 80, 80);
    EmitLargeEnemySparks(p.b, 80, 80);
}

// On every frame, inside the window or not, so a volley fired at its end still flies off.
void MoveAndDrawLargeEnemyVolleys(const LargeEnemyPair& p) {
    MoveLargeEnemyVolley(p.a);
    DrawLargeEnemyVolley(p.a, 1);
    MoveLargeEnemyVolley(p.b);
    DrawLargeEnemyVolley(p.b, 1);
}

void MoveAndDrawLargeEnemies(const LargeEnemyPair& p) {
    MoveLargeEnemySparks(p.a, 40, 40);
    DrawLargeEnemySparks(p.a);
    MoveLargeEnemySparks(p.b, 40, 40);
    DrawLargeEnemySparks(p.b);
    MoveLargeEnemy(p.a, 1, 80, 80);
    DrawLargeEnemy(p.a, p.kind);
    MoveLargeEnemy(p.b, 2, 80, 80);
    DrawLargeEnemy(p.b, p.kind);
}

void RunStageFrame(const StagePlan& plan) {
    // 1. No first-frame action: a paused stage, on its first frame too, only waits for the
    // continue key and draws nothing.
    if (g_Paused == 1) {
        TryContinue();
        return;
    }

    // 2. and 3. The stage clock, the background, the ring shots.
    ClearBackBuffer();
    g_StageTime += plan.clockRate * g_FrameSeconds;
    ScrollStageBackground(plan.stage);
    DrawRingShots();

    // 4. The power-up.
    UpdatePowerUpItem();
    MovePowerUpItem();
    DropPowerUpInWindows(plan.powerUpDrops);

    // 5. to 7. The large enemies' spawns and volleys, the boss.
    SpawnLargeEnemies(plan.large);
    MoveAndDrawLargeEnemyVolleys(plan.large);
    RunBossSection(plan.boss);

    // 8. to 11. The player's shots, the small and large enemies, the schedule.
    DrawPlayerShots();
    MoveAndDrawEnemies(kStage23EnemySlots);
    MoveAndDrawLargeEnemies(plan.large);
    RunSpawnSchedule(*plan.schedule);

    // 12. and 13. The ship, then the coins.
    UpdatePlayer();
    DrawAndMoveCoins(kStage23EnemySlots);

    // 14. to 16. The boss's pools, the small enemies' shots, the missile sparks.
    MoveAndDrawBossPools(plan.poolOrder);
    MoveAndDrawEnemyShots(kStage23ShotStyles, kStage23StreamStyles);
    DrawMissileSparks(*plan.sparks);
    MoveMissileSparks(*plan.sparks, *plan.boss.boss);

    // 17. and 18. Beam, score line, continue prompt; the present.
    UpdateSpecialBeam();
    DrawScoreLine();
    ShowContinuePrompt();
    SetWaitVBlank(1);
    PresentFrame();

    // 19. to 21. After the present: the keys (from the first frame on), the ship's move, the
    // collisions; their effects show from the next frame.
    UpdatePlayerMovement();
    UpdateRingShots();
    RunCollisions();
    if (plan.finishFrame) FinishStageFrame();
}

}  // namespace

void RunStage2() { RunStageFrame(kStage2Plan); }

void RunStage3() { RunStageFrame(kStage3Plan); }
