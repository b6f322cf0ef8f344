/*
 * Runs the falling power-up item and the special beam. DropPowerUpItem launches the item at a
 * random x above the screen, and MovePowerUpItem lets it fall and parks it once it is below the
 * screen. UpdatePowerUpItem turns a collected item into power levels and both weapon options, or
 * else draws it. While option A is set, UpdateSpecialBeam advances an 81-step cycle, draws a
 * column frame on the steps that have one, and strikes enemies on four of the steps.
 */
#include "game/powerup.h"

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/collisions.h"
#include "game/enemies.h"
#include "game/play_state.h"
#include "game/score.h"
#include "stages/call_trace.h"

PowerUpItem g_PowerUpItem = {};
BeamSegment g_BeamSegments[kBeamSegmentCount] = {};
int g_BeamCycle = 0;

namespace {

void ParkPowerUpItem() {
    g_PowerUpItem.x = -500.0f;
    g_PowerUpItem.y = 2550.0f;
}

inline constexpr int kBeamFrames = 16;
inline constexpr int kColumnSegments = 16;  // segments 0 to 15 make the left column
inline constexpr int kBeamCycleLength = 81;

// The beam's animation frames, MYRCL51G to MYRCL66G: left half for the left column, right half
// for the right one.
const int* const kBeamFrameImages[kBeamFrames] = {
    &g_ImgMYRCL51G, &g_ImgMYRCL52G, &g_ImgMYRCL53G, &g_ImgMYRCL54G, &g_ImgMYRCL55G, &g_ImgMYRCL56G,
    &g_ImgMYRCL57G, &g_ImgMYRCL58G, &g_ImgMYRCL59G, &g_ImgMYRCL60G, &g_ImgMYRCL61G, &g_ImgMYRCL62G,
    &g_ImgMYRCL63G, &g_ImgMYRCL64G, &g_ImgMYRCL65G, &g_ImgMYRCL66G,
};

// Every segment strikes, on or off and whichever column is showing; segments never switched on
// lie off screen.
void StrikeWithBeam() {
    for (const BeamSegment& s : g_BeamSegments) {
        for (int i = 0; i < kEnemySlots; ++i) {
            const EnemyRecord& e = g_Enemies[i];
            const int ex = static_cast<int>(e.x);
            const int ey = static_cast<int>(e.y);
            if (e.skip != 0 || ey < -10) continue;
            // The enemy's top-left corner must lie 40 to 120 pixels right of the segment and
            // between 76 above and 4 below it.
            if (ex >= s.x + 40 && ex <= s.x + 120 && ey >= s.y - 76 && ey <= s.y + 4) {
                MarkEnemyHit(i);
                AddScore(500);
            }
        }
    }
}

}  // namespace

void DropPowerUpItem() {
    TraceCall("DropPowerUpItem");
    if (g_PowerUpItem.falling) return;
    // x from left - 10 to left + 309; y -60 starts the item above the screen.
    g_PowerUpItem.x = static_cast<float>(g_Profile.left - 10 + Rand() % 320);
    g_PowerUpItem.y = -60.0f;
    // Falls at 100 to 229 px/s.
    g_PowerUpItem.fallSpeed = static_cast<float>(Rand() % 130 + 100);
    g_PowerUpItem.falling = 1;
    g_PowerUpItem.collected = 0;
    g_PowerUpItem.dropCount += 1;
}

void MovePowerUpItem() {
    TraceCall("MovePowerUpItem");
    if (g_PowerUpItem.falling) g_PowerUpItem.y += g_PowerUpItem.fallSpeed * g_FrameSeconds;
    if (g_PowerUpItem.y > static_cast<float>(g_Profile.height)) {
        g_PowerUpItem.falling = 0;
        ParkPowerUpItem();
    }
}

void UpdatePowerUpItem() {
    TraceCall("UpdatePowerUpItem");
    PowerUpItem& p = g_PowerUpItem;
    if (p.collected) {
        if (p.dropCount == 0) {
            // Dropped before a death, taken after it.
            g_PowerLevel += 2;
            p.dropCount = 1;
        } else if (p.dropCount == 1 || p.dropCount == 2) {
            g_PowerLevel += 1;
        } else {
            g_PowerLevel += 2;
        }
        p.optionA = 1;
        p.optionB = 1;
        p.falling = 0;
        p.collected = 0;
        ParkPowerUpItem();
        return;
    }
    Blit(static_cast<int>(p.x), static_cast<int>(p.y), g_ImgSPOWER1, 0, 0, 60, 60);
}

void UpdateSpecialBeam() {
    TraceCall("UpdateSpecialBeam");
    if (g_PowerUpItem.optionA != 1) return;
    const int px = static_cast<int>(g_PlayerPos.x);
    const int py = static_cast<int>(g_PlayerPos.y);

    Blit(px, py - 160, g_ImgRPANEL3R, 0, 0, 60, 50);
    Blit(px, py - 160, g_ImgRPANEL3R, 0, 0, 60, 50);

    int n = g_BeamCycle + 1;
    g_BeamCycle = n;

    for (int i = 0; i < kBeamSegmentCount; ++i) {
        BeamSegment& s = g_BeamSegments[i];
        if (!s.on) continue;
        // Only switched-on segments follow the ship: the left column 90 pixels left of it, the
        // right column 30 right, both 170 above.
        s.x = i < kColumnSegments ? px - 90 : px + 30;
        s.y = py - 170;
    }

    // The left column plays its frames on steps 1 to 16, the right one on steps 41 to 56.
    if (n >= 1 && n <= 16) {
        const BeamSegment& s = g_BeamSegments[n - 1];
        Blit(s.x, s.y, *kBeamFrameImages[n - 1], 0, 0, 120, 280);
    }
    if (n >= 41 && n <= 56) {
        // n - 25 maps steps 41 to 56 onto segments 16 to 31, and n - 41 picks frames 0 to 15; step
        // 41 draws segment 16 with the right half of the first frame.
        const BeamSegment& s = g_BeamSegments[n - 25];
        Blit(s.x, s.y, *kBeamFrameImages[n - 41], 120, 0, 240, 280);
    }

    // The wrap comes before the strike test, so step 81 becomes 0 and strikes nothing.
    if (n >= kBeamCycleLength) {
        g_BeamCycle = 0;
        n = 0;
    }

    // The last two frames of each column's run are the striking ones.
    if (n == 15 || n == 16 || n == 55 || n == 56) StrikeWithBeam();
}
