// Handles of the game's images and sounds, and the one table they are loaded from.
#pragma once

#define ASSET_IMAGE(folder, stem) extern int g_Img##stem;
#define ASSET_IMAGE_AS(folder, stem, name) extern int g_Img##name;
#define ASSET_SOUND(folder, stem) extern int g_Snd##stem;
#include "game/asset_list.inc"
#undef ASSET_IMAGE
#undef ASSET_IMAGE_AS
#undef ASSET_SOUND

enum AssetKind { kAssetImage, kAssetSound };

struct AssetEntry {
    AssetKind kind;
    const char* name;  // relative to the program folder
    int* handle;       // where the load's result goes
};

inline constexpr int kAssetCount = 240;  // 238 image loads (VAL402 twice) and 2 sounds
extern const AssetEntry kAssetList[kAssetCount];

// Loads every asset in list order and stores each result, unchecked, in its handle.
void LoadAssetList();
