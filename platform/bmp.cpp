#include "platform/bmp.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/graphics.h"

namespace platform {
namespace {

struct SdlSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

// True for SDL's surface of a 24-bit picture as read: bytes blue, green, red.
bool IsBgr24(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && f->BytesPerPixel == 3 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
           f->Bmask == 0xFF;
}

// The picture's rows in one of the two layouts the row copies read: 24-bit pictures as SDL read
// them, anything else converted to 0x00RRGGBB words. Takes ownership of `rw`.
SdlSurface Decode(SDL_RWops* rw) {
    if (!rw) return nullptr;
    SdlSurface loaded(SDL_LoadBMP_RW(rw, 1));
    if (!loaded || loaded->w <= 0 || loaded->h <= 0) return nullptr;
    if (!IsBgr24(loaded.get())) {
        loaded.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
        if (!loaded) return nullptr;
    }
    if (SDL_MUSTLOCK(loaded.get()) && SDL_LockSurface(loaded.get()) != 0) return nullptr;
    return loaded;  // freeing it unlocks it
}

SDL_RWops* OpenFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    return SDL_RWFromFile(path.c_str(), "rb");
}

SDL_RWops* OpenMemory(const void* data, std::size_t size) {
    if (!data || size == 0 || size > 0x7FFFFFFF) return nullptr;
    return SDL_RWFromConstMem(data, static_cast<int>(size));
}

template <int kBytes>
std::uint32_t SourcePixel(const std::uint8_t* p) {
    if constexpr (kBytes == 3) {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16);
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v & 0x00FFFFFF;
    }
}

// A row of `w` pixels of 0x00RRGGBB (read from kBytes-byte pixels) written at `bits` per pixel.
template <int kBytes>
void ConvertRow(const std::uint8_t* in, std::uint8_t* out, int w, int bits) {
    if (bits == 16) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = SourcePixel<kBytes>(in + x * kBytes);
            const auto p = static_cast<std::uint16_t>(((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F));
            std::memcpy(out + x * 2, &p, 2);
        }
    } else {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = SourcePixel<kBytes>(in + x * kBytes);
            std::memcpy(out + x * 4, &v, 4);
        }
    }
}

// Rows of `bytesPerPixel` source pixels (3 or 4) onto `bits`-per-pixel rows, w x h of each.
void ConvertRows(const std::uint8_t* in, std::size_t inPitch, int bytesPerPixel, std::uint8_t* out,
                 std::size_t outPitch, int bits, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = in + static_cast<std::size_t>(y) * inPitch;
        std::uint8_t* to = out + static_cast<std::size_t>(y) * outPitch;
        if (bytesPerPixel == 3) {
            ConvertRow<3>(row, to, w, bits);
        } else {
            ConvertRow<4>(row, to, w, bits);
        }
    }
}

bool ToBitmap(SdlSurface decoded, Bitmap* out) {
    if (!decoded) return false;
    const SDL_Surface* d = decoded.get();
    out->width = d->w;
    out->height = d->h;
    out->pixels.resize(static_cast<std::size_t>(d->w) * static_cast<std::size_t>(d->h));
    ConvertRows(static_cast<const std::uint8_t*>(d->pixels), static_cast<std::size_t>(d->pitch), d->format->BytesPerPixel,
                reinterpret_cast<std::uint8_t*>(out->pixels.data()), static_cast<std::size_t>(d->w) * 4, 32, d->w, d->h);
    return true;
}

Surface* ToSurface(SdlSurface decoded, bool systemMemory) {
    if (!decoded) return nullptr;
    const SDL_Surface* d = decoded.get();
    Surface* s = CreateSurface(d->w, d->h, systemMemory);
    if (!s) return nullptr;
    ConvertRows(static_cast<const std::uint8_t*>(d->pixels), static_cast<std::size_t>(d->pitch), d->format->BytesPerPixel,
                s->pixels.data(), static_cast<std::size_t>(s->pitch), s->bitsPerPixel, d->w, d->h);
    return s;
}

}  // namespace

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out) { return ToBitmap(Decode(OpenFile(path)), out); }

bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out) {
    return ToBitmap(Decode(OpenMemory(data, size)), out);
}

Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory) {
    return ToSurface(Decode(OpenFile(path)), systemMemory);
}

Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory) {
    return ToSurface(Decode(OpenMemory(data, size)), systemMemory);
}

bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface) {
    if (!surface || surface->lost || bitmap.width <= 0 || bitmap.height <= 0) return false;
    if (w == 0) w = bitmap.width;
    if (h == 0) h = bitmap.height;
    // The source rectangle must lie in the bitmap.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > bitmap.width - w || y > bitmap.height - h) return false;
    surface->keyFree = false;
    if (w == surface->width && h == surface->height) {
        // Same size: row by row, nothing to stretch.
        const auto* first = reinterpret_cast<const std::uint8_t*>(bitmap.pixels.data() +
                                                                  static_cast<std::size_t>(y) * bitmap.width + x);
        ConvertRows(first, static_cast<std::size_t>(bitmap.width) * 4, 4, surface->pixels.data(),
                    static_cast<std::size_t>(surface->pitch), surface->bitsPerPixel, w, h);
        return true;
    }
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
