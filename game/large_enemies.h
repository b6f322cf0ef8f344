// The large enemies of stages 2 and 3 and their sparks.
#pragma once

struct LargeEnemyRecord {
    int explosionLoops;
    int explosionFrame;    // 0 to 9; a spark's animation frame 0 to 6
    int flameFrame;        // engine-flame frame 0 to 19
    int explosionVariant;  // 0 to 3
    float x, y;
    float vx, vy;          // px/s
    float angle;           // circle flight, radians
    float clock;           // flight clock, 10 units per second
    float hitPoints;
    int skip;              // always 0
    int active;
    int destroyed;         // hit points used up: the explosion runs
};

inline constexpr int kLargeEnemyCount = 4;  // 0 and 1 stage 2's, 2 and 3 stage 3's
inline constexpr int kLargeEnemySparkCount = 8;

extern LargeEnemyRecord g_LargeEnemies[kLargeEnemyCount];
// Set i belongs to large enemy i.
extern LargeEnemyRecord g_LargeEnemySparks[kLargeEnemyCount][kLargeEnemySparkCount];

// Starts the large enemy if its record is not active (lane 1 left, 2 right).
void SpawnLargeEnemy(int slot, int width, int height, int lane);
// Fall, then circle.
void MoveLargeEnemy(int slot, int lane, int width, int height);
// The sprite with its flames, or the explosion.
void DrawLargeEnemy(int slot, int kind);
// Starts sparks while the hit points are 1200 or less.
void EmitLargeEnemySparks(int slot, int width, int height);
void MoveLargeEnemySparks(int slot, int width, int height);
void DrawLargeEnemySparks(int slot);
