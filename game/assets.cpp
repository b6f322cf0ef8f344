#include "game/assets.h"

#include "engine/objects.h"
#include "engine/sound.h"

#define ASSET_IMAGE(folder, stem) int g_Img##stem = 0;
#define ASSET_IMAGE_AS(folder, stem, name) int g_Img##name = 0;
#define ASSET_SOUND(folder, stem) int g_Snd##stem = 0;
#include "game/asset_list.inc"
#undef ASSET_IMAGE
#undef ASSET_IMAGE_AS
#undef ASSET_SOUND

const AssetEntry kAssetList[kAssetCount] = {
#define ASSET_IMAGE(folder, stem) {kAssetImage, folder #stem ".BMP", &g_Img##stem},
#define ASSET_IMAGE_AS(folder, stem, name) {kAssetImage, folder #stem ".BMP", &g_Img##name},
#define ASSET_SOUND(folder, stem) {kAssetSound, folder #stem ".WAV", &g_Snd##stem},
#include "game/asset_list.inc"
#undef ASSET_IMAGE
#undef ASSET_IMAGE_AS
#undef ASSET_SOUND
};

// Every line of the list is one load.
#define ASSET_IMAGE(folder, stem) +1
#define ASSET_IMAGE_AS(folder, stem, name) +1
#define ASSET_SOUND(folder, stem) +1
static_assert(0
#include "game/asset_list.inc"
                  == kAssetCount);
#undef ASSET_IMAGE
#undef ASSET_IMAGE_AS
#undef ASSET_SOUND

void LoadAssetList() {
    for (const AssetEntry& asset : kAssetList) {
        // Nothing checks a result: a failed load leaves what the engine returned (after its
        // error box) and start-up goes on.
        switch (asset.kind) {
            case kAssetImage: *asset.handle = elDraw::LoadObject(asset.name, 1); break;
            case kAssetSound: *asset.handle = elSound::LoadObject(asset.name, 1); break;
        }
    }
}
