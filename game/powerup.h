// The power-up item and the special beam.
#pragma once

struct PowerUpItem {
    float x, y;
    float fallSpeed;  // px/s
    int falling;      // from the drop until it is collected or leaves
    int collected;
    int optionA;      // weapon options: set and cleared together
    int optionB;
    int dropCount;    // items dropped since the last death
};

// One position of the special beam.
struct BeamSegment {
    int x, y;
    int on;  // the segment follows the ship
};

inline constexpr int kBeamSegmentCount = 32;  // 0 to 15 the left column, 16 to 31 the right

extern PowerUpItem g_PowerUpItem;
extern BeamSegment g_BeamSegments[kBeamSegmentCount];
extern int g_BeamCycle;  // the beam's step counter, 0 to 81

// Drops a new item unless one is falling.
void DropPowerUpItem();
// Lets a falling item fall and retires it below the screen.
void MovePowerUpItem();
// Applies a collected item, else draws the item.
void UpdatePowerUpItem();
// The special beam, while option A is on.
void UpdateSpecialBeam();
