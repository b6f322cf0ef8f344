// BMP decoding from a file or a built-in resource. Uncompressed 24 and 32-bit pictures go from the
// file's bytes straight onto their surface; every other kind is decoded by SDL_LoadBMP_RW. A
// picture goes onto a surface of its own size row by row; a copy onto a surface of another size
// stretches it the way a GDI stretch copy would: nearest pixel. Either way each channel is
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

// The most pixels a picture may have, whatever its kind: 2048 x 2048, eighteen times the game's
// largest picture (480 x 480). A picture at the limit keeps 16 MB on a 32-bit surface, takes
// about as much again for its file and its decoding while it loads, and loads in a tenth of a
// second.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{2048} * 2048;
// The bytes of a file's beginning that its check reads (both headers).
constexpr std::size_t kBmpHeadBytes = 54;
// Lowers the pixel limit, and with it the largest file read, for the loads that follow; 0 or a
// limit above kMaxPicturePixels puts kMaxPicturePixels back: the game's limit is never raised.
// The fuzz target lowers it, so that pictures at and over the limit are tried at a fraction of
// what they cost at the real one.
void SetMaxPicturePixelsForTest(std::uint64_t pixels);

// The check every BMP passes before anything more of it is read or decoded, given the file's first
// bytes (kBmpHeadBytes, or the whole file when it is shorter) and its size. It refuses what is not
// a BMP the decoder reads, pictures with more pixels than the limit or sides above kMaxSurfaceSide,
// pixel data that would begin inside the headers, and an uncompressed file too short for the rows
// its header promises. Returns the number of bytes from the file's start that the decoder reads
// (the whole file for run-length pictures), or 0 when refused. A refused file is a failed load.
std::uint64_t BmpBytesNeeded(const void* head, std::size_t headBytes, std::uint64_t fileSize);
// The same check given the whole file.
bool CheckBmpHeader(const void* data, std::size_t size);

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out);
bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out);
// A new surface of the picture's size in the display's format, written from the decoded rows;
// nullptr when the picture cannot be read or the surface cannot be made. A file's headers are read
// and checked before the rest of it.
Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory);
Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory);
// Stretches the bitmap rectangle (x, y, w, h; 0 for w or h means the bitmap's) over the whole surface.
bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface);

}  // namespace platform
