// The player's weapons: the rhythm of each fire sequencer, the shots, missiles and ring elements it
// places with and without the power-up, the shot sound, and the muzzle flashes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/objects.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/weapons.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

using namespace test_pixels;

// Each test starts a headless FS800 program with mixer-only audio, a fixed 1/60 s frame, level 1
// and a reset stage. The ship's position truncates to (370, 400), which every placement and flash
// check adds its offsets to.
class WeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
        // ShotSounded reads the shot sound's mix buffer, so the tests need sound to be available.
        ASSERT_EQ(g_SoundAvailable, 1);
        g_FrameSeconds = 1.0f / 60.0f;
        g_LevelSetting = 1;
        ResetPlayerAndScroll();
        ResetStage();
        g_PlayerPos = {370.5f, 400.7f};  // truncated: (370, 400)
    }
    // The tests treat the power-up as both options switched on or both off together.
    static void SetPowerUp(int on) {
        g_PowerUpItem.optionA = on;
        g_PowerUpItem.optionB = on;
    }
    // Silence stops this buffer so that a later ShotSounded reports only a playback started after
    // it.
    static int ShotBuffer() { return g_SoundTable[g_SndSHOT].mix[0].buffer; }
    static void Silence() { platform::StopSoundBuffer(ShotBuffer()); }
    static bool ShotSounded() { return platform::SoundBufferPlaying(ShotBuffer()); }
    // Returns the indices of the active records among the first `count`. A volley is detected when
    // this list grows.
    static std::vector<int> Active(const PlayerShotRecord* shots, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            if (shots[i].active) out.push_back(i);
        return out;
    }
    // Frees every record, as the collision pass retires them.
    static void RetireAll() {
        for (PlayerShotRecord& s : g_TwinShots) s.active = 0;
        for (PlayerShotRecord& s : g_MainShots) s.active = 0;
        for (PlayerShotRecord& s : g_SixWayShots) s.active = 0;
        for (MissileRecord& m : g_Missiles) m.active = 0;
        for (RingShot& r : g_RingShots) r.active = 0;
    }
};

// ---------------------------------------------------------------------------------------------
// Sequencers

TEST_F(WeaponsTest, ShotSequencersFireEveryFourthTickThroughRecordsOneToTwentyFive) {
    // Ties each sequencer to its tick counter and to lane 0 of its records, 26 records per lane.
    struct Case {
        const char* name;
        void (*tick)();
        int* counter;
        PlayerShotRecord* lane0;
    };
    const Case cases[] = {
        {"twin", TickTwinShot, &g_TwinShotTick, g_TwinShots},
        {"main", TickMainShot, &g_MainShotTick, g_MainShots},
        {"six-way", TickSixWayShot, &g_SixWayShotTick, g_SixWayShots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> volleyTicks;
        // Ticks 1 to 100 are one full cycle of 25 volleys. Ticks 101 to 104 show the restart, with
        // record 1 used again.
        for (int tick = 1; tick <= 104; ++tick) {
            const auto before = Active(c.lane0, 26);
            c.tick();
            const auto after = Active(c.lane0, 26);
            // Nothing is retired before tick 100, so any growth means a new record took flight.
            // For example, tick 8 fills record 2 and tick 104 fills record (104 - 100) / 4 = 1.
            if (after.size() > before.size()) {
                volleyTicks.push_back(tick);
                // Volley k uses record k of the lane.
                EXPECT_EQ(after.back(), tick <= 100 ? tick / 4 : (tick - 100) / 4);
            }
            // The counter has wrapped to 0 by tick 100. Retiring everything here frees records 1
            // to 25 for the second cycle.
            if (tick == 100) {
                EXPECT_EQ(*c.counter, 0);
                EXPECT_EQ(c.lane0[0].active, 0);  // record 0 never flies
                RetireAll();
            }
        }
        std::vector<int> want;
        // That is 26 volleys, at ticks 4, 8, …, 104, and the counter stands at 4 after tick 104.
        for (int n = 4; n <= 104; n += 4) want.push_back(n);
        EXPECT_EQ(volleyTicks, want);
        EXPECT_EQ(*c.counter, 4);
        RetireAll();
    }
}

TEST_F(WeaponsTest, MissileQuadsEveryThirdTickAndTheSalvoRestartsAt147) {
    SetPowerUp(1);
    int quads = 0;
    for (int tick = 1; tick <= 147; ++tick) {
        // The variable is reset to 5 on every tick, so a store of 0 can only come from the salvo's
        // last tick.
        g_ClearEnemyShots = 5;  // only to see the salvo's end store 0
        TickMissileSalvo();
        if (tick % 3 == 0) {
            const int k = tick / 3;
            // Quad k fills record k of each of the four groups of 50. Tick 147 gives k = 49.
            for (int group = 0; group < 4; ++group) ASSERT_EQ(g_Missiles[50 * group + k].active, 1) << tick;
            ++quads;
        }
        if (tick < 147) {
            ASSERT_EQ(g_ClearEnemyShots, 5) << tick;
        }
    }
    EXPECT_EQ(quads, 49);
    EXPECT_EQ(g_MissileTick, 0);
    EXPECT_EQ(g_ClearEnemyShots, 0);
    // Record 0 of a group is never used, because k starts at 1.
    for (int group = 0; group < 4; ++group) EXPECT_EQ(g_Missiles[50 * group].active, 0);
}

TEST_F(WeaponsTest, RingSequencerLaunchesEightGroupsOfFivePerFortyEightTicks) {
    // The list is indexed by tick, so 49 entries make index 48 valid.
    std::vector<std::vector<int>> launched(49);  // elements newly in flight per tick
    for (int tick = 1; tick <= 48; ++tick) {
        // Everything launched flies off at once, so every element is free again.
        RetireAll();
        TickRingShot();
        for (int i = 0; i < 80; ++i)
            if (g_RingShots[i].active) launched[tick].push_back(i);
    }
    for (int tick = 1; tick <= 48; ++tick) {
        std::vector<int> want;
        // Each multiple of 3 up to 45 launches group (tick % 24) / 3, and tick 48 launches
        // nothing. For example, tick 27 gives group 1 (elements 5 to 9) and tick 24 gives group 0.
        int group = -1;
        if (tick == 24) group = 0;
        if (tick % 3 == 0 && tick != 24 && tick != 48) group = (tick % 24) / 3;
        for (int e = 0; group >= 0 && e < 5; ++e) want.push_back(5 * group + e);
        EXPECT_EQ(launched[tick], want) << tick;
    }
    EXPECT_EQ(g_RingShotTick, 0);

    // Elements still in flight are skipped: at tick 27 elements 5 to 9 fly only if free.
    RetireAll();
    // Running ticks 1 to 27 without retiring leaves group 1 in flight. Setting the counter to 2
    // makes the next call tick 3, which would launch group 1 again.
    g_RingShotTick = 0;
    for (int tick = 1; tick <= 27; ++tick) TickRingShot();
    const RingShot first = g_RingShots[5];
    g_PlayerPos = {100.0f, 100.0f};
    g_RingShotTick = 2;
    TickRingShot();  // tick 3 again: group 1 is busy
    // After the ship moved, an unchanged x shows that the busy element was not launched again.
    EXPECT_EQ(g_RingShots[5].x, first.x);
}

// ---------------------------------------------------------------------------------------------
// Placement

struct Expected {
    // The lane is the index of a block of 26 records. The lane's record k is at 26 * lane + k.
    int lane;
    int x, y;          // from the ship
    int stepX, stepY;  // -1: stepX left as it was
};

// Lanes missing from `want` must stay inactive. For a present lane, the position is checked
// relative to the ship at (370, 400).
void CheckVolley(const PlayerShotRecord* shots, int k, const std::vector<Expected>& want, int lanes) {
    for (int lane = 0; lane < lanes; ++lane) {
        const PlayerShotRecord& s = shots[26 * lane + k];
        const Expected* e = nullptr;
        for (const Expected& w : want)
            if (w.lane == lane) e = &w;
        SCOPED_TRACE(lane);
        if (!e) {
            EXPECT_EQ(s.active, 0);
            continue;
        }
        EXPECT_EQ(s.active, 1);
        EXPECT_EQ(s.x, 370 + e->x);
        EXPECT_EQ(s.y, 400 + e->y);
        EXPECT_EQ(s.stepY, e->stepY);
        // -1 stands for the preset 77, meaning the routine did not write stepX.
        EXPECT_EQ(s.stepX, e->stepX == -1 ? 77 : e->stepX);
    }
}

TEST_F(WeaponsTest, VolleysPlaceTheirLanesWithAndWithoutThePowerUp) {
    for (int power = 0; power < 2; ++power) {
        SCOPED_TRACE(power ? "with power-up" : "without");
        ResetStage();
        SetPowerUp(power);
        // Lanes without drift keep whatever sideways step their record had.
        for (PlayerShotRecord& s : g_TwinShots) s.stepX = 77;
        for (PlayerShotRecord& s : g_MainShots) s.stepX = 77;
        for (PlayerShotRecord& s : g_SixWayShots) s.stepX = 77;
        // The power-up doubles the lanes' steps. For example, the centre lane's stepY of 10
        // becomes 20.
        const int m = power ? 2 : 1;

        // Records 3, 29 and 55 are record 3 of lanes 0, 1 and 2, which are 26 apart.
        FireMainShot(3, 29, 55);
        std::vector<Expected> main = {{0, 0, -38, -1, 10 * m}};
        if (power) {
            main.push_back({1, -30, -38, 6, 20});
            main.push_back({2, 30, -38, 6, 20});
        }
        {
            SCOPED_TRACE("main");
            CheckVolley(g_MainShots, 3, main, 3);
        }

        FireTwinShot(3, 29, 55);
        std::vector<Expected> twin = {{0, 0, -38, -1, 10 * m}};
        if (power) {
            twin.push_back({1, -15, -38, 4, 20});
            twin.push_back({2, 15, -38, 4, 20});
        }
        {
            SCOPED_TRACE("twin");
            CheckVolley(g_TwinShots, 3, twin, 3);
        }

        // All six lanes fly with or without the power-up. Only their steps scale with m.
        FireSixWayShot(3, 29, 55, 81, 107, 133);
        const std::vector<Expected> six = {{0, 0, -38, -1, 10 * m},   {1, -15, 28, 2 * m, 10 * m},
                                           {2, -15, 28, 1 * m, 10 * m}, {3, 0, 28, -1, 10 * m},
                                           {4, 15, 28, 1 * m, 10 * m},  {5, 15, 28, 2 * m, 10 * m}};
        {
            SCOPED_TRACE("six-way");
            CheckVolley(g_SixWayShots, 3, six, 6);
        }
    }
}

TEST_F(WeaponsTest, MissileQuadPositionsAndTheOptionsSideGroups) {
    for (int power = 0; power < 2; ++power) {
        ResetStage();
        g_PlayerPos = {370.0f, 400.0f};
        SetPowerUp(power);
        Silence();
        // Indices 7, 57, 107 and 157 are record 7 in each of the four groups of 50.
        FireMissileQuad(7, 57, 107, 157);
        EXPECT_FALSE(ShotSounded());
        const struct {
            int index, x;
            bool needsOption;
        } want[] = {{7, 382, true}, {57, 398, true}, {107, 382, false}, {157, 398, false}};
        for (const auto& w : want) {
            const MissileRecord& m = g_Missiles[w.index];
            const bool flies = power || !w.needsOption;
            EXPECT_EQ(m.active, flies ? 1 : 0) << w.index << " power " << power;
            if (flies) {
                EXPECT_EQ(m.x, w.x);
                EXPECT_EQ(m.y, 410);
                EXPECT_EQ(m.phase, 0.0f);
            }
        }
        // A missile still in flight stays where it is.
        g_PlayerPos = {200.0f, 200.0f};
        FireMissileQuad(7, 57, 107, 157);
        EXPECT_EQ(g_Missiles[107].x, 382);
    }
}

TEST_F(WeaponsTest, ABusyCentreLaneFiresSilentlyWithoutAFlash) {
    SetPowerUp(1);
    // The centre record is marked busy, with a distinctive x that must survive the call.
    g_TwinShots[5].active = 1;
    g_TwinShots[5].x = 1234;
    Silence();
    FireTwinShot(5, 31, 57);
    EXPECT_FALSE(ShotSounded());
    EXPECT_EQ(g_MuzzleFlash, 0);
    EXPECT_EQ(g_TwinShots[5].x, 1234);
    EXPECT_EQ(g_TwinShots[31].active, 1);  // the side lanes still fly
    EXPECT_EQ(g_TwinShots[57].active, 1);

    // Records 6, 32 and 58 are all free, so this volley sounds and lights the twin flash.
    FireTwinShot(6, 32, 58);
    EXPECT_TRUE(ShotSounded());
    EXPECT_EQ(g_MuzzleFlash, 1);

    // Each shot routine sounds and lights its own flash; the six-way shot lights the twin's too.
    const struct {
        const char* name;
        void (*fire)();
        int* flash;
        bool twinFlash;
    } cases[] = {
        {"main", [] { FireMainShot(9, 35, 61); }, &g_MainMuzzleFlash, false},
        {"six-way", [] { FireSixWayShot(9, 35, 61, 87, 113, 139); }, &g_SixWayMuzzleFlash, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the twin flash first lets the six-way case show that it sets that flash itself.
        g_MuzzleFlash = 0;
        Silence();
        c.fire();
        EXPECT_TRUE(ShotSounded());
        EXPECT_EQ(*c.flash, 1);
        EXPECT_EQ(g_MuzzleFlash, c.twinFlash ? 1 : 0);
    }
}

TEST_F(WeaponsTest, TwinVolleysWithOptionASwitchTheBeamOnEvenWhenEveryRecordIsBusy) {
    FireTwinShot(1, 27, 53);
    // The first volley, fired without the power-up, leaves every beam segment off.
    for (const BeamSegment& b : g_BeamSegments) EXPECT_EQ(b.on, 0);
    // Every twin record is made busy, so any beam switch-on cannot come from a free record.
    for (PlayerShotRecord& s : g_TwinShots) s.active = 1;
    SetPowerUp(1);
    FireTwinShot(2, 28, 54);
    for (const BeamSegment& b : g_BeamSegments) EXPECT_EQ(b.on, 1);
}

TEST_F(WeaponsTest, RingElementsSweepClockwiseAroundTheShip) {
    const struct {
        int i;
        double travel;  // direction of travel in degrees, screen y down
    } cases[] = {{0, 20}, {5, 70}, {9, 110}, {10, 120}, {39, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        FireRingShotElement(c.i);
        const RingShot& r = g_RingShots[c.i];
        EXPECT_EQ(r.active, 1);
        // The element starts at the ship's position minus 10 on each axis.
        EXPECT_EQ(r.x, 360);
        EXPECT_EQ(r.y, 390);
        EXPECT_EQ(r.speed, -30);
        // This is compared exactly, so the expected value is built from the same float constants
        // summed in the same order. Elements sit 10 degrees apart.
        EXPECT_EQ(r.angle, static_cast<float>((c.i - 5) * M_PI / 18) + 1.5707964f - 0.34906585f + 3.1415927f);
        // Moving at -30 along the angle.
        const double a = r.angle;
        const double t = c.travel * M_PI / 180;
        // A negative speed together with the added pi gives a travel direction of (i - 5) * 10 +
        // 70 degrees. For example, element 0 travels at 20 degrees and element 39 at 410 degrees,
        // which is 50.
        EXPECT_NEAR(-30 * std::cos(a), 30 * std::cos(t), 1e-3);
        EXPECT_NEAR(-30 * std::sin(a), 30 * std::sin(t), 1e-3);
    }
    // A flying element is not launched again.
    g_PlayerPos = {100.0f, 100.0f};
    FireRingShotElement(5);
    EXPECT_EQ(g_RingShots[5].x, 360);
}

// ---------------------------------------------------------------------------------------------
// Drawing

// Every visible pixel of the source block shows at (x, y), whatever lies under its transparent ones.
bool ShowsOver(int x, int y, int object, int sx, int sy, int w, int h) {
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* src = g_ObjectTable[object].surface;
    int visible = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::uint32_t p = platform::ReadPixel(src, sx + i, sy + j);
            // Zero is the colour key, so transparent source pixels are skipped whatever lies
            // beneath them.
            if (p == 0) continue;
            ++visible;
            if (platform::ReadPixel(back, x + i, y + j) != p) return false;
        }
    // A block with no visible pixel at all does not count as shown.
    return visible > 0;
}

TEST_F(WeaponsTest, ShotsAreDrawnOnlyWhileActiveWithTheirLanePictures) {
    const struct {
        PlayerShotRecord* record;
        int object;
        int sx, w;
        // This is the horizontal draw offset from the record's x. Lane 0 of the main shot uses a
        // 120-wide block drawn 30 pixels to the left.
        int drawDx;
    } cases[] = {
        {&g_TwinShots[1], g_ImgSFLH6, 0, 60, 0},      {&g_TwinShots[27], g_ImgSFLH7, 0, 60, 0},
        {&g_TwinShots[53], g_ImgSFLH8, 0, 60, 0},     {&g_MainShots[1], g_ImgFLW1_3, 0, 120, -30},
        {&g_MainShots[27], g_ImgFLW2_1, 0, 60, 0},    {&g_MainShots[53], g_ImgFLW3_2, 0, 60, 0},
        {&g_SixWayShots[1], g_ImgSFLHV1, 120, 60, 0}, {&g_SixWayShots[27], g_ImgSFLHV2, 0, 60, 0},
        {&g_SixWayShots[53], g_ImgSFLHV2, 60, 60, 0}, {&g_SixWayShots[79], g_ImgSFLHV2, 120, 60, 0},
        {&g_SixWayShots[105], g_ImgSFLHV2, 180, 60, 0}, {&g_SixWayShots[131], g_ImgSFLHV2, 240, 60, 0},
    };
    for (const auto& c : cases) {
        *c.record = {400, 100, 0, 10, 1};
        ClearBackBuffer();
        DrawPlayerShots();
        EXPECT_TRUE(ShowsBlock(400 + c.drawDx, 100, c.object, c.sx, 0, c.w, 60)) << c.object;
        c.record->active = 0;
        ClearBackBuffer();
        DrawPlayerShots();
        EXPECT_TRUE(IsBlack(400 + c.drawDx, 100, c.w, 60)) << c.object;
    }

    // Missiles: groups 2 and 3 as RAY2 at their position, groups 0 and 1 as RAY1 5 pixels up-left.
    g_Missiles[120] = {300, 200, 0.0f, 1};
    g_Missiles[30] = {450, 200, 0.0f, 1};
    ClearBackBuffer();
    DrawPlayerShots();
    EXPECT_TRUE(ShowsBlock(300, 200, g_ImgRAY2, 0, 0, 20, 20));
    EXPECT_TRUE(ShowsBlock(445, 195, g_ImgRAY1, 0, 0, 30, 30));
}

TEST_F(WeaponsTest, EachFlashShowsOnceInTheFrameAfterItsVolley) {
    const struct {
        const char* name;
        int* flag;
        bool power;
        int object, x, y, w, h;  // the flash, from the ship at (370, 400)
    } cases[] = {
        {"twin", &g_MuzzleFlash, false, g_ImgFLHST12, -5, -15, 70, 50},
        {"main", &g_MainMuzzleFlash, false, g_ImgFLHST2, -5, -15, 70, 36},
        {"main, option A", &g_MainMuzzleFlash, true, g_ImgFLHST22, -32, -40, 124, 70},
        {"six-way", &g_SixWayMuzzleFlash, false, g_ImgFLHST2, -5, -15, 70, 36},
        {"six-way, option A", &g_SixWayMuzzleFlash, true, g_ImgFLHST22, -32, 5, 124, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPowerUp(c.power ? 1 : 0);
        *c.flag = 1;
        ClearBackBuffer();
        DrawPlayerShots();
        // Drawing clears the flag, so the flash shows in a single frame only. The second draw
        // below must leave the block black.
        EXPECT_EQ(*c.flag, 0);
        // Only the flash's visible pixels are checked, so other drawing within the block does not
        // affect the result.
        EXPECT_TRUE(ShowsOver(370 + c.x, 400 + c.y, c.object, 0, 0, c.w, c.h));
        ClearBackBuffer();
        DrawPlayerShots();
        EXPECT_TRUE(IsBlack(370 + c.x, 400 + c.y, c.w, c.h));
    }
}

TEST_F(WeaponsTest, RingElementsAreDrawnActiveOrNot) {
    // The two drawn elements differ only in their fourth field, and both must show. Element 40
    // must not.
    g_RingShots[3] = {230, 150, -30, 0, 1.0f};
    g_RingShots[39] = {400, 300, -30, 1, 1.0f};
    g_RingShots[40] = {250, 400, -30, 1, 1.0f};  // beyond the forty in use
    ClearBackBuffer();
    DrawRingShots();
    EXPECT_TRUE(ShowsBlock(230, 150, g_ImgFBOM1, 0, 0, 80, 80));
    EXPECT_TRUE(ShowsBlock(400, 300, g_ImgFBOM1, 0, 0, 80, 80));
    EXPECT_TRUE(IsBlack(250, 400, 80, 80));
}

}  // namespace
