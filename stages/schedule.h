// The schedule types every stage routine runs: the small-enemy spawn schedule and a boss's attack
// timeline, and the order in which a stage moves and draws its boss pools.
#pragma once
#include <span>

#include "stages/boss_pools.h"

// One row of a small-enemy schedule: live while lo < g_StageTime < hi.
struct SpawnWindow {
    int slot;
    float lo;
    float hi;
    int height;  // the last argument of SpawnEnemy
    bool aimedShot;
    bool stream;
};

struct SpawnSchedule {
    std::span<const SpawnWindow> rows;  // in call order
};

// One window of an attack timeline: its calls run, in order, while lo <= counter <= hi.
struct TimelineWindow {
    int lo;
    int hi;
    std::span<const BossPool> calls;  // the schedulers and launchers, named by their pools
};

struct AttackTimeline {
    int* counter;  // the boss's attack-frame counter
    int gate;      // the counter runs only while 0 < hit points < gate
    int wrap;      // after the windows, a counter >= wrap returns to 0
    std::span<const TimelineWindow> windows;  // in list order
};

// Every live row, in list order: SpawnEnemy, then the aimed shot, then the stream.
void RunSpawnSchedule(const SpawnSchedule& schedule);
// One frame of a boss's attacks; does nothing unless 0 < hitPoints < gate.
void RunAttackTimeline(const AttackTimeline& timeline, float hitPoints);
// Every pool in the given order: its mover, then its draw loop.
void MoveAndDrawBossPools(std::span<const BossPool> order);
