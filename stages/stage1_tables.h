// Stage 1's tables: the small-enemy slots, the spawn schedule, the boss's attack timeline, the
// boss pools' frame order, the enemy shots' styles and the clock windows.
#pragma once

#include "stages/schedule.h"
#include "stages/stage_frame.h"

inline constexpr float kStage1ClockRate = 20.0f;    // stage time per second
inline constexpr float kStage1ControlsFrom = 150.0f;  // the keys act from this stage time on

extern const EnemySlot kStage1EnemySlots[15];  // slots 0 to 14; 15 to 20 are not used
extern const SpawnSchedule kStage1Schedule;
extern const AttackTimeline kStage1Timeline;
extern const BossPool kStage1PoolOrder[25];
// Only slots 0 to 8 and groups 1, 2, 3, 4, 7 and 8 are moved and drawn; what the schedule launches
// for the other slots never appears.
extern const ShotStyle kStage1ShotStyles[9];
extern const ShotStyle kStage1StreamStyles[6];

// The boss section runs inside its window, bounds excluded; the forced defeat and the power-up
// drops inside theirs, bounds included.
inline constexpr ClockWindow kStage1BossSection{1460.0f, 10100.0f};
inline constexpr ClockWindow kStage1ForcedDefeat{10000.0f, 10100.0f};
extern const ClockWindow kStage1PowerUpDrops[3];
