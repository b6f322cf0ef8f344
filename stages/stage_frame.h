// Pieces of a stage frame that the stage routines share: the small enemies' slots and shots,
// their coins, the power-up drop windows, and the frame's last step.
#pragma once
#include <span>

#include "game/enemies.h"

// A stage-time window; each use says whether its bounds count.
struct ClockWindow {
    float lo;
    float hi;
};

inline bool InsideExclusive(const ClockWindow& window, float t) { return window.lo < t && t < window.hi; }
inline bool InsideInclusive(const ClockWindow& window, float t) { return window.lo <= t && t <= window.hi; }

// A small-enemy slot a stage uses, with its movement pattern, sprite kind and exit-test size.
struct EnemySlot {
    int slot;
    MovementPattern pattern;
    int kind;
    int width;
    int height;
};

// A single shot (by slot) or a stream group, with its draw style.
struct ShotStyle {
    int index;
    int style;
};

// Slot by slot: MoveEnemy, then DrawEnemy.
void MoveAndDrawEnemies(std::span<const EnemySlot> slots);
// Slot by slot: DrawEnemyCoin, then MoveEnemyCoin.
void DrawAndMoveCoins(std::span<const EnemySlot> slots);
// The single shots (move, draw), then the stream groups (move, draw).
void MoveAndDrawEnemyShots(std::span<const ShotStyle> shots, std::span<const ShotStyle> streams);
// DropPowerUpItem once on a frame whose stage time lies in one of the windows, bounds included.
void DropPowerUpInWindows(std::span<const ClockWindow> windows);

// The last step of every running frame of stages 1 and 2: back to the title once wait timer 1
// has run out (only Esc arms it, just before the program quits).
void FinishStageFrame();
