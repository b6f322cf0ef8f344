// Pieces of a stage frame that the stage routines share: the small enemies' slots and shots,
// their coins, the power-up drop windows, the boss section, and the frame's last step.
#pragma once
#include <array>
#include <span>

#include "game/enemies.h"
#include "stages/schedule.h"

struct BossRecord;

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

// A stage's boss: which one (1, 2 or 3, choosing its script, draw and defeat sequence), its record,
// the section it fights in (bounds excluded), the forced-defeat window (bounds included) and its
// attack timeline.
struct BossSection {
    int stage;
    BossRecord* boss;
    ClockWindow section;
    ClockWindow forcedDefeat;
    const AttackTimeline* timeline;
};

// Inside the section: the script, the draw (which ends in the defeat sequence once the boss is
// down), the attack timeline, and inside the forced-defeat window hit points 0 and the defeat
// sequence once more.
void RunBossSection(const BossSection& boss);

// The call list of a timeline window, kept as constant data for the whole run.
template <BossPool... Calls>
inline constexpr std::array<BossPool, sizeof...(Calls)> kTimelineCalls{Calls...};

// A timeline window from its bounds and its calls in order.
template <BossPool... Calls>
constexpr TimelineWindow TimelineWindowOf(int lo, int hi) {
    return {lo, hi, kTimelineCalls<Calls...>};
}

// The last step of every running frame of stages 1 and 2: back to the title once wait timer 1
// has run out (only Esc arms it, just before the program quits).
void FinishStageFrame();
