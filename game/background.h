// The scrolling background columns and the launch base picture.
#pragma once

#include "game/play_state.h"

struct BackgroundTile {
    float x, y;  // top left of the tile
};

inline constexpr int kBackgroundTileCount = 5000;

extern BackgroundTile g_BackgroundTiles1[kBackgroundTileCount];  // BBACK1S, stages 1 and 3
extern BackgroundTile g_BackgroundTiles2[kBackgroundTileCount];  // BBACK2S, stage 2
extern BackgroundTile g_BackgroundTiles3[kBackgroundTileCount];  // BBACK3S, stage 3
extern FloatPoint g_StartBase;                                   // the launch base picture

// Each draws its column (or the launch base) where it stands, then moves it; once per frame.
void ScrollBackgroundColumn1();  // stages 1 and 3
void ScrollBackgroundColumn2();  // stage 2
void ScrollBackgroundColumn3();  // stage 3, over column 1
void DrawStartBase();            // stage 1
