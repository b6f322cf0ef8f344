#include "platform/bmp.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace platform {
namespace {

struct SdlSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr std::uint64_t kFileHeader = 14;
// The pixel limit in force: kMaxPicturePixels unless a test lowered it.
std::uint64_t g_maxPixels = kMaxPicturePixels;

// The largest file worth reading: a 32-bit picture at the pixel limit, with room for its headers.
// A run-length picture at the limit takes at most 2 bytes a pixel.
std::uint64_t MaxFileBytes() { return 4 * g_maxPixels + 65536; }

// What a BMP's headers say, once checked.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t dataAt = 0;    // where the pixel data starts
    std::uint64_t rowBytes = 0;  // uncompressed: bytes of a stored row, padding included
    std::uint64_t need = 0;      // bytes from the file's start that the decoder reads
};

bool ReadLayout(const std::uint8_t* b, std::size_t headBytes, std::uint64_t fileSize, Layout* out) {
    if (!b || headBytes < kFileHeader + 4 || headBytes > fileSize || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t infoSize = Le32(b + 14);
    Layout l;
    std::int64_t height = 0;
    if (infoSize == 12) {
        if (headBytes < 26) return false;
        l.width = static_cast<int>(Le16(b + 18));
        height = Le16(b + 20);
        l.bits = static_cast<int>(Le16(b + 24));
    } else if (infoSize >= 40) {
        if (headBytes < 34) return false;
        l.width = static_cast<std::int32_t>(Le32(b + 18));
        height = static_cast<std::int32_t>(Le32(b + 22));  // below 0: rows top to bottom
        l.bits = static_cast<int>(Le16(b + 28));
        l.compression = Le32(b + 30);
    } else {
        return false;
    }
    l.topDown = height < 0;
    if (l.topDown) height = -height;
    if (l.width <= 0 || height <= 0 || l.width > kMaxSurfaceSide || height > kMaxSurfaceSide) return false;
    l.height = static_cast<int>(height);
    if (static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.height) > g_maxPixels) return false;

    switch (l.compression) {
        case kRgb:
            if (l.bits != 1 && l.bits != 2 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
                return false;
            break;
        case kRle8:
        case kRle4:
            if (l.bits != (l.compression == kRle8 ? 8 : 4)) return false;
            break;
        case kBitFields:
            // Under an OS/2 2.x header (64 bytes) the same number means another compression.
            if ((l.bits != 16 && l.bits != 32) || infoSize == 64) return false;
            break;
        default:
            return false;
    }
    // After a 40-byte header, the bit fields' three masks come before the pixels.
    const std::uint64_t headersEnd =
        kFileHeader + infoSize + (l.compression == kBitFields && infoSize < 52 ? 12 : 0);
    l.dataAt = Le32(b + 10);
    if (l.dataAt < headersEnd || l.dataAt >= fileSize) return false;
    if (l.compression == kRle8 || l.compression == kRle4) {
        l.need = fileSize;  // runs and escapes: as long as they are
    } else {
        // Rows are padded to 4 bytes. The last row's padding need not be there, but SDL reads it
        // when it is.
        const std::uint64_t rowBits = static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.bits);
        l.rowBytes = (rowBits + 31) / 32 * 4;
        const std::uint64_t rows = l.rowBytes * static_cast<std::uint64_t>(l.height);
        if (l.dataAt + rows - l.rowBytes + (rowBits + 7) / 8 > fileSize) return false;
        l.need = std::min(fileSize, l.dataAt + rows);
    }
    if (l.need > MaxFileBytes()) return false;
    *out = l;
    return true;
}

// True for SDL's surface of a 24-bit picture as read: bytes blue, green, red.
bool IsBgr24(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && f->BytesPerPixel == 3 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
           f->Bmask == 0xFF;
}

// A checked picture whose rows are ready to be written out: uncompressed 24 and 32-bit pictures
// straight from the file's bytes, every other kind from SDL's decoded surface.
struct Picture {
    int width = 0;
    int height = 0;
    const std::uint8_t* top = nullptr;  // from the file: the top row
    std::ptrdiff_t step = 0;            // from the file: bytes from a row to the one below it
    int bytesPerPixel = 0;              // from the file: 3 or 4
    SdlSurface decoded;
};

bool Prepare(const std::uint8_t* file, const Layout& l, Picture* p) {
    p->width = l.width;
    p->height = l.height;
    if (l.compression == kRgb && (l.bits == 24 || l.bits == 32)) {
        const auto rowBytes = static_cast<std::ptrdiff_t>(l.rowBytes);
        const std::uint8_t* first = file + l.dataAt;
        p->top = l.topDown ? first : first + rowBytes * (l.height - 1);
        p->step = l.topDown ? rowBytes : -rowBytes;
        p->bytesPerPixel = l.bits / 8;
        return true;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file, static_cast<int>(l.need));
    if (!rw) return false;
    p->decoded.reset(SDL_LoadBMP_RW(rw, 1));
    SDL_Surface* s = p->decoded.get();
    if (!s || s->w != l.width || s->h != l.height) return false;
    return !SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0;  // freeing it unlocks it
}

// The loops that run once a pixel. In the fuzz build each compare in them, the sanitizers' checks
// too, would call the coverage tracer, and tell the fuzzer nothing that the loops over the rows do
// not: a picture at the pixel limit took seconds there. They stay out of its coverage; the
// sanitizers still check them.
#if defined(__clang__)
#define PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP
#endif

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
PIXEL_LOOP void ConvertRow(const std::uint8_t* in, std::uint8_t* out, int w, int bits) {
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

// Rows of `bytesPerPixel` source pixels (3 or 4), `inStep` bytes apart (below 0: upward), onto
// `bits`-per-pixel rows, w x h of each.
void ConvertRows(const std::uint8_t* in, std::ptrdiff_t inStep, int bytesPerPixel, std::uint8_t* out,
                 std::size_t outPitch, int bits, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = in + static_cast<std::ptrdiff_t>(y) * inStep;
        std::uint8_t* to = out + static_cast<std::size_t>(y) * outPitch;
        if (bytesPerPixel == 3) {
            ConvertRow<3>(row, to, w, bits);
        } else {
            ConvertRow<4>(row, to, w, bits);
        }
    }
}

// A row of `w` palette indices written as `kOutBytes`-byte pixels, each looked up in the palette
// already in the surface's format: one pass over the pixels, not a lookup and then a conversion.
template <int kOutBytes>
PIXEL_LOOP void LookUpRow(const std::uint8_t* in, const std::uint8_t* table, std::uint8_t* out, int w) {
    for (int x = 0; x < w; ++x) std::memcpy(out + x * kOutBytes, table + in[x] * kOutBytes, kOutBytes);
}

// SDL's decoded surface onto `bits`-per-pixel rows: a palette's colours looked up, any other
// format converted by SDL a row at a time.
bool WriteDecodedRows(const SDL_Surface* s, std::uint8_t* out, std::size_t outPitch, int bits) {
    const auto* in = static_cast<const std::uint8_t*>(s->pixels);
    if (IsBgr24(s)) {
        ConvertRows(in, s->pitch, 3, out, outPitch, bits, s->w, s->h);
        return true;
    }
    if (const SDL_Palette* palette = s->format->palette) {
        // An index past the palette's colours (run-length data is not checked for them) is black.
        std::uint32_t colours[256] = {};
        for (int i = 0; i < palette->ncolors && i < 256; ++i) {
            const SDL_Color& c = palette->colors[i];
            colours[i] = (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
        }
        std::uint8_t table[256 * 4];
        ConvertRow<4>(reinterpret_cast<const std::uint8_t*>(colours), table, 256, bits);
        for (int y = 0; y < s->h; ++y) {
            const std::uint8_t* src = in + static_cast<std::ptrdiff_t>(y) * s->pitch;
            std::uint8_t* to = out + static_cast<std::size_t>(y) * outPitch;
            if (bits == 16) {
                LookUpRow<2>(src, table, to, s->w);
            } else {
                LookUpRow<4>(src, table, to, s->w);
            }
        }
        return true;
    }
    std::vector<std::uint32_t> row(static_cast<std::size_t>(s->w));
    auto* rowBytes = reinterpret_cast<std::uint8_t*>(row.data());
    for (int y = 0; y < s->h; ++y) {
        const std::uint8_t* src = in + static_cast<std::ptrdiff_t>(y) * s->pitch;
        if (SDL_ConvertPixels(s->w, 1, s->format->format, src, s->pitch, SDL_PIXELFORMAT_RGB888, rowBytes,
                              s->w * 4) != 0) {
            return false;
        }
        ConvertRow<4>(rowBytes, out + static_cast<std::size_t>(y) * outPitch, s->w, bits);
    }
    return true;
}

bool WriteRows(const Picture& p, std::uint8_t* out, std::size_t outPitch, int bits) {
    if (p.decoded) return WriteDecodedRows(p.decoded.get(), out, outPitch, bits);
    ConvertRows(p.top, p.step, p.bytesPerPixel, out, outPitch, bits, p.width, p.height);
    return true;
}

// The picture onto a new surface, which is not cleared first: every pixel is written.
Surface* ToSurface(const Picture& p, bool systemMemory) {
    Surface* s = CreatePictureSurface(p.width, p.height, systemMemory);
    if (s && !WriteRows(p, s->pixels.data(), static_cast<std::size_t>(s->pitch), s->bitsPerPixel)) {
        ReleaseSurface(s);
        return nullptr;
    }
    return s;
}

bool ToBitmap(const Picture& p, Bitmap* out) {
    out->width = p.width;
    out->height = p.height;
    out->pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    return WriteRows(p, reinterpret_cast<std::uint8_t*>(out->pixels.data()), static_cast<std::size_t>(p.width) * 4, 32);
}

// The bytes of picture files, one buffer for every load: it keeps its room between loads, so the
// start-up's files take no fresh memory each. Room beyond the game's largest files (700 KB) is
// given back after the load that needed it.
PixelBytes g_fileBytes;
constexpr std::size_t kKeptFileRoom = std::size_t{1} << 20;

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

bool ReadAt(int fd, std::uint8_t* to, std::size_t n, std::uint64_t at) {
    while (n > 0) {
        const ssize_t got = pread(fd, to, n, static_cast<off_t>(at));
        if (got <= 0) return false;
        to += got;
        at += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Reads a picture file's headers, checks them against the file's size, and only then reads the
// bytes its picture needs into g_fileBytes.
bool ReadPictureFile(const std::filesystem::path& path, Layout* layout) {
    // Not blocking, so that a pipe by the picture's name cannot hold the load up.
    FdCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st{};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t head[kBmpHeadBytes];
    const std::size_t headBytes = static_cast<std::size_t>(std::min<std::uint64_t>(size, kBmpHeadBytes));
    if (!ReadAt(file.fd, head, headBytes, 0) || !ReadLayout(head, headBytes, size, layout)) return false;
    // Emptied first, so that growing it copies nothing; room for the game's largest files at once,
    // so that it does not grow a step at a time over the first loads.
    const auto need = static_cast<std::size_t>(layout->need);
    g_fileBytes.clear();
    g_fileBytes.reserve(std::max(need, kKeptFileRoom));
    g_fileBytes.resize(need);
    // A small picture may need less than the headers' bytes already read.
    const std::size_t fromHead = std::min(need, headBytes);
    std::memcpy(g_fileBytes.data(), head, fromHead);
    return ReadAt(file.fd, g_fileBytes.data() + fromHead, need - fromHead, fromHead);
}

void ReleaseFileRoom() {
    if (g_fileBytes.capacity() > kKeptFileRoom) PixelBytes().swap(g_fileBytes);
}

template <typename Write>
bool FromFile(const std::filesystem::path& path, Write write) {
    Layout l;
    Picture p;
    const bool ok = ReadPictureFile(path, &l) && Prepare(g_fileBytes.data(), l, &p) && write(p);
    ReleaseFileRoom();
    return ok;
}

template <typename Write>
bool FromMemory(const void* data, std::size_t size, Write write) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Layout l;
    Picture p;
    return ReadLayout(bytes, std::min(size, kBmpHeadBytes), size, &l) && Prepare(bytes, l, &p) && write(p);
}

}  // namespace

void SetMaxPicturePixelsForTest(std::uint64_t pixels) {
    g_maxPixels = pixels == 0 ? kMaxPicturePixels : std::min(pixels, kMaxPicturePixels);
}

std::uint64_t BmpBytesNeeded(const void* head, std::size_t headBytes, std::uint64_t fileSize) {
    Layout l;
    return ReadLayout(static_cast<const std::uint8_t*>(head), std::min(headBytes, kBmpHeadBytes), fileSize, &l) ? l.need
                                                                                                                 : 0;
}

bool CheckBmpHeader(const void* data, std::size_t size) { return BmpBytesNeeded(data, size, size) != 0; }

bool LoadBitmapFile(const std::filesystem::path& path, Bitmap* out) {
    return FromFile(path, [out](const Picture& p) { return ToBitmap(p, out); });
}

bool LoadBitmapMemory(const void* data, std::size_t size, Bitmap* out) {
    return FromMemory(data, size, [out](const Picture& p) { return ToBitmap(p, out); });
}

Surface* LoadBitmapFileSurface(const std::filesystem::path& path, bool systemMemory) {
    Surface* s = nullptr;
    FromFile(path, [&](const Picture& p) { return (s = ToSurface(p, systemMemory)) != nullptr; });
    return s;
}

Surface* LoadBitmapMemorySurface(const void* data, std::size_t size, bool systemMemory) {
    Surface* s = nullptr;
    FromMemory(data, size, [&](const Picture& p) { return (s = ToSurface(p, systemMemory)) != nullptr; });
    return s;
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
        ConvertRows(first, static_cast<std::ptrdiff_t>(bitmap.width) * 4, 4, surface->pixels.data(),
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
