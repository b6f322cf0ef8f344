// Boss shot pools: aimed streams. A group of 5 (or 8) bullets leaves one muzzle on the boss in one
// direction at graded speeds, so it strings out into a line aimed at the ship (or turned away from
// it by a fixed angle). Every pool is a row of one table, served by one launcher, mover and draw.
#pragma once
#include <span>

#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/shot_kit.h"

enum class StreamMover {
    Straight,     // MoveAimedStream
    SwerveLeft,   // MoveSwervingStream, drifting left for a moment after the launch
    SwerveRight,  // MoveSwervingStream, drifting right
};

// The constants of one stream pool.
struct AimedStreamPool {
    BossPool pool;           // named by its launcher
    const BossRecord* boss;  // the stage's boss, whose position is the muzzle's base
    int count;               // records of the group: 5, or 8 for the swerving pools
    float a, b;              // muzzle offset from the boss position
    float aim;               // added to both coordinates of the ship's position
    float angleOffset;       // added to the aimed angle, radians
    const float* speeds;     // one per member, member 0 (the slowest) first
    StreamMover mover;
    const int* image;  // handle global of the 30 x 30 picture
};

inline constexpr int kStreamPoolCount = 40;
inline constexpr int kStreamBulletCount = 38 * 5 + 2 * 8;

// Every stream pool's records, pool after pool.
extern StreamBullet g_StreamBullets[kStreamBulletCount];

// The row of a stream pool; null for a pool of another family.
const AimedStreamPool* FindAimedStreamPool(BossPool pool);
std::span<StreamBullet> StreamPoolRecords(const AimedStreamPool& p);

// Fires the whole group from the muzzle, but only into free records.
void LaunchAimedStream(const AimedStreamPool& p);
void MoveAimedStream(const AimedStreamPool& p);
void MoveSwervingStream(const AimedStreamPool& p);
void DrawStreamPool(const AimedStreamPool& p);

// The scheduler or launcher of one of this family's pools (an attack timeline window calls it).
void RunStreamLauncher(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawStreamPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetStreamPools();
