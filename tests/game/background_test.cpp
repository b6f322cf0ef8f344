// The background columns and the launch base: start positions, speeds by stage time, drawing
// before the move, and the launch base's stand, scroll and parking.
#include <gtest/gtest.h>

#include <string>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/background.h"
#include "game/play_state.h"
#include "platform/graphics.h"
#include "tests/harness/harness.h"

namespace {

// Row `srcRow` of `object` (360 wide) is what the back buffer shows across the playfield at y.
bool ShowsRow(int L, int y, int object, int srcRow) {
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* src = g_ObjectTable[object].surface;
    for (int i = 0; i < 360; ++i)
        if (platform::ReadPixel(back, L + i, y) != platform::ReadPixel(src, i, srcRow)) return false;
    return true;
}

class BackgroundTest : public ::testing::TestWithParam<DisplayProfile> {
protected:
    void SetUp() override { ASSERT_EQ(harness::StartHeadless(GetParam()), 1); }
    int L() const { return GetParam().left; }
    int H() const { return GetParam().height; }
};

TEST_P(BackgroundTest, ANewGameStartsBottomAligned) {
    for (const BackgroundTile* column : {g_BackgroundTiles1, g_BackgroundTiles2, g_BackgroundTiles3}) {
        EXPECT_EQ(column[0].x, L());
        EXPECT_EQ(column[0].y, H() - 480);
        EXPECT_EQ(column[4999].y, H() - 480 - 480 * 4999);
    }
    EXPECT_EQ(g_StartBase.x, L());
    EXPECT_EQ(g_StartBase.y, H() - 360);
}

TEST_P(BackgroundTest, ColumnSpeedsByStageTime) {
    const struct {
        int column;
        float t;
        float speed;  // px/s
    } cases[] = {
        {1, 0, 130},     {1, 9000, 130},  {2, 0, 100},     {2, 700, 100},
        // Column 3: each window holding the time adds its speed; on a shared bound both count.
        {3, 0, 140},     {3, 499, 140},   {3, 500, 290},   {3, 515, 150},   {3, 530, 400},
        {3, 545, 250},   {3, 560, 600},   {3, 590, 800},   {3, 620, 1000},  {3, 635, 550},
        {3, 650, 1200},  {3, 800, 650},   {3, 1000, 950},  {3, 1100, 300},  {3, 1150, 450},
        {3, 1150.5f, 150}, {3, 11000, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " at " << c.t);
        BackgroundTile* tiles = c.column == 1   ? g_BackgroundTiles1
                                : c.column == 2 ? g_BackgroundTiles2
                                                : g_BackgroundTiles3;
        for (int i = 0; i < kBackgroundTileCount; ++i) tiles[i] = {-7.0f, -480.0f * i};
        g_StageTime = c.t;
        g_FrameSeconds = 0.25f;
        if (c.column == 1) ScrollBackgroundColumn1();
        if (c.column == 2) ScrollBackgroundColumn2();
        if (c.column == 3) ScrollBackgroundColumn3();
        EXPECT_FLOAT_EQ(tiles[0].y, c.speed * 0.25f);
        EXPECT_FLOAT_EQ(tiles[4999].y, -480.0f * 4999 + c.speed * 0.25f);
        EXPECT_EQ(tiles[0].x, L());
        EXPECT_EQ(tiles[4999].x, L());
    }
}

TEST_P(BackgroundTest, ATileIsDrawnWhereItStoodBeforeTheMove) {
    ClearBackBuffer();
    g_StageTime = 0;
    g_FrameSeconds = 0.1f;
    // Tile 0 with its top at y 100; tile 1 right above it.
    for (int i = 0; i < kBackgroundTileCount; ++i) {
        g_BackgroundTiles1[i] = {static_cast<float>(L()), 100.0f - 480.0f * i};
    }
    ScrollBackgroundColumn1();
    EXPECT_TRUE(ShowsRow(L(), 100, g_ImgBBACK1S, 0));
    EXPECT_TRUE(ShowsRow(L(), 99, g_ImgBBACK1S, 479));
    EXPECT_TRUE(ShowsRow(L(), H() - 1, g_ImgBBACK1S, H() - 101));
    EXPECT_FLOAT_EQ(g_BackgroundTiles1[0].y, 113.0f);
}

TEST_P(BackgroundTest, TheLaunchBaseStandsThenScrollsAwayAndStaysParked) {
    const float y0 = static_cast<float>(H() - 360);
    g_FrameSeconds = 0.1f;
    const struct {
        float t;
        float dy;
    } cases[] = {{0, 0}, {139.9f, 0}, {140, 15}, {600, 15}, {1000, 15}, {1000.1f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        g_StartBase = {-3.0f, y0};
        g_StageTime = c.t;
        DrawStartBase();
        EXPECT_EQ(g_StartBase.x, L());
        EXPECT_FLOAT_EQ(g_StartBase.y, y0 + c.dy);
    }

    // Drawn where it stood, truncated.
    ClearBackBuffer();
    g_StartBase = {static_cast<float>(L()), 50.9f};
    g_StageTime = 0;
    DrawStartBase();
    EXPECT_TRUE(ShowsRow(L(), 50, g_ImgKiti01, 0));
    EXPECT_TRUE(ShowsRow(L(), 50 + 359, g_ImgKiti01, 359));

    // 650 is still on the way; past it the picture is parked, and parked again on every later
    // frame, so it stays out of view.
    g_StageTime = 500;
    g_StartBase = {static_cast<float>(L()), 635.0f};
    DrawStartBase();
    EXPECT_EQ(g_StartBase.x, L());
    EXPECT_FLOAT_EQ(g_StartBase.y, 650.0f);
    for (float t : {500.0f, 500.0f, 1200.0f}) {
        g_StageTime = t;
        DrawStartBase();
        EXPECT_EQ(g_StartBase.x, -100.0f);
        EXPECT_EQ(g_StartBase.y, 2550.0f);
    }
}

// At 60 frames per second in the 800 x 600 profile the base leaves about 2.7 seconds after the launch.
TEST(LaunchBase, LeavesAbout2Point7SecondsAfterTheLaunch) {
    ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
    g_FrameSeconds = 1.0f / 60.0f;
    g_StageTime = 140;
    int frames = 0;
    while (g_StartBase.y < 1000.0f && frames < 1000) {
        DrawStartBase();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 2.7, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BackgroundTest, ::testing::Values(kProfileFs800, kProfileWin480),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
