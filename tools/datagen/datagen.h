// The game's picture list and the routines that draw and write it.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"

// How a picture is drawn; `index` selects the instance in that mechanism's table.
enum class Art {
    Placeholder,
    Coin,
    Explosion,
    BeamColumn,
    Fragments,
    Ship,
    ShipFlame,
    EngineFlame,
    Craft,
    Bullet,
    Bolt,
    Wave,
    Missile,
    MuzzleFlash,
    PowerUp,
    BeamPanel,
    ScoreStrip,
    DigitSheet,
    Lettering,
    Background,
    LaunchBase,
    Title,
    Ending,
};

struct AssetDef {
    const char* path;  // relative name, as the game loads it
    int w, h;
    Art art;
    int index;
};

// The 238 image loads in load order (VAL402 appears twice, as the game loads it twice).
std::span<const AssetDef> ImageAssets();
// The two sounds that are built in as resources besides the images (music stays file-only).
std::span<const char* const> SoundResourceNames();
// Every distinct file that is built into the program: images first, then the sounds.
std::vector<std::string> ResourceNames();

Image DrawAsset(const AssetDef& a);

// The program's icon, built in as the resource kIconResource (not a data file of the game).
inline constexpr const char* kIconResource = "MAIN";
inline constexpr int kIconSize = 32;
Image DrawIcon();
// Writes every distinct image file under outDir; false on a write error (message on stderr).
bool WriteImages(const std::filesystem::path& outDir);
