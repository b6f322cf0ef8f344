// The small enemies: 21 slots; a slot's number also names its shots and its coin.
#pragma once

struct EnemyRecord {
    int explosionLoops;    // explosion loops played, 0 to 2
    int explosionFrame;    // 0 to 9
    int flameFrame;        // engine-flame frame 0 to 19
    int explosionVariant;  // 0 to 3, the explosion picture set
    float x, y;
    float vx, vy;          // px/s, used and rewritten by the patterns
    float patternTimer;    // clock of the pattern schedules
    float angle;           // circle patterns only
    float speed;           // circle patterns only
    int skip;              // always 0; the hit tests pass over a record with it set
    int active;
    int hit;               // a shot has hit: the explosion runs
};

// Movement pattern of a slot, 0 to 10, chosen by the stage tables.
using MovementPattern = int;

inline constexpr int kEnemySlots = 21;

extern EnemyRecord g_Enemies[kEnemySlots];

// Starts the slot's enemy if the slot is free; `width` is not used.
void SpawnEnemy(int slot, int width, int height);
// Moves the slot's enemy by its pattern; width and height are the sizes of the exit test.
void MoveEnemy(int slot, MovementPattern pattern, int width, int height);
// Draws the slot's enemy as sprite kind `kind`, or its explosion.
void DrawEnemy(int slot, int kind);

// One frame (0 to 9) of an enemy explosion at (x, y); the set follows the explosion style and the
// record's variant. The large enemies explode the same way.
void DrawExplosionFrame(float x, float y, int variant, int frame);
// The explosion's step after its picture: the bang on frame 0 of each of its two 10-frame loops,
// then the next frame. True once both loops have played.
bool AdvanceExplosion(int* frame, int* loops);
