// The shot-pool kit's shared records and parking point, and the reset of the boss side.
#pragma once

#include "game/play_state.h"

// Aimed streams; also the common enemies' single shots and 5-shot streams.
struct StreamBullet {
    int frame;  // animation counter
    float x, y;
    float aimX, aimY;        // aim point minus launch point, at launch
    float launchX, launchY;  // launch point
    float angle;             // radians
    float speed;             // px/s
    float swerve;            // swerve distance travelled
    int active;
};

// Aimed fans and spiral arms; also the large enemies' volleys.
struct FanBullet {
    int frame;    // animation counter
    int trigger;  // per-record trigger counter of the scheduler
    float x, y;
    float aimX, aimY;
    float launchX, launchY;
    float angle;
    float speed;
    int active;
};

// Where a record out of use waits, outside every screen.
inline constexpr FloatPoint ParkPosition{-500.0f, 2550.0f};
// Start angle of shot records: -3 degrees.
inline constexpr float kStartAngle = -0.05235988f;

// Puts the boss records, the boss counters and every boss shot pool back to their start values.
void ResetObjectPools();
