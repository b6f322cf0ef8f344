/*
 * Draws and moves the player's ship and runs its death and respawn. UpdatePlayerMovement clears
 * the velocity, and the key poll then sets it and ticks the weapons before the ship is moved and
 * clamped. UpdatePlayer draws the ship, then either counts respawn protection or, while the ship
 * is down, plays the death. In a death, the fragment clocks advance and five rings of 16 fragments
 * are thrown on set frames. After 50 death frames the ship returns protected for 249 frames, and
 * then the fragments are reset.
 */
#include "game/ship.h"

#include <cmath>

#include "engine/blit.h"
#include "engine/input.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/weapons.h"
#include "platform/winapi.h"
#include "stages/call_trace.h"
#include "stages/pools.h"

int g_RespawnTimer = 0;
int g_FlameFrame = 0;
int g_ShipFrame = 0;
PlayerFragment g_PlayerFragments[kPlayerFragmentCount] = {};

namespace {

constexpr float kFlameStageTime = 70.0f;  // the engine flame lights only once the ship has launched
constexpr int kProtectionFrames = 249;
constexpr int kDeathFrames = 50;
constexpr int kRingSize = 16;
constexpr int kRingCount = 5;
// The death frame in which each ring of fragments is thrown.
constexpr int kRingClock[kRingCount] = {1, 10, 20, 30, 40};
constexpr float kShipSpeed = 160.0f;  // px/s

// The entries of g_KeyStates.
enum PlayKey { kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyC, kKeyShift, kKeyV, kKeyCtrl, kKeyB, kKeyN, kKeyM };
constexpr int kHeld = 3;

void ResetFragment(PlayerFragment& f) {
    // Zeroing clears the death clock, the active flag and the animation, so the next death throws
    // its rings from frame 0 again.
    f = {};
    f.x = ParkPosition.x;
    f.y = ParkPosition.y;
    f.angle = kStartAngle;
}

void ThrowFragment(int k) {
    PlayerFragment& f = g_PlayerFragments[k];
    f.active = 1;
    f.x = g_PlayerPos.x;
    f.y = g_PlayerPos.y;
    f.launchX = g_PlayerPos.x;
    f.launchY = g_PlayerPos.y;
    // Aimed at the screen point (20, 20); the ring's 16 pieces fan out 22.5 degrees apart.
    f.aimX = 20.0f - f.x;
    f.aimY = 20.0f - f.y;
    // 120 to 219 px/s.
    f.speed = static_cast<float>(Rand() % 100 + 120);
    f.angle = AimAngle(f.aimX, f.aimY, static_cast<float>(static_cast<double>(k) * 0.39269908169872414));
}

void BlitFlame() {
    // Before stage time 70 the flame is neither drawn nor advanced.
    if (g_StageTime < kFlameStageTime) return;
    const int f = g_FlameFrame;
    Blit(static_cast<int>(g_PlayerPos.x), static_cast<int>(g_PlayerPos.y), g_ImgMYME1F1, 60 * f, 0, 60 * f + 60, 80);
    g_FlameFrame += 1;
    if (g_FlameFrame > 2) g_FlameFrame = 0;
}

void BlitShip(int column) {
    Blit(static_cast<int>(g_PlayerPos.x), static_cast<int>(g_PlayerPos.y), g_ImgMYME1, 60 * column, 0,
         60 * column + 60, 70);
}

}  // namespace

void UpdatePlayerDeath() {
    for (PlayerFragment& f : g_PlayerFragments) {
        f.deathClock += 1;
        // Every reset zeroes all clocks together, so they reach 50 on the same frame and the ship
        // returns with protection.
        if (f.deathClock == kDeathFrames) {
            g_PlayerAlive = 1;
            g_RespawnProtection = 1;
        }
    }
    for (int r = 0; r < kRingCount; ++r) {
        for (int k = kRingSize * r; k < kRingSize * (r + 1); ++k) {
            PlayerFragment& f = g_PlayerFragments[k];
            // A fragment is thrown only on its ring's frame and only if it is not already flying,
            // so each ring is thrown once per death.
            if (f.deathClock != kRingClock[r] || f.active != 0) continue;
            ThrowFragment(k);
            // Every piece of the last ring costs a life: a death takes 16.
            if (r == kRingCount - 1) g_Lives -= 1;
        }
    }
}

void DrawPlayerFragments() {
    for (PlayerFragment& f : g_PlayerFragments) {
        Blit(static_cast<int>(f.x), static_cast<int>(f.y), g_ImgGFBAK1, 60 * f.column, 60 * f.row,
             60 * f.column + 60, 60 * f.row + 60);
        f.frameCounter += 1;
        const int c = f.frameCounter;
        // Counter 1 to 7 walks row 0 through columns 1 to 7; counter 8 resets to column 0 and then
        // steps to column 1 on row 1; counter 14 reaches column 7; counter 15 returns to column 0,
        // row 0.
        if (c <= 7) {
            f.column += 1;
            f.row = 0;
        }
        if (c == 8) f.column = 0;
        if (c >= 8 && c <= 14) {
            f.column += 1;
            f.row = 1;
        }
        if (c >= 15) {
            f.column = 0;
            f.row = 0;
            f.frameCounter = 0;
        }
    }
}

void MovePlayerFragments() {
    const float dt = g_FrameSeconds;
    const float W = static_cast<float>(g_Profile.width);
    const float H = static_cast<float>(g_Profile.height);
    for (PlayerFragment& f : g_PlayerFragments) {
        if (!f.active) continue;
        const double angle = f.angle;
        f.y += static_cast<float>(std::sin(angle)) * f.speed * dt;
        f.x += static_cast<float>(std::cos(angle)) * f.speed * dt;
        // The 60-pixel margin matches a fragment's picture, so it retires only once it is fully
        // off the screen.
        if (f.x > W || f.x < -60.0f || f.y > H || f.y < -60.0f) {
            f.active = 0;
            f.x = ParkPosition.x;
            f.y = ParkPosition.y;
        }
    }
}

void UpdatePlayer() {
    TraceCall("UpdatePlayer");
    if (g_KeyboardControl == 1) {
        BlitFlame();
        BlitShip(3);
    }
    if (g_MouseControl == 1) {
        BlitFlame();
        BlitShip(g_ShipFrame);
        // Drawn where it was; the next movement step clamps the new position.
        g_PlayerPos = {static_cast<float>(g_MouseX - 30), static_cast<float>(g_MouseY - 30)};
    }

    if (g_PlayerAlive != 0) {
        if (g_RespawnProtection == 0) return;
        // Counts protected frames; at 249 protection ends and the fragments, still holding the
        // last death's state, are cleared.
        g_RespawnTimer += 1;
        if (g_RespawnTimer >= kProtectionFrames) {
            g_RespawnTimer = 0;
            g_PlayerAlive = 1;
            g_RespawnProtection = 0;
            for (PlayerFragment& f : g_PlayerFragments) ResetFragment(f);
        }
        return;
    }

    if (g_RespawnProtection == 1) {
        g_PlayerAlive = 1;  // a hit while protected is undone
        return;
    }
    // Without death the ship stays hit: the shot movers test it no more.
    if (g_NoDeath == 1) return;

    // Clocks first, then drawing, then movement, so a fragment thrown this frame is drawn at the
    // ship before it first moves.
    UpdatePlayerDeath();
    DrawPlayerFragments();
    MovePlayerFragments();
    PlaySoundObject(g_SndBOM, -1);
    // A death loses the power-up.
    g_PowerUpItem.optionA = 0;
    g_PowerUpItem.optionB = 0;
    g_PowerUpItem.dropCount = 0;
}

void PollPlayerKeys() {
    using namespace platform;
    PollKey(VK_LEFT, &g_KeyStates[kKeyLeft]);
    PollKey(VK_RIGHT, &g_KeyStates[kKeyRight]);
    PollKey(VK_UP, &g_KeyStates[kKeyUp]);
    PollKey(VK_DOWN, &g_KeyStates[kKeyDown]);
    PollKey('C', &g_KeyStates[kKeyC]);
    PollKey('V', &g_KeyStates[kKeyV]);
    PollKey('B', &g_KeyStates[kKeyB]);
    PollKey('N', &g_KeyStates[kKeyN]);
    PollKey('M', &g_KeyStates[kKeyM]);
    PollKey(VK_SHIFT, &g_KeyStates[kKeyShift]);
    PollKey(VK_CONTROL, &g_KeyStates[kKeyCtrl]);

    // Only held keys act: the frame a key goes down neither moves nor fires.
    auto held = [](PlayKey key) { return g_KeyStates[key] == kHeld; };
    // Right is tested after left and down after up, so holding both keys of a pair moves right or
    // down.
    if (held(kKeyLeft)) g_PlayerVelocity.x = -kShipSpeed;
    if (held(kKeyRight)) g_PlayerVelocity.x = kShipSpeed;
    if (held(kKeyUp)) g_PlayerVelocity.y = -kShipSpeed;
    if (held(kKeyDown)) g_PlayerVelocity.y = kShipSpeed;

    // Two conditions of one weapon advance its sequencer twice.
    if (held(kKeyShift) || g_LeftButtonDown) TickTwinShot();
    if (held(kKeyCtrl) || g_RightButtonDown) TickSixWayShot();
    if (held(kKeyC)) TickTwinShot();
    if (held(kKeyV)) TickMainShot();
    if (held(kKeyB)) TickSixWayShot();
    if (held(kKeyN)) TickMissileSalvo();
    if (held(kKeyM)) TickRingShot();
}

void UpdatePlayerMovement() {
    TraceCall("UpdatePlayerMovement");
    // Cleared each frame, so the ship stops as soon as no key holds it.
    g_PlayerVelocity = {0.0f, 0.0f};
    PollPlayerKeys();
    const float L = static_cast<float>(g_Profile.left);
    const float H = static_cast<float>(g_Profile.height);
    g_PlayerPos.x += g_PlayerVelocity.x * g_FrameSeconds;
    // The ship's x stays within 300 pixels of the playfield's left edge; with a height of 480, y
    // stays from 100 to 420.
    if (g_PlayerPos.x < L)
        g_PlayerPos.x = L;
    else if (g_PlayerPos.x > L + 300.0f)
        g_PlayerPos.x = L + 300.0f;
    g_PlayerPos.y += g_PlayerVelocity.y * g_FrameSeconds;
    if (g_PlayerPos.y < H - 380.0f)
        g_PlayerPos.y = H - 380.0f;
    else if (g_PlayerPos.y > H - 60.0f)
        g_PlayerPos.y = H - 60.0f;
}
