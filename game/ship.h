// The player ship: its frame counters and the pieces of its explosion.
#pragma once

// One 60 x 60 piece of the ship's explosion.
struct PlayerFragment {
    float x, y;
    float aimX, aimY;        // aim vector stored at launch
    float launchX, launchY;  // launch point
    float angle;             // radians, not reduced
    float speed;             // px/s
    int active;
    int column, row;         // current frame of the GFBAK1 sheet
    int frameCounter;        // animation step of the sheet, 0 to 14
    int deathClock;          // death frames counted for this record
};

inline constexpr int kPlayerFragmentCount = 80;

extern int g_RespawnTimer;  // frames of respawn protection counted so far
extern int g_FlameFrame;    // engine-flame frame 0 to 2
extern int g_ShipFrame;     // frame column of the ship picture in mouse control
extern PlayerFragment g_PlayerFragments[kPlayerFragmentCount];

// Draws the ship and its flame, steers it by the mouse, runs death, revival and protection.
void UpdatePlayer();
// Reads the play keys (firing the weapons), then moves and clamps the ship.
void UpdatePlayerMovement();
// Polls the eleven play keys, sets the velocity and ticks the fire sequencers of the held keys.
void PollPlayerKeys();
// One death frame, in this order: the clocks and the rings thrown, the pieces drawn, then moved.
void UpdatePlayerDeath();
void DrawPlayerFragments();
void MovePlayerFragments();
