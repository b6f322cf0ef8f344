// Stage 1: one frame of the stage routine, in its fixed order.
#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/music.h"
#include "engine/timing.h"
#include "game/background.h"
#include "game/collisions.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/score.h"
#include "game/ship.h"
#include "game/title.h"
#include "game/weapons.h"
#include "stages/boss_sparks.h"
#include "stages/bosses.h"
#include "stages/stage1_tables.h"

namespace {

constexpr int kStageFrameCountWrap = 100999999;

const BossSection kStage1BossFight = {1, &g_Stage1Boss, kStage1BossSection, kStage1ForcedDefeat, &kStage1Timeline};

}  // namespace

void RunStage1() {
    // 1. A new stage is never paused; a paused one only waits for the continue key.
    if (g_StateEntered) {
        g_Paused = 0;
        g_ContinuePrompt = 0;
    } else if (g_Paused == 1) {
        TryContinue();
        return;
    }

    // 2. The stage music starts on the first frame and loops.
    g_StageFrameCount += 1;
    if (g_StageFrameCount == 1) PlayMidi("MIDI/DUDA1.MID", 1);
    if (g_StageFrameCount >= kStageFrameCountWrap) g_StageFrameCount = 0;

    // 3. The stage clock.
    ClearBackBuffer();
    g_StageTime += kStage1ClockRate * g_FrameSeconds;

    // 4. Background, launch base, ring shots.
    ScrollBackgroundColumn1();
    DrawStartBase();
    DrawRingShots();

    // 5. The boss.
    RunBossSection(kStage1BossFight);

    // 6. to 8. The player's shots, the small enemies and their schedule.
    DrawPlayerShots();
    MoveAndDrawEnemies(kStage1EnemySlots);
    RunSpawnSchedule(kStage1Schedule);

    // 9. to 11. The power-up, the coins, the ship.
    UpdatePowerUpItem();
    MovePowerUpItem();
    DropPowerUpInWindows(kStage1PowerUpDrops);
    DrawAndMoveCoins(kStage1EnemySlots);
    UpdatePlayer();

    // 12. to 14. The boss's pools, the small enemies' shots, the missile sparks.
    MoveAndDrawBossPools(kStage1PoolOrder);
    MoveAndDrawEnemyShots(kStage1ShotStyles, kStage1StreamStyles);
    DrawMissileSparks(g_Stage1BossSparks);
    MoveMissileSparks(g_Stage1BossSparks, g_Stage1Boss);

    // 15. and 16. Beam, score line, continue prompt; the present.
    UpdateSpecialBeam();
    DrawScoreLine();
    ShowContinuePrompt();
    SetWaitVBlank(1);
    PresentFrame();

    // 17. to 19. What the frame shows is drawn: now the keys, the ship's move and the collisions,
    // whose effects show from the next frame. The keys wait for the launch.
    if (g_StageTime >= kStage1ControlsFrom) UpdatePlayerMovement();
    UpdateRingShots();
    RunCollisions();
    FinishStageFrame();
}
