#include "platform/bmp.h"

#include <SDL.h>

#include <cstring>

#include "platform/graphics.h"

namespace platform {
namespace {

// Takes ownership of `rw`.
bool Decode(SDL_RWops* rw, Bitmap* out) {
    if (!rw) return false;
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    bool ok = rgb->w > 0 && rgb->h > 0 && SDL_LockSurface(rgb) == 0;
    if (ok) {
        out->width = rgb->w;
        out->height = rgb->h;
        out->pixels.assign(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h), 0);
        for (int y = 0; y < rgb->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch;
            std::memcpy(out->pixels.data() + static_cast<std::size_t>(y) * rgb->w, row,
                        static_cast<std::size_t>(rgb->w) * 4);
        }
        for (std::uint32_t& p : out->pixels) p &= 0x00FFFFFF;
        SDL_UnlockSurface(rgb);
    }
    SDL_FreeSurface(rgb);
    return ok;
}

}  // namespace

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return Decode(SDL_RWFromFile(path.c_str(), "rb"), out);
}

bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return false;
    return Decode(SDL_RWFromConstMem(data, static_cast<int>(size)), out);
}

bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface) {
    if (!surface || surface->lost || bitmap.width <= 0 || bitmap.height <= 0) return false;
    if (w == 0) w = bitmap.width;
    if (h == 0) h = bitmap.height;
    // The source rectangle must lie in the bitmap.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > bitmap.width - w || y > bitmap.height - h) return false;
    for (int dy = 0; dy < surface->height; ++dy) {
        int sy = y + static_cast<int>(static_cast<long long>(dy) * h / surface->height);
        const std::uint32_t* row = bitmap.pixels.data() + static_cast<std::size_t>(sy) * bitmap.width;
        for (int dx = 0; dx < surface->width; ++dx) {
            int sx = x + static_cast<int>(static_cast<long long>(dx) * w / surface->width);
            std::uint32_t c = row[sx];
            WritePixel(surface, dx, dy,
                       PixelFromRgb(surface, static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                    static_cast<int>(c & 0xFF)));
        }
    }
    return true;
}

}  // namespace platform
