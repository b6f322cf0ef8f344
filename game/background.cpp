#include "game/background.h"

#include <limits>

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"

BackgroundTile g_BackgroundTiles1[kBackgroundTileCount] = {};
BackgroundTile g_BackgroundTiles2[kBackgroundTileCount] = {};
BackgroundTile g_BackgroundTiles3[kBackgroundTileCount] = {};
FloatPoint g_StartBase = {};

namespace {

enum class Column { One, Two, Three };

struct ColumnInstance {
    BackgroundTile* tiles;
    const int* picture;  // the image handle, filled in at start-up
};

const ColumnInstance kColumns[] = {
    {g_BackgroundTiles1, &g_ImgBBACK1S},
    {g_BackgroundTiles2, &g_ImgBBACK2S},
    {g_BackgroundTiles3, &g_ImgBBACK3S},
};

// Column 3's speed follows the stage time: every window holding it adds its speed, so on a shared
// bound both neighbours count.
struct SpeedWindow {
    float lo, hi;  // bounds included
    float speed;   // px/s
};
const SpeedWindow kColumn3Speeds[] = {
    {0, 500, 140},     {500, 530, 150},   {530, 560, 250},  {560, 590, 350},
    {590, 620, 450},   {620, 650, 550},   {650, 1000, 650}, {1000, 1150, 300},
    {1150, std::numeric_limits<float>::infinity(), 150},
};

float ColumnSpeed(Column column) {
    switch (column) {
        case Column::One: return 130.0f;
        case Column::Two: return 100.0f;
        case Column::Three: break;
    }
    float speed = 0.0f;
    for (const SpeedWindow& w : kColumn3Speeds) {
        if (w.lo <= g_StageTime && g_StageTime <= w.hi) speed += w.speed;
    }
    return speed;
}

// Every tile is drawn where it stood before this frame's move; all but a few of the thousands lie
// outside the playfield.
void ScrollColumn(Column column) {
    const ColumnInstance& c = kColumns[static_cast<int>(column)];
    const float step = ColumnSpeed(column) * g_FrameSeconds;
    const float left = static_cast<float>(g_Profile.left);
    for (int i = 0; i < kBackgroundTileCount; ++i) {
        BackgroundTile& tile = c.tiles[i];
        BlitUnlessClippedAway(static_cast<int>(tile.x), static_cast<int>(tile.y), *c.picture, 0, 0, 360, 480);
        tile.x = left;
        tile.y += step;
    }
}

}  // namespace

void ScrollBackgroundColumn1() { ScrollColumn(Column::One); }
void ScrollBackgroundColumn2() { ScrollColumn(Column::Two); }
void ScrollBackgroundColumn3() { ScrollColumn(Column::Three); }

void DrawStartBase() {
    Blit(static_cast<int>(g_StartBase.x), static_cast<int>(g_StartBase.y), g_ImgKiti01, 0, 0, 360, 360);
    g_StartBase.x = static_cast<float>(g_Profile.left);
    // It stands until the launch, then scrolls away.
    if (140.0f <= g_StageTime && g_StageTime <= 1000.0f) g_StartBase.y += 150.0f * g_FrameSeconds;
    // Parked far below; x comes back to L on later frames but y keeps it out of view until the
    // next new game.
    if (g_StartBase.y > 650.0f) g_StartBase = {-100.0f, 2550.0f};
}
