// BMP decoding (SDL_LoadBMP_RW) from a file or a built-in resource. A picture goes onto a surface
// of its own size straight from the decoded rows; a copy onto a surface of another size stretches
// it the way a GDI stretch copy would: nearest pixel. Either way each channel is truncated to the
// surface's bits.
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
// A new surface of the picture's size in the display's format, written from the decoded rows;
// nullptr when the picture cannot be read or the surface cannot be made.
Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory);
Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory);
// Stretches the bitmap rectangle (x, y, w, h; 0 for w or h means the bitmap's) over the whole surface.
bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface);

}  // namespace platform
