#include "stages/stage_frame.h"

#include "engine/timing.h"
#include "game/coins.h"
#include "game/enemy_shots.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "game/powerup.h"

void MoveAndDrawEnemies(std::span<const EnemySlot> slots) {
    for (const EnemySlot& s : slots) {
        MoveEnemy(s.slot, s.pattern, s.width, s.height);
        DrawEnemy(s.slot, s.kind);
    }
}

void DrawAndMoveCoins(std::span<const EnemySlot> slots) {
    for (const EnemySlot& s : slots) {
        DrawEnemyCoin(s.slot);
        MoveEnemyCoin(s.slot);
    }
}

void MoveAndDrawEnemyShots(std::span<const ShotStyle> shots, std::span<const ShotStyle> streams) {
    for (const ShotStyle& s : shots) {
        MoveEnemyShot(s.index);
        DrawEnemyShot(s.index, s.style);
    }
    for (const ShotStyle& s : streams) {
        MoveEnemyStream(s.index);
        DrawEnemyStream(s.index, s.style);
    }
}

void DropPowerUpInWindows(std::span<const ClockWindow> windows) {
    for (const ClockWindow& w : windows) {
        if (InsideInclusive(w, g_StageTime)) {
            DropPowerUpItem();
            return;
        }
    }
}

void FinishStageFrame() {
    if (IsWaitOver(1)) ChangeGameState(1);
}
