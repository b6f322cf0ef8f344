// Checks that a picture was blitted at a place: every opaque pixel of its source rectangle shows
// on the back buffer there. For the enemy, coin and shot draw tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/display.h"
#include "engine/objects.h"
#include "platform/graphics.h"

namespace enemy_pixels {

inline std::uint32_t KeyOf(int object) {
    platform::Surface* src = g_ObjectTable[object].surface;
    const int colorKey = g_ObjectTable[object].colorKey;
    if (colorKey == -1) return platform::ReadPixel(src, 0, 0);
    return platform::PixelFromRgb(src, colorKey & 0xFF, (colorKey >> 8) & 0xFF, (colorKey >> 16) & 0xFF);
}

// A picture drawn later over the one checked: (0, 0)-(w, h) of `object` at (x, y).
struct Cover {
    int object = 0;
    int w = 0, h = 0, x = 0, y = 0;
};

inline bool Covered(const Cover& c, int sx, int sy) {
    if (c.w == 0 || sx < c.x || sy < c.y || sx >= c.x + c.w || sy >= c.y + c.h) return false;
    return platform::ReadPixel(g_ObjectTable[c.object].surface, sx - c.x, sy - c.y) != KeyOf(c.object);
}

// Every opaque pixel of the rectangle (left, top, w, h) of `object` that `cover` does not hide
// shows on the back buffer at (atX, atY) onwards; and there is at least one.
inline ::testing::AssertionResult DrawnAt(int object, int left, int top, int w, int h, int atX, int atY,
                                   const Cover& cover = {}) {
    platform::Surface* back = GetBackBufferSurface();
    platform::Surface* src = g_ObjectTable[object].surface;
    const std::uint32_t key = KeyOf(object);
    int opaque = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const std::uint32_t p = platform::ReadPixel(src, left + i, top + j);
            if (p == key || Covered(cover, atX + i, atY + j)) continue;
            ++opaque;
            if (platform::ReadPixel(back, atX + i, atY + j) != p)
                return ::testing::AssertionFailure() << "pixel (" << i << "," << j << ") not at " << atX << "," << atY;
        }
    }
    if (opaque == 0) return ::testing::AssertionFailure() << "no opaque pixel to check";
    return ::testing::AssertionSuccess();
}

}  // namespace enemy_pixels
