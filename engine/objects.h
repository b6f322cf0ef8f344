// Image objects: the table of 500 surfaces the game draws from, BMP loading from the program's
// folder or the built-in resources, colour keys, reloading after a surface loss, image packs.
#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/surface.h"

namespace platform {
struct Bitmap;
}

using ObjectHandle = int;

struct SurfaceObject {
    platform::Surface* surface;
    char name[32];  // empty: free; "*": created without an image
    int fromPack;
    int kind;       // placement of a reload: always 2
    int colorKey;   // COLORREF: 0 black, -1 the top-left pixel
    std::uint16_t width;
    std::uint16_t height;
};

constexpr int kObjectCount = 500;
constexpr int kFirstLoadedObject = 4;
constexpr int kMaxObjectNameLength = 30;

extern SurfaceObject g_ObjectTable[kObjectCount];
extern int g_ColorKey;
extern int g_KeyFromTopLeft;
// The image pack elDraw::SwapPack reads; the game names none.
extern std::filesystem::path g_ImagePackPath;

namespace elDraw {
ObjectHandle LoadObject(const char* name, int kind);
int CreateObject(int width, int height, int kind);
int SwapObject(const char* name, int index, int kind);
int SwapPack(const char* name, int index, int kind);
}  // namespace elDraw

void ReleaseObject(int index);
void SetReloadColorKey(int colorKey);
std::filesystem::path GetBaseDirectory();
platform::Surface* LoadBitmapSurface(int device, const std::filesystem::path& path, int* width, int* height,
                                     int kind);
int CopyBitmapToSurface(platform::Surface* surface, const platform::Bitmap* bitmap, int x, int y, int width,
                        int height);
// The surface's pixel value for a COLORREF (0x00BBGGRR); -1 asks for the top-left pixel.
// Returns -1 (as 0xFFFFFFFF) when the top-left pixel cannot be read.
std::uint32_t MatchSurfaceColor(platform::Surface* surface, int color);
void SetSurfaceColorKey(platform::Surface* surface, int color);
// Frees an entry without releasing anything (name, surface, key and size cleared).
void ClearObjectEntry(int index);
