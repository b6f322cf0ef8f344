// Stage 3's tables: the spawn schedule, the boss's attack timeline, the boss pools' frame order and
// the clock windows. Its small-enemy slots and shot styles are stage 2's.
#pragma once

#include "stages/schedule.h"
#include "stages/stage2_tables.h"
#include "stages/stage_frame.h"

inline constexpr float kStage3ClockRate = 16.0f;  // stage time per second

extern const SpawnSchedule kStage3Schedule;
extern const AttackTimeline kStage3Timeline;
extern const BossPool kStage3PoolOrder[61];

// The large-enemy window and the boss section exclude their bounds; the forced defeat and the
// power-up drops include theirs.
inline constexpr ClockWindow kStage3LargeEnemies{750.0f, 11100.0f};
inline constexpr ClockWindow kStage3BossSection{600.0f, 11100.0f};
inline constexpr ClockWindow kStage3ForcedDefeat{11000.0f, 11100.0f};
extern const ClockWindow kStage3PowerUpDrops[5];
