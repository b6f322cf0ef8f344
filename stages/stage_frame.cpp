#include "stages/stage_frame.h"

#include "engine/timing.h"
#include "game/coins.h"
#include "game/enemy_shots.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "stages/bosses.h"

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

namespace {

void MoveStageBoss(int stage) {
    switch (stage) {
        case 1: MoveBoss1(); break;
        case 2: MoveBoss2(); break;
        case 3: MoveBoss3(); break;
        default: break;
    }
}

void DrawStageBoss(int stage) {
    switch (stage) {
        case 1: DrawBoss1(); break;
        case 2: DrawBoss2(); break;
        case 3: DrawBoss3(); break;
        default: break;
    }
}

void ForceStageBossDefeat(const BossSection& b) {
    b.boss->hitPoints = 0.0f;
    switch (b.stage) {
        case 1: BossDefeatSequence1(); break;
        case 2: BossDefeatSequence2(); break;
        case 3: BossDefeatSequence3(); break;
        default: break;
    }
}

}  // namespace

// Every test reads the clock afresh: a defeat sequence that ends inside the section has already
// reset the stage (clock 0) and the boss.
void RunBossSection(const BossSection& b) {
    if (InsideExclusive(b.section, g_StageTime)) {
        MoveStageBoss(b.stage);
        DrawStageBoss(b.stage);  // ends in the defeat sequence once the boss is down
        RunAttackTimeline(*b.timeline, b.boss->hitPoints);
        // Here the sequence runs twice a frame, so it ends before the clock leaves the window.
        if (InsideInclusive(b.forcedDefeat, g_StageTime)) ForceStageBossDefeat(b);
    } else if (g_StageTime > b.forcedDefeat.hi) {
        // Only a frame of several seconds (a stall) carries the clock past the whole window, or
        // out of it before the sequence is through. Without this the boss would live on and the
        // stage never end; now its sequence runs out here, once a frame.
        ForceStageBossDefeat(b);
    }
}
