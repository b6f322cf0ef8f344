#include "platform/bmp.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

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
// them, anything else converted to 0x00RRGGBB words. Nothing reaches the decoder unchecked.
SdlSurface Decode(const void* data, std::size_t size) {
    if (!data || size == 0 || size > 0x7FFFFFFF || !CheckBmpHeader(data, size)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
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

// The largest file worth reading: a 32-bit picture of the largest surface, with room for headers.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} * kMaxSurfaceSide * kMaxSurfaceSide + 65536;

// The whole file, so that its header is checked against its real size; empty when it is none.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxFileBytes) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

SdlSurface DecodeFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    return Decode(bytes.data(), bytes.size());
}

std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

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
    ConvertRows(static_cast<const std::uint8_t*>(d->pixels), static_cast<std::size_t>(d->pitch),
                d->format->BytesPerPixel, reinterpret_cast<std::uint8_t*>(out->pixels.data()),
                static_cast<std::size_t>(d->w) * 4, 32, d->w, d->h);
    return true;
}

Surface* ToSurface(SdlSurface decoded, bool systemMemory) {
    if (!decoded) return nullptr;
    const SDL_Surface* d = decoded.get();
    Surface* s = CreateSurface(d->w, d->h, systemMemory);
    if (!s) return nullptr;
    ConvertRows(static_cast<const std::uint8_t*>(d->pixels), static_cast<std::size_t>(d->pitch),
                d->format->BytesPerPixel, s->pixels.data(), static_cast<std::size_t>(s->pitch), s->bitsPerPixel, d->w, d->h);
    return s;
}

}  // namespace

bool CheckBmpHeader(const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    constexpr std::size_t kFileHeader = 14;
    if (!b || size < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t infoSize = Le32(b + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;  // none
    if (infoSize == 12) {
        width = Le16(b + 18);
        height = Le16(b + 20);
        bits = Le16(b + 24);
    } else if (infoSize >= 40 && infoSize <= size - kFileHeader) {
        width = static_cast<std::int32_t>(Le32(b + 18));
        height = static_cast<std::int32_t>(Le32(b + 22));  // below 0: rows top to bottom
        bits = Le16(b + 28);
        compression = Le32(b + 30);
    } else {
        return false;
    }
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return false;

    // The pixel data starts at the header's offset, and never before the end of the headers.
    const std::uint64_t headersEnd = kFileHeader + infoSize;
    const std::uint64_t dataAt = std::max<std::uint64_t>(Le32(b + 10), headersEnd);
    const std::uint64_t available = dataAt < size ? size - dataAt : 0;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
    if (compression == kRle8 || compression == kRle4) {
        if (bits != (compression == kRle8 ? 8u : 4u)) return false;
        return pixels <= kMaxRlePixels && pixels <= kMaxRlePixelsPerByte * available;
    }
    if (compression != kRgb && compression != kBitFields) return false;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Rows are padded to 4 bytes; the decoder does without the last row's padding.
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bits;
    const std::uint64_t rowBytes = (rowBits + 31) / 32 * 4;
    return available >= rowBytes * static_cast<std::uint64_t>(height - 1) + (rowBits + 7) / 8;
}

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out) { return ToBitmap(DecodeFile(path), out); }

bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out) { return ToBitmap(Decode(data, size), out); }

Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory) {
    return ToSurface(DecodeFile(path), systemMemory);
}

Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory) {
    return ToSurface(Decode(data, size), systemMemory);
}

bool StretchBitmapToSurface(const Bitmap& bitmap, int x, int y, int w, int h, Surface* surface) {
    if (!surface || surface->lost || bitmap.width <= 0 || bitmap.height <= 0) return false;
    if (w == 0) w = bitmap.width;
    if (h == 0) h = bitmap.height;
    // The source rectangle must lie in the bitmap.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > bitmap.width - w || y > bitmap.height - h) return false;
    ForgetKeyScan(surface);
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
