// Helpers of the boss tests: pictures painted one solid colour each, so that the back buffer
// tells which picture was drawn where.
#pragma once

#include <cstdint>

#include "engine/display.h"
#include "engine/objects.h"
#include "platform/graphics.h"
#include "stages/bosses.h"

namespace boss_test {

inline std::uint32_t Paint(int object, int r, int g, int b) {
    SurfaceObject& o = g_ObjectTable[object];
    const std::uint32_t colour = platform::PixelFromRgb(o.surface, r, g, b);
    platform::FillRect(o.surface, {0, 0, o.width, o.height}, colour);
    return colour;
}

// The record of stage `stage`'s boss (1 to 3).
inline BossRecord& Boss(int stage) { return stage == 1 ? g_Stage1Boss : stage == 2 ? g_Stage2Boss : g_Stage3Boss; }

inline std::uint32_t BackPixel(int x, int y) { return platform::ReadPixel(GetBackBufferSurface(), x, y); }

}  // namespace boss_test
