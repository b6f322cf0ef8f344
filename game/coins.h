// The coins the small enemies drop; record i belongs to small-enemy slot i.
#pragma once

struct CoinRecord {
    float x, y;       // top left of the 30 x 30 coin
    float fallSpeed;  // px/s
    int taken;        // from the pickup until the burst ends
    int active;       // from the drop until the coin is parked
    int burst;        // the collect burst plays
    int burstLoops;
    int burstFrame;   // 0 to 9
};

inline constexpr int kCoinCount = 21;

extern CoinRecord g_EnemyCoins[kCoinCount];

// Drops the slot's coin at its enemy unless the coin is still active or its burst still plays; the
// explosion calls it on every frame, so its first frame with a free coin drops one.
void DropEnemyCoin(int slot);
// Draws the slot's coin or its burst, and ends the burst.
void DrawEnemyCoin(int slot);
// Lets the coin fall and parks it below the screen.
void MoveEnemyCoin(int slot);
