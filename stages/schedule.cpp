#include "stages/schedule.h"

#include "game/enemies.h"
#include "game/enemy_shots.h"
#include "game/play_state.h"

void RunSpawnSchedule(const SpawnSchedule& schedule) {
    for (const SpawnWindow& row : schedule.rows) {
        if (!(row.lo < g_StageTime && g_StageTime < row.hi)) continue;
        // SpawnEnemy decides whether the slot is free, so a slot freed inside its window starts
        // again. Its width is not used; the big enemies are given 240.
        SpawnEnemy(row.slot, row.height == 80 ? 80 : 240, row.height);
        if (row.aimedShot) FireEnemyShot(row.slot);
        if (row.stream) LaunchEnemyStream(row.slot);
    }
}

void RunAttackTimeline(const AttackTimeline& timeline, float hitPoints) {
    if (!(0.0f < hitPoints && hitPoints < static_cast<float>(timeline.gate))) return;
    int& counter = *timeline.counter;
    // Raised before the windows: the first attack frame is 1, and the wrap value is seen once.
    counter += 1;
    for (const TimelineWindow& window : timeline.windows) {
        if (counter < window.lo || counter > window.hi) continue;
        for (BossPool pool : window.calls) RunBossPoolLauncher(pool);
    }
    if (counter >= timeline.wrap) counter = 0;
}

void MoveAndDrawBossPools(std::span<const BossPool> order) {
    for (BossPool pool : order) MoveAndDrawBossPool(pool);
}
