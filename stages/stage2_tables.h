// Stage 2's tables: the spawn schedule, the boss's attack timeline, the boss pools' frame order and
// the clock windows; and the small-enemy slots and shot styles that stages 2 and 3 share.
#pragma once

#include "stages/schedule.h"
#include "stages/stage_frame.h"

inline constexpr float kStage2ClockRate = 18.0f;  // stage time per second

// Slots 0 to 10 and the big enemies 15 to 20, in frame order; 11 to 14 are not used.
extern const EnemySlot kStage23EnemySlots[17];
// Only slots 0 to 8 and groups 1, 2, 3, 4, 7, 8 and 15 to 20 are moved and drawn; the aimed shots
// the schedule launches for the other slots never appear.
extern const ShotStyle kStage23ShotStyles[9];
extern const ShotStyle kStage23StreamStyles[12];

extern const SpawnSchedule kStage2Schedule;
extern const AttackTimeline kStage2Timeline;
extern const BossPool kStage2PoolOrder[41];

// The large-enemy window and the boss section exclude their bounds; the forced defeat and the
// power-up drops include theirs.
inline constexpr ClockWindow kStage2LargeEnemies{550.0f, 11100.0f};
inline constexpr ClockWindow kStage2BossSection{350.0f, 11100.0f};
inline constexpr ClockWindow kStage2ForcedDefeat{11000.0f, 11100.0f};
extern const ClockWindow kStage2PowerUpDrops[4];
