#include "game/background.h"

BackgroundTile g_BackgroundTiles1[kBackgroundTileCount] = {};
BackgroundTile g_BackgroundTiles2[kBackgroundTileCount] = {};
BackgroundTile g_BackgroundTiles3[kBackgroundTileCount] = {};
FloatPoint g_StartBase = {};
