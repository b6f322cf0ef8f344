// BMP decoding (SDL_LoadBMP_RW) from a file or a built-in resource, and the copy of a decoded
// picture onto a surface the way a GDI stretch copy would do it: nearest pixel, each channel
// truncated to the surface's bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/surface.h"

namespace platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out);
bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out);
// Stretches the bitmap rectangle (x, y, w, h; 0 for w or h means the bitmap's) over the whole surface.
bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface);

}  // namespace platform
