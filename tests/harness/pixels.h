// Reading pixels in tests: a surface pixel as 8-bit RGB, and whether the back buffer shows a block
// of an object's picture (drawn over black) or only black.
#pragma once
#include <cstdint>
#include <cstring>

#include "engine/display.h"
#include "engine/objects.h"
#include "platform/graphics.h"
#include "platform/surface.h"

namespace test_pixels {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The pixel at (x, y) widened to 8 bits per channel (RGB565 or XRGB8888).
inline Rgb At(const platform::Surface& s, int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, &s.pixels[y * s.pitch + x * s.bitsPerPixel / 8], s.bitsPerPixel / 8);
    if (s.bitsPerPixel == 16) {
        int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    }
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

// The back buffer's w x h block at (x, y) is the block of `object` at (sx, sy) drawn over black
// (the colour key is black, so its transparent pixels stay black).
inline bool ShowsBlock(int x, int y, int object, int sx, int sy, int w, int h) {
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* src = g_ObjectTable[object].surface;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (platform::ReadPixel(back, x + i, y + j) != platform::ReadPixel(src, sx + i, sy + j)) return false;
    return true;
}

inline bool IsBlack(int x, int y, int w, int h) {
    platform::Surface* back = GetBackBufferSurface();
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (platform::ReadPixel(back, x + i, y + j) != 0) return false;
    return true;
}

}  // namespace test_pixels
