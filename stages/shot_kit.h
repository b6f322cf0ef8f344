// What every shot pool shares: the five shot record types, aiming and motion along an angle, the
// hit test against the ship, the screen's exit bounds and the pool draw loops.
#pragma once
#include <cmath>

#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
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

// Timed volleys and the stage 2 boss's drops.
struct GroupBullet {
    int frame;
    int trigger;  // per-record trigger counter of the scheduler
    float x, y;
    float vx;  // sideways speed, px/s
    float vy;  // fall speed, px/s, stored by the mover every frame
    int active;
};

// Curving chains.
struct ChainBullet {
    int frame;
    float x, y;
    float driftX, driftY;  // sideways and vertical drift, px/s
    float angle;
    float speed;
    float bendTimer;  // advanced by 20 x the frame time
    int active;
};

// Aimed fans and spiral arms; also the large enemies' volleys.
struct FanBullet {
    int frame;
    int trigger;
    float x, y;
    float aimX, aimY;
    float launchX, launchY;
    float angle;
    float speed;
    int active;
};

// The smaller fans and rings: FanBullet's fields in separate pools with their own reset values.
struct SmallAimedBullet {
    int frame;
    int trigger;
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
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;

// The angle from a launch point towards an aim point (dx, dy = aim minus launch), with an offset
// added before the half-turn for aims to the left: from -pi/2 to 3 pi/2, never reduced.
inline float AimAngle(float dx, float dy, float offset = 0.0f) {
    float angle;
    if (dx == 0.0f)
        angle = kHalfPi;
    else
        angle = static_cast<float>(std::atan(static_cast<double>(dy / dx)));
    angle = angle + offset;
    if (dx < 0.0f || (dx == 0.0f && dy <= 0.0f)) angle = angle + kPi;
    return angle;
}

// One frame along the record's angle at its speed: y first, then x.
template <class Record>
void MoveAlongAngle(Record& r) {
    const float dt = g_FrameSeconds;
    r.y = r.y + static_cast<float>(std::sin(static_cast<double>(r.angle))) * r.speed * dt;
    r.x = r.x + static_cast<float>(std::cos(static_cast<double>(r.angle))) * r.speed * dt;
}

// A pool's hit box: offsets of the shot's top-left corner from the ship's, all bounds inclusive.
struct HitBox {
    float xLo, xHi, yLo, yHi;
};

inline bool PlayerHitTest(float x, float y, const HitBox& box) {
    const float dx = x - g_PlayerPos.x;
    const float dy = y - g_PlayerPos.y;
    return box.xLo <= dx && dx <= box.xHi && box.yLo <= dy && dy <= box.yHi;
}

// A mover reads the ship's state once as it starts (`testing` = g_PlayerAlive) and tests each
// record with this: the first hit clears g_PlayerAlive, and after it the mover tests no more.
// The shot itself flies on.
inline void TestShipHit(int* testing, float x, float y, const HitBox& box) {
    if (*testing && PlayerHitTest(x, y, box)) {
        g_PlayerAlive = 0;
        *testing = 0;
    }
}

// Leaving the whole screen (W x H, never the playfield): strictly past the right or bottom edge,
// or more than `margin` past the left or top edge.
inline bool LeavesScreen(float x, float y, float margin) {
    return x > static_cast<float>(g_Profile.width) || y > static_cast<float>(g_Profile.height) || x < -margin ||
           y < -margin;
}

// Start values of a boss shot record at the pool reset: a fresh animation counter, parked, at rest.
// A stream keeps its swerve: its launcher sets that before the shot flies.
inline void ResetShotRecord(StreamBullet& r) {
    r.frame = Rand() % 10;
    r.x = ParkPosition.x;
    r.y = ParkPosition.y;
    r.angle = kStartAngle;
    r.aimX = 0.0f;
    r.aimY = 0.0f;
    r.launchX = 0.0f;
    r.launchY = 0.0f;
    r.speed = 0.0f;
    r.active = 0;
}

inline void ResetShotRecord(GroupBullet& r) {
    r.frame = Rand() % 10;
    r.trigger = 0;
    r.x = ParkPosition.x;
    r.y = ParkPosition.y;
    r.vx = 0.0f;
    r.vy = 0.0f;
    r.active = 0;
}

inline void ResetShotRecord(ChainBullet& r) {
    r.frame = Rand() % 10;
    r.x = ParkPosition.x;
    r.y = ParkPosition.y;
    r.angle = kStartAngle;
    r.driftX = 0.0f;
    r.driftY = 0.0f;
    r.speed = 0.0f;
    r.bendTimer = 0.0f;
    r.active = 0;
}

// Fans, rings and spiral arms (FanBullet, SmallAimedBullet), whose counters run over `frames`.
template <class Record>
void ResetAimedShotRecord(Record& r, int frames, float angle) {
    r.frame = Rand() % frames;
    r.trigger = 0;
    r.x = ParkPosition.x;
    r.y = ParkPosition.y;
    r.angle = angle;
    r.aimX = 0.0f;
    r.aimY = 0.0f;
    r.launchX = 0.0f;
    r.launchY = 0.0f;
    r.speed = 0.0f;
    r.active = 0;
}

template <class Record>
void ParkRecord(Record& r) {
    r.x = ParkPosition.x;
    r.y = ParkPosition.y;
    r.active = 0;
}

// How a pool is drawn: the image, its frame size, and which frame each record shows.
enum class DrawVariant {
    Plain,         // every record, frame 0
    Animated,      // every record, its own counter, which then advances and wraps at `frames`
    FixedFrame,    // every record, frame `fixedFrame`
    FrameByIndex,  // every record, frame i mod `frames`
    EvenOdd,       // every record, `fixedFrame` for even records and `oddFrame` for odd ones
    ActiveOnly,    // only active records, frame 0
};

struct SpriteStrip {
    const int* image;  // the image's handle global
    int width, height;
    DrawVariant variant;
    int frames;      // N of Animated, F of FrameByIndex
    int fixedFrame;  // FixedFrame, and the even records of EvenOdd
    int oddFrame;    // the odd records of EvenOdd
};

void BlitSpriteFrame(float x, float y, const SpriteStrip& strip, int frame);

// The pool's draw loop: records in index order at their truncated positions.
template <class Record>
void DrawSpritePool(Record* records, int count, const SpriteStrip& strip) {
    for (int i = 0; i < count; ++i) {
        Record& r = records[i];
        switch (strip.variant) {
            case DrawVariant::Plain:
                BlitSpriteFrame(r.x, r.y, strip, 0);
                break;
            case DrawVariant::Animated:
                BlitSpriteFrame(r.x, r.y, strip, r.frame);
                r.frame += 1;
                if (r.frame >= strip.frames) r.frame = 0;
                break;
            case DrawVariant::FixedFrame:
                BlitSpriteFrame(r.x, r.y, strip, strip.fixedFrame);
                break;
            case DrawVariant::FrameByIndex:
                BlitSpriteFrame(r.x, r.y, strip, i % strip.frames);
                break;
            case DrawVariant::EvenOdd:
                BlitSpriteFrame(r.x, r.y, strip, (i % 2 == 0) ? strip.fixedFrame : strip.oddFrame);
                break;
            case DrawVariant::ActiveOnly:
                if (r.active) BlitSpriteFrame(r.x, r.y, strip, 0);
                break;
        }
    }
}
