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

// The check every BMP passes before it is decoded, given the whole file. It refuses what is not a
// BMP the decoder reads, sides above kMaxSurfaceSide, an uncompressed file too short for the rows
// its header promises, and a run-length (RLE4/RLE8) one whose picture is out of all proportion to
// its bytes (kMaxRlePixelsPerByte) or above kMaxRlePixels: such a header would make the decoder
// take memory the file cannot fill. A refused file is a failed load.
constexpr std::uint64_t kMaxRlePixelsPerByte = 256;
constexpr std::uint64_t kMaxRlePixels = std::uint64_t{1} << 24;
bool CheckBmpHeader(const void* data, std::size_t size);

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out);
bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out);
// A new surface of the picture's size in the display's format, written from the decoded rows;
// nullptr when the picture cannot be read or the surface cannot be made.
Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory);
Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory);
// Stretches the bitmap rectangle (x, y, w, h; 0 for w or h means the bitmap's) over the whole surface.
bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface);

}  // namespace platform
