// CPU surfaces in the display's pixel format (RGB565 on a 16-bit display, XRGB8888 otherwise).
// Everything that draws reads and writes these pixels; nothing outside a surface is ever touched.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // 16 (RGB565) or 32 (XRGB8888)
    int pitch = 0;          // bytes per row
    std::vector<std::uint8_t> pixels;
    bool hasColorKey = false;   // source colour key set
    std::uint32_t colorKey = 0; // pixel value drawn as transparent by keyed copies
    // No pixel equals the colour key, as found when a picture was loaded: keyed copies from the
    // surface are then plain row copies. Every write into the surface clears it.
    bool keyFree = false;
    bool systemMemory = false;  // placement asked for at creation (recorded only)
    bool lost = false;          // taken away by the system: copies fail until restored
    bool locked = false;
};

}  // namespace platform
