// The player ship: keyboard and mouse steering inside its box, the fire keys, the engine flame,
// and the death explosion with the lives it takes, the revival and the protection time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/ship.h"
#include "game/weapons.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "tests/harness/harness.h"

namespace {

using platform::VK_CONTROL;
using platform::VK_DOWN;
using platform::VK_LEFT;
using platform::VK_RIGHT;
using platform::VK_SHIFT;
using platform::VK_UP;

// The program started headless (with a mixer, so the sounds load), a stage reset done, play
// state as a keyboard game has it. Routines are called directly, not through the stage frame.
class ShipTest : public ::testing::Test {
protected:
    // Mixer-only output lets the sounds load without a device, which the sound checks below rely
    // on. The frame time is 1/60 s, so speeds in pixels per second show up as sixtieths per frame.
    // The fixed seed makes the fragments' random speeds repeat from run to run.
    void Start(const DisplayProfile& profile) {
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        ASSERT_EQ(harness::StartHeadless(profile), 1);
        ASSERT_EQ(g_SoundAvailable, 1);
        ASSERT_EQ(g_Transition.step, 0);
        g_FrameSeconds = 1.0f / 60.0f;
        g_KeyboardControl = 1;
        g_MouseControl = 0;
        g_LevelSetting = 1;
        g_StageTime = 0.0f;
        ResetPlayerAndScroll();
        ResetStage();
        SeedRand(7);
    }
    void SetUp() override { Start(kProfileFs800); }

    // The key message taken from the queue, as the message loop would take it.
    static void Key(int vk, bool down) {
        // The key is posted with a repeat count of 1, then the queue is drained, as the message
        // loop would take it.
        platform::PostMsg(down ? platform::WM_KEYDOWN : platform::WM_KEYUP, static_cast<platform::WPARAM>(vk), 1);
        platform::Message m;
        while (platform::PeekMsg(&m)) {
        }
    }
    static void Hold(std::initializer_list<int> keys) {
        for (int vk : keys) Key(vk, true);
    }
    // A sound is played, stopped and tested through the buffer of its first mix channel.
    static int Buffer(int sound) { return g_SoundTable[sound].mix[0].buffer; }
    // Stopping both sounds first means that a sound found playing afterwards was started by the
    // next update.
    static void SilenceSounds() {
        platform::StopSoundBuffer(Buffer(g_SndSHOT));
        platform::StopSoundBuffer(Buffer(g_SndBOM));
    }
    static bool Playing(int sound) { return platform::SoundBufferPlaying(Buffer(sound)); }
};

// ---------------------------------------------------------------------------------------------
// Steering

TEST_F(ShipTest, ArrowKeysMoveTheShipFromTheFirstHeldFrame) {
    // The ship moves 160 pixels per second, which is 160/60 ≈ 2.67 per frame. With opposing keys
    // held together, Right beats Left and Down beats Up.
    const struct {
        std::initializer_list<int> keys;
        float dx, dy;  // per held frame
    } cases[] = {
        {{VK_RIGHT}, 160.0f / 60, 0},
        {{VK_LEFT}, -160.0f / 60, 0},
        {{VK_UP, VK_LEFT}, -160.0f / 60, -160.0f / 60},
        {{VK_LEFT, VK_RIGHT}, 160.0f / 60, 0},  // Right wins
        {{VK_DOWN, VK_UP}, 0, 160.0f / 60},     // Down wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.keys.begin());
        // Both the platform's key states and the game's own key states are cleared. Otherwise keys
        // held in the last case would read as held rather than newly pressed.
        platform::ResetKeyStates();
        for (KeyState& k : g_KeyStates) k = 0;
        g_PlayerPos = {370.0f, 400.0f};
        Hold(c.keys);
        UpdatePlayerMovement();  // the frame the keys go down: no movement
        EXPECT_EQ(g_PlayerPos.x, 370.0f);
        EXPECT_EQ(g_PlayerPos.y, 400.0f);
        EXPECT_EQ(g_PlayerVelocity.x, 0.0f);
        // After ten held frames with Right, x is 370 + 10 * 2.667 ≈ 396.67.
        for (int i = 0; i < 10; ++i) UpdatePlayerMovement();
        EXPECT_NEAR(g_PlayerPos.x, 370.0f + 10 * c.dx, 0.01f);
        EXPECT_NEAR(g_PlayerPos.y, 400.0f + 10 * c.dy, 0.01f);
        // Velocity is stored per second, so each held direction reads ±160.
        EXPECT_EQ(g_PlayerVelocity.x, c.dx * 60);
        EXPECT_EQ(g_PlayerVelocity.y, c.dy * 60);
        for (int vk : c.keys) Key(vk, false);
        // On the frame after release, the velocity is back at zero.
        UpdatePlayerMovement();
        EXPECT_EQ(g_PlayerVelocity.x, 0.0f);
        EXPECT_EQ(g_PlayerVelocity.y, 0.0f);
    }
}

TEST_F(ShipTest, TheShipStaysInsideItsBoxInEveryProfile) {
    for (const DisplayProfile* p : kAllProfiles) {
        SCOPED_TRACE(p->name);
        g_Profile = *p;
        const float L = static_cast<float>(p->left);
        const float H = static_cast<float>(p->height);
        const struct {
            int vk;
            float x, y;  // where the ship ends from the middle of the box
        } cases[] = {
            {VK_LEFT, L, H - 200},
            {VK_RIGHT, L + 300, H - 200},
            {VK_UP, L + 150, H - 380},
            {VK_DOWN, L + 150, H - 60},
        };
        for (const auto& c : cases) {
            platform::ResetKeyStates();
            for (KeyState& k : g_KeyStates) k = 0;
            g_PlayerPos = {L + 150, H - 200};
            Key(c.vk, true);
            for (int i = 0; i < 200; ++i) UpdatePlayerMovement();
            EXPECT_EQ(g_PlayerPos.x, c.x) << c.vk;
            EXPECT_EQ(g_PlayerPos.y, c.y) << c.vk;
            Key(c.vk, false);
        }
        // A position outside the box (as the mouse leaves it) is pulled back without any key.
        g_PlayerPos = {L - 50, H + 10};
        // With no key held, the clamp still pulls L - 50 to L and H + 10 to H - 60.
        UpdatePlayerMovement();
        EXPECT_EQ(g_PlayerPos.x, L);
        EXPECT_EQ(g_PlayerPos.y, H - 60);
    }
}

TEST_F(ShipTest, MouseControlFollowsTheMouseAndTheKeysStillAdd) {
    g_KeyboardControl = 0;
    g_MouseControl = 1;
    g_StageTime = 0.0f;
    g_PlayerPos = {370.0f, 400.0f};
    g_MouseX = 100;
    g_MouseY = 50;
    ClearBackBuffer();
    // The ship is drawn at its old place, and then the mouse minus 30, (70, 20), is taken as the
    // new position.
    UpdatePlayer();
    // Drawn where it was, then moved to the mouse minus 30, outside the box for now.
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* ship = g_ObjectTable[g_ImgMYME1].surface;
    bool same = true;
    // The 60 by 70 area at (370, 400) must match the ship sheet at x 180, which shows the draw
    // came before the move.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 60; ++x)
            same &= platform::ReadPixel(back, 370 + x, 400 + y) == platform::ReadPixel(ship, 180 + x, y);
    EXPECT_TRUE(same);
    EXPECT_EQ(g_PlayerPos.x, 70.0f);
    EXPECT_EQ(g_PlayerPos.y, 20.0f);
    // Under Fs800, the clamp pulls 70 up to L = 220 and 20 down to 600 - 380 = 220.
    UpdatePlayerMovement();
    EXPECT_EQ(g_PlayerPos.x, 220.0f);
    EXPECT_EQ(g_PlayerPos.y, 220.0f);

    g_MouseX = 400;
    g_MouseY = 430;
    Hold({VK_RIGHT});
    // The Right key is new on this call, so it does not move the ship. UpdatePlayer then puts the
    // ship at the mouse (400, 430) minus 30.
    UpdatePlayerMovement();  // pressed
    UpdatePlayer();
    EXPECT_EQ(g_PlayerPos.x, 370.0f);
    UpdatePlayerMovement();  // held
    EXPECT_NEAR(g_PlayerPos.x, 370.0f + 160.0f / 60, 0.001f);
    EXPECT_EQ(g_PlayerPos.y, 400.0f);
}

// Each row runs five frames. A key adds 4, because its first frame reads as pressed, and a held
// mouse button adds 5. Shift together with the left button counts once, giving 5. 'C' with the
// left button adds up, 4 + 5 = 9, and 'B' with the right button likewise gives 9.
TEST_F(ShipTest, FireConditionsTickTheirSequencers) {
    const struct {
        std::initializer_list<int> keys;
        int leftButton, rightButton;
        int twin, sixWay, main, missile, ring;  // counters after five frames
    } cases[] = {
        // The key's first frame reads "pressed" and does not fire; the buttons are not edge-read.
        {{VK_SHIFT}, 0, 0, 4, 0, 0, 0, 0},
        {{VK_SHIFT, 'C'}, 0, 0, 8, 0, 0, 0, 0},
        {{}, 1, 0, 5, 0, 0, 0, 0},
        {{VK_SHIFT}, 1, 0, 5, 0, 0, 0, 0},  // one condition, counted once
        {{'C'}, 1, 0, 9, 0, 0, 0, 0},
        {{VK_CONTROL}, 0, 0, 0, 4, 0, 0, 0},
        {{VK_CONTROL, 'B'}, 0, 0, 0, 8, 0, 0, 0},
        {{'B'}, 0, 1, 0, 9, 0, 0, 0},
        {{'V'}, 0, 0, 0, 0, 4, 0, 0},
        {{'N'}, 0, 0, 0, 0, 0, 4, 0},
        {{'M'}, 0, 0, 0, 0, 0, 0, 4},
        {{VK_LEFT, VK_UP}, 0, 0, 0, 0, 0, 0, 0},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        platform::ResetKeyStates();
        for (KeyState& k : g_KeyStates) k = 0;
        // The stage reset zeroes every tick counter, so each row counts only its own five frames.
        ResetStage();
        Hold(c.keys);
        g_LeftButtonDown = c.leftButton;
        g_RightButtonDown = c.rightButton;
        for (int i = 0; i < 5; ++i) UpdatePlayerMovement();
        EXPECT_EQ(g_TwinShotTick, c.twin);
        EXPECT_EQ(g_SixWayShotTick, c.sixWay);
        EXPECT_EQ(g_MainShotTick, c.main);
        EXPECT_EQ(g_MissileTick, c.missile);
        EXPECT_EQ(g_RingShotTick, c.ring);
        for (int vk : c.keys) Key(vk, false);
        g_LeftButtonDown = 0;
        g_RightButtonDown = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(ShipTest, TheFlameLightsFromStageTime70AndCyclesThreeFrames) {
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* ship = g_ObjectTable[g_ImgMYME1].surface;
    // The ship picture alone over black, nothing below it.
    auto shipAlone = [&] {
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x) {
                // Rows 70 to 79 lie under the 70-row ship picture and must be black. Any flame
                // pixel there, or on the picture, makes the check fail.
                const std::uint32_t want = y < 70 ? platform::ReadPixel(ship, 180 + x, y) : 0;
                if (platform::ReadPixel(back, 370 + x, 400 + y) != want) return false;
            }
        return true;
    };
    // The mouse at (400, 430) puts the ship at (370, 400) in mouse mode, so both control modes
    // draw at the spot checked.
    for (int control = 0; control < 2; ++control) {
        SCOPED_TRACE(control ? "mouse" : "keyboard");
        g_KeyboardControl = 1 - control;
        g_MouseControl = control;
        g_MouseX = 400;
        g_MouseY = 430;
        g_FlameFrame = 0;
        // At stage time 69.9 no flame is drawn and the flame frame stays 0.
        g_StageTime = 69.9f;
        g_PlayerPos = {370.0f, 400.0f};
        ClearBackBuffer();
        UpdatePlayer();
        EXPECT_TRUE(shipAlone());
        EXPECT_EQ(g_FlameFrame, 0);

        g_StageTime = 70.0f;
        std::vector<int> frames;
        // From stage time 70, each update advances the flame frame before it is read, giving the
        // sequence 1, 2, 0, 1.
        for (int i = 0; i < 4; ++i) {
            g_PlayerPos = {370.0f, 400.0f};
            ClearBackBuffer();
            UpdatePlayer();
            EXPECT_FALSE(shipAlone());
            frames.push_back(g_FlameFrame);
        }
        EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
    }
}

// ---------------------------------------------------------------------------------------------
// Death, revival, protection

int Active(const PlayerShotRecord (&shots)[kMainShotCount]) {
    int n = 0;
    for (const PlayerShotRecord& s : shots) n += s.active;
    return n;
}

// These are the values the stage reset gives a fragment, and which protection's end must restore.
bool AllAtStart(const PlayerFragment& f) {
    return f.x == -500.0f && f.y == 2550.0f && f.angle == -0.05235988f && f.active == 0 && f.deathClock == 0 &&
           f.frameCounter == 0 && f.column == 0 && f.row == 0 && f.speed == 0.0f && f.aimX == 0.0f;
}

// Each row runs a full 50-frame death. The lives drop by 16 at frame 40, so 7 ends at -9 and 15 at
// -1. The ship revives, protected, at frame 50.
TEST_F(ShipTest, ADeathTakesSixteenLivesTheOptionsAndEndsInProtection) {
    const struct {
        int lives, after;
    } cases[] = {{999, 983}, {7, -9}, {15, -1}};  // the 63rd death from 999; the 7th from 111
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        ResetStage();
        g_Lives = c.lives;
        g_PlayerPos = {370.0f, 520.0f};
        g_PlayerAlive = 0;
        for (int frame = 1; frame <= 50; ++frame) {
            // The options and the drop count are set again before every update, so the check below
            // shows each death frame clears them, not only the first.
            g_PowerUpItem.optionA = g_PowerUpItem.optionB = 1;
            g_PowerUpItem.dropCount = 3;
            SilenceSounds();
            UpdatePlayer();
            // The explosion sound is stopped before each update and found playing after it, so
            // every death frame starts it again.
            ASSERT_TRUE(Playing(g_SndBOM)) << frame;
            ASSERT_EQ(g_PowerUpItem.optionA + g_PowerUpItem.optionB + g_PowerUpItem.dropCount, 0) << frame;
            ASSERT_EQ(g_Lives, frame < 40 ? c.lives : c.after) << frame;
            ASSERT_EQ(g_PlayerAlive, frame < 50 ? 0 : 1) << frame;
            ASSERT_EQ(g_RespawnProtection, frame < 50 ? 0 : 1) << frame;
            // Ring r is thrown in death frame 1, 10, 20, 30 or 40.
            const int rings = frame >= 40 ? 5 : frame >= 30 ? 4 : frame >= 20 ? 3 : frame >= 10 ? 2 : 1;
            for (int k = 0; k < 80; ++k) {
                // Every fragment's death clock equals the death frame count, including fragments
                // of rings not yet thrown.
                ASSERT_EQ(g_PlayerFragments[k].deathClock, frame);
                // Records from 16 * rings upward are still parked. At frame 25, for example, rings
                // is 3, so fragments 48 to 79 must still sit at x -500.
                if (k >= 16 * rings) {
                    ASSERT_EQ(g_PlayerFragments[k].x, -500.0f) << frame << " " << k;
                }
            }
        }
        EXPECT_EQ(g_RespawnTimer, 0);
        // Protected: the pieces are frozen where they were; a further death frame never comes.
        const PlayerFragment frozen = g_PlayerFragments[70];
        EXPECT_EQ(frozen.active, 1);
        for (int i = 0; i < 10; ++i) UpdatePlayer();
        EXPECT_EQ(g_PlayerFragments[70].x, frozen.x);
        EXPECT_EQ(g_PlayerFragments[70].deathClock, 50);
        EXPECT_EQ(g_Lives, c.after);
    }
}

TEST_F(ShipTest, ProtectionUndoesHitsFor249FramesThenResetsThePieces) {
    g_PlayerAlive = 0;
    for (int i = 0; i < 50; ++i) UpdatePlayer();
    ASSERT_EQ(g_RespawnProtection, 1);
    const int lives = g_Lives;
    // Updates 1 to 248 of protection each raise the respawn timer by one. The 249th update ends
    // protection.
    for (int i = 1; i <= 248; ++i) {
        UpdatePlayer();
        ASSERT_EQ(g_RespawnTimer, i);
        if (i == 100) {
            // A hit: undone by the next update, which does not count towards the protection.
            g_PlayerAlive = 0;
            SilenceSounds();
            // The extra update that undoes the hit does not count towards protection, so the timer
            // stays at 100 and no explosion sound starts.
            UpdatePlayer();
            EXPECT_EQ(g_PlayerAlive, 1);
            EXPECT_EQ(g_RespawnTimer, 100);
            EXPECT_FALSE(Playing(g_SndBOM));
        }
    }
    EXPECT_EQ(g_RespawnProtection, 1);
    EXPECT_EQ(g_PlayerFragments[0].deathClock, 50);
    // This 249th counted update clears protection and the timer and returns every fragment to its
    // start values.
    UpdatePlayer();
    EXPECT_EQ(g_RespawnProtection, 0);
    EXPECT_EQ(g_RespawnTimer, 0);
    EXPECT_EQ(g_PlayerAlive, 1);
    EXPECT_EQ(g_Lives, lives);
    for (const PlayerFragment& f : g_PlayerFragments) ASSERT_TRUE(AllAtStart(f));

    // Flying again: the next death throws every ring again.
    g_PlayerAlive = 0;
    // Forty frames reach the frame where the lives drop, so exactly 16 are lost again.
    for (int i = 0; i < 40; ++i) UpdatePlayer();
    EXPECT_EQ(g_Lives, lives - 16);
}

TEST_F(ShipTest, WithNoDeathAHitLeavesTheShipUnhittable) {
    g_NoDeath = 1;
    g_PowerUpItem.optionA = g_PowerUpItem.optionB = 1;
    g_PlayerAlive = 0;
    SilenceSounds();
    // Three hundred frames is far longer than a 50-frame death, yet with no-death set nothing of
    // the death runs: no lives are lost, no pieces move and no sound plays.
    for (int i = 0; i < 300; ++i) UpdatePlayer();
    EXPECT_EQ(g_PlayerAlive, 0);
    EXPECT_EQ(g_RespawnProtection, 0);
    EXPECT_EQ(g_Lives, 999);
    EXPECT_EQ(g_PowerUpItem.optionA, 1);
    EXPECT_FALSE(Playing(g_SndBOM));
    for (const PlayerFragment& f : g_PlayerFragments) ASSERT_TRUE(AllAtStart(f));
    // A stage reset makes it hittable again.
    ResetStage();
    EXPECT_EQ(g_PlayerAlive, 1);
    g_NoDeath = 0;
}

TEST_F(ShipTest, EachRingFansOutTowardsTheTopLeftCorner) {
    const struct {
        const DisplayProfile* profile;
        float x, y;
        // The base angle is the angle of the aim vector (20 - x, 20 - y), kept in 0 to 2π. From
        // (370, 520), atan2(-500, -350) is negative, so 2π is added.
        float baseAngle;  // of record 0
    } cases[] = {
        // Towards (20, 20) from (370, 520): up and to the left.
        {&kProfileFs800, 370.0f, 520.0f, static_cast<float>(std::atan2(-500.0, -350.0) + 2 * M_PI)},
        // Straight below the aim point: up.
        {&kProfileWin600, 20.0f, 520.0f, static_cast<float>(1.5 * M_PI)},
        // Right of it on the same row: left.
        {&kProfileWin600, 200.0f, 20.0f, static_cast<float>(M_PI)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        g_Profile = *c.profile;
        ResetStage();
        g_PlayerPos = {c.x, c.y};
        g_PlayerAlive = 0;
        // The position is put back after each update, so every ring launches from the same point.
        for (int i = 0; i < 40; ++i) {
            UpdatePlayer();
            g_PlayerPos = {c.x, c.y};
        }
        for (int k = 0; k < 80; ++k) {
            const PlayerFragment& f = g_PlayerFragments[k];
            // The record's index turns it by pi/8: the 16 pieces of a ring fly 22.5 degrees apart.
            EXPECT_NEAR(f.angle, c.baseAngle + k * M_PI / 8, 1e-4) << k;
            EXPECT_EQ(f.launchX, c.x);
            EXPECT_EQ(f.launchY, c.y);
            EXPECT_EQ(f.aimX, 20.0f - c.x);
            EXPECT_EQ(f.aimY, 20.0f - c.y);
            // Every piece's speed lies in 120 to 219 pixels per second.
            EXPECT_GE(f.speed, 120.0f);
            EXPECT_LE(f.speed, 219.0f);
        }
        // Ring 4 was thrown this frame and has moved once along its angle.
        const PlayerFragment& f = g_PlayerFragments[64];
        // After one frame of 1/60 s, the piece has moved speed / 60 along its angle.
        EXPECT_NEAR(f.x, c.x + std::cos(f.angle) * f.speed / 60, 0.01);
        EXPECT_NEAR(f.y, c.y + std::sin(f.angle) * f.speed / 60, 0.01);
    }
}

TEST_F(ShipTest, FragmentsPlayFifteenSheetFramesAndParkWhenTheyLeave) {
    std::vector<std::pair<int, int>> shown;
    // Each draw advances the fragment's sheet cell: columns 0 to 7 of row 0, then 1 to 7 of row 1,
    // then back to (0, 0), which makes 15 cells before it repeats.
    for (int i = 0; i < 16; ++i) {
        shown.emplace_back(g_PlayerFragments[0].column, g_PlayerFragments[0].row);
        DrawPlayerFragments();
    }
    const std::vector<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
                                                   {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {0, 0}};
    EXPECT_EQ(shown, want);

    // Leaving through any edge of the whole screen parks the piece.
    const struct {
        float x, y, angle;
        bool leaves;
    } cases[] = {
        {799.0f, 300.0f, 0.0f, true},
        {790.0f, 300.0f, 0.0f, false},
        {-59.0f, 300.0f, static_cast<float>(M_PI), true},
        {300.0f, 599.0f, static_cast<float>(M_PI / 2), true},
        {300.0f, -59.0f, static_cast<float>(-M_PI / 2), true},
    };
    // At 120 pixels per second, one frame moves a piece 2 pixels. From 799 it reaches 801 and is
    // parked. From 790 it reaches 792 and stays. The cases at -59 cross the left and top edges the
    // same way.
    for (const auto& c : cases) {
        PlayerFragment& f = g_PlayerFragments[5];
        f = {};
        f.x = c.x;
        f.y = c.y;
        f.angle = c.angle;
        f.speed = 120.0f;
        f.active = 1;
        MovePlayerFragments();
        EXPECT_EQ(f.active, c.leaves ? 0 : 1) << c.x << "," << c.y;
        if (c.leaves) {
            EXPECT_EQ(f.x, -500.0f);
            EXPECT_EQ(f.y, 2550.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// In a running stage

TEST(ShipInStage, KeysHeldThroughTheLaunchMoveAndFireOnlyFromStageTime150) {
    // This runs a real stage from the title. Keys held from the start neither move the ship nor
    // fire until stage time 150. 'V' drives the main shot counter, as in the fire table above.
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    ASSERT_TRUE(harness::EnterStage1FromTitle());
    const FloatPoint start = g_PlayerPos;
    harness::PostKeyDown(VK_RIGHT);
    harness::PostKeyDown('V');
    int frames = 0;
    // The frame limit ends the loop if stage time never reaches 150.
    while (g_StageTime < 150.0f && frames++ < 1000) {
        ASSERT_EQ(g_PlayerPos.x, start.x) << g_StageTime;
        ASSERT_EQ(g_MainShotTick, 0) << g_StageTime;
        ASSERT_TRUE(harness::StepFrame());
    }
    // Ten frames after stage time 150 are enough for the held Right key to move the ship and for
    // 'V' to put main shots in flight.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_GT(g_PlayerPos.x, start.x);
    EXPECT_EQ(g_PlayerPos.y, start.y);
    EXPECT_GT(g_MainShotTick, 0);
    EXPECT_GT(Active(g_MainShots), 0);
}

}  // namespace
