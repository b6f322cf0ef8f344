#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Every live surface, so that a loss can reach them all.
std::vector<std::unique_ptr<Surface>> g_surfaces;

DisplayModeRecord g_mode = {};
int g_desktopDepthOverride = 0;
int g_openDevices = 0;
int g_nextClipper = 1;

constexpr DisplayDeviceCaps kStandInDevice = {true, true};
std::vector<DisplayDeviceCaps> g_testDevices;
bool g_useTestDevices = false;

struct FailureHook {
    int skip = 0;
    int times = 0;
};
FailureHook g_failures[static_cast<int>(GfxOp::Lock) + 1];

bool ShouldFail(GfxOp op) {
    FailureHook& h = g_failures[static_cast<int>(op)];
    if (h.times <= 0) return false;
    if (h.skip > 0) {
        --h.skip;
        return false;
    }
    --h.times;
    return true;
}

int BytesPerPixel(const Surface* s) { return s->bitsPerPixel == 16 ? 2 : 4; }

bool RectInside(const Surface* s, const GfxRect& r) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= s->width &&
           r.bottom <= s->height;
}

std::uint8_t* PixelAt(Surface* s, int x, int y) {
    return s->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(BytesPerPixel(s));
}

// The pixel loops below go through memcpy of whole pixels (the buffers are bytes); the compiler
// turns them into plain wide loads and stores.
template <typename Pixel>
void FillPixels(std::uint8_t* p, int n, Pixel v) {
    for (int i = 0; i < n; ++i) std::memcpy(p + i * sizeof(Pixel), &v, sizeof(Pixel));
}

// One pixel after the other, left to right: the order an overlapping copy within one row sees.
template <typename Pixel>
void KeyedPixels(std::uint8_t* dp, const std::uint8_t* sp, int n, Pixel key) {
    for (int c = 0; c < n; ++c) {
        Pixel v;
        std::memcpy(&v, sp + c * sizeof(Pixel), sizeof(Pixel));
        if (v != key) std::memcpy(dp + c * sizeof(Pixel), &v, sizeof(Pixel));
    }
}

// `v` in every pixel-sized lane of a 64-bit word.
template <typename Pixel>
constexpr std::uint64_t Lanes(std::uint64_t v) {
    return v * (sizeof(Pixel) == 2 ? 0x0001000100010001ull : 0x0000000100000001ull);
}

// A keyed row between different surfaces, as 64-bit words of 2 or 4 pixels, 4 words at a
// time: a block that is all key is skipped, one without the key is copied whole, and a mixed one
// is merged word by word under a mask of its non-key pixels.
template <typename Pixel>
void KeyedRow(std::uint8_t* dp, const std::uint8_t* sp, int n, Pixel key) {
    constexpr int kBits = 8 * sizeof(Pixel);
    constexpr int kBlock = static_cast<int>(32 / sizeof(Pixel));
    constexpr std::uint64_t kHigh = Lanes<Pixel>(1) << (kBits - 1);
    constexpr std::uint64_t kRest = ~kHigh;
    constexpr std::uint64_t kPixelMax = static_cast<Pixel>(~Pixel{0});
    const std::uint64_t keys = Lanes<Pixel>(key);
    int c = 0;
    for (; c + kBlock <= n; c += kBlock) {
        const std::uint8_t* in = sp + c * sizeof(Pixel);
        std::uint64_t w[4];
        std::uint64_t set[4];  // the top bit of each lane whose pixel is not the key
        std::uint64_t all = kHigh;
        std::uint64_t any = 0;
        for (int i = 0; i < 4; ++i) {
            std::memcpy(&w[i], in + 8 * i, 8);
            const std::uint64_t x = w[i] ^ keys;
            // A lane is non-zero when its low bits carry into its top bit, or the top bit is set.
            set[i] = (((x & kRest) + kRest) | x) & kHigh;
            all &= set[i];
            any |= set[i];
        }
        if (any == 0) continue;
        std::uint8_t* out = dp + c * sizeof(Pixel);
        if (all == kHigh) {
            std::memcpy(out, in, 32);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t mask = (set[i] >> (kBits - 1)) * kPixelMax;
            std::uint64_t d;
            std::memcpy(&d, out + 8 * i, 8);
            d = (w[i] & mask) | (d & ~mask);
            std::memcpy(out + 8 * i, &d, 8);
        }
    }
    KeyedPixels(dp + c * sizeof(Pixel), sp + c * sizeof(Pixel), n - c, key);
}

// Gaps of key-coloured pixels shorter than this join the stretches on both sides into one mixed
// stretch: the keyed row copy goes over a short gap faster than a stretch ends and another starts.
constexpr int kJoinGap = 8;

// Finds the stretches of one row (see KeySpan); false when the row holds no key-coloured pixel.
template <typename Pixel>
bool ScanKeyRow(const std::uint8_t* row, int width, Pixel key, std::vector<KeySpan>* spans) {
    auto at = [row](int x) {
        Pixel v;
        std::memcpy(&v, row + x * sizeof(Pixel), sizeof(Pixel));
        return v;
    };
    int found = 0;
    for (int x = 0; x < width; ++x) found |= at(x) == key;
    if (!found) {
        spans->push_back({0, static_cast<std::uint16_t>(width), 0});
        return false;
    }
    const std::size_t first = spans->size();
    for (int x = 0; x < width;) {
        while (x < width && at(x) == key) ++x;
        if (x == width) break;
        const int left = x;
        while (x < width && at(x) != key) ++x;
        if (spans->size() > first && left - spans->back().right < kJoinGap) {
            spans->back().right = static_cast<std::uint16_t>(x);
            spans->back().mixed = 1;
        } else {
            spans->push_back({static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(x), 0});
        }
    }
    return true;
}

// Scans every row; true when no pixel is key-coloured. Reuses the vectors' room, so scanning a
// picture again after it was reloaded allocates nothing.
template <typename Pixel>
bool ScanKeySpans(Surface* s, Pixel key) {
    s->keySpans.clear();
    s->keySpanRows.clear();
    s->keySpanRows.reserve(static_cast<std::size_t>(s->height) + 1);
    bool keyFree = true;
    for (int y = 0; y < s->height; ++y) {
        s->keySpanRows.push_back(static_cast<std::uint32_t>(s->keySpans.size()));
        const std::uint8_t* row = s->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch);
        if (ScanKeyRow(row, s->width, key, &s->keySpans)) keyFree = false;
    }
    s->keySpanRows.push_back(static_cast<std::uint32_t>(s->keySpans.size()));
    return keyFree;
}

// `N` bytes from `s` to `d` as one move the compiler keeps in registers.
template <std::size_t N>
void Move(std::uint8_t* d, const std::uint8_t* s) {
    std::uint8_t t[N];
    std::memcpy(t, s, N);
    std::memcpy(d, t, N);
}

// A drawn stretch of `n` bytes (whole pixels, so at least 2) between different surfaces. A
// sprite's stretches are short, so they move in words without a library call: two moves that
// may overlap each other cover any length between one word and two.
void CopyStretch(std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
    if (n > 256) {
        std::memcpy(d, s, n);
    } else if (n > 32) {
        for (std::size_t i = 0; i + 32 < n; i += 32) Move<32>(d + i, s + i);
        Move<32>(d + n - 32, s + n - 32);
    } else if (n >= 16) {
        Move<16>(d, s);
        Move<16>(d + n - 16, s + n - 16);
    } else if (n >= 8) {
        Move<8>(d, s);
        Move<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        Move<4>(d, s);
        Move<4>(d + n - 4, s + n - 4);
    } else {
        Move<2>(d, s);
    }
}

// A keyed copy of columns [r.left, r.right) of rows [r.top, r.bottom) of a scanned picture into
// another surface at `dp`. Only each row's stretches are looked at; a stretch without gaps is a
// plain copy.
template <typename Pixel>
void KeyedSpanRows(std::uint8_t* dp, std::size_t dstPitch, const Surface* src, const GfxRect& r) {
    const Pixel key = static_cast<Pixel>(src->colorKey);
    const KeySpan* spans = src->keySpans.data();
    const std::uint32_t* rows = src->keySpanRows.data();
    const std::size_t srcPitch = static_cast<std::size_t>(src->pitch);
    // Out of whole rows every stretch is drawn as it stands.
    const bool whole = r.left == 0 && r.right == src->width;
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* sp = src->pixels.data() + static_cast<std::size_t>(y) * srcPitch;
        std::uint8_t* drow = dp + static_cast<std::size_t>(y - r.top) * dstPitch;
        const KeySpan* end = spans + rows[y + 1];
        for (const KeySpan* span = spans + rows[y]; span != end; ++span) {
            int a = span->left;
            int b = span->right;
            if (!whole) {
                if (a >= r.right) break;
                if (b <= r.left) continue;
                a = std::max(a, r.left);
                b = std::min(b, r.right);
            }
            std::uint8_t* out = drow + static_cast<std::size_t>(a - r.left) * sizeof(Pixel);
            const std::uint8_t* in = sp + static_cast<std::size_t>(a) * sizeof(Pixel);
            if (span->mixed) {
                KeyedRow(out, in, b - a, key);
            } else {
                CopyStretch(out, in, static_cast<std::size_t>(b - a) * sizeof(Pixel));
            }
        }
    }
}

}  // namespace

int DisplayDeviceCount() { return g_useTestDevices ? static_cast<int>(g_testDevices.size()) : 1; }
const char* DisplayDeviceDescription(int index) { return index == 0 ? "Primary Display Driver" : "Display"; }
const char* DisplayDeviceName(int index) { return index == 0 ? "display" : "secondary"; }

int CreateDisplayDevice(int index) {
    if (index < -1 || index >= DisplayDeviceCount()) return 0;
    if (ShouldFail(GfxOp::CreateDevice)) return 0;
    ++g_openDevices;
    return index + 2;  // -1 (the default device) is handle 1
}

bool GetDisplayDeviceCaps(int device, DisplayDeviceCaps* caps) {
    int index = device - 2;
    if (device == 1) {
        *caps = kStandInDevice;
        return true;
    }
    if (index < 0 || index >= DisplayDeviceCount()) return false;
    *caps = g_useTestDevices ? g_testDevices[static_cast<std::size_t>(index)] : kStandInDevice;
    return true;
}

void ReleaseDisplayDevice(int device) {
    if (device > 0 && g_openDevices > 0) --g_openDevices;
}

bool DisplayDeviceOpen() { return g_openDevices > 0; }

bool SetCooperativeLevel(int device, bool) { return device > 0 && !ShouldFail(GfxOp::CooperativeLevel); }

bool SetDisplayMode(int device, int width, int height, int bitsPerPixel) {
    if (device <= 0 || ShouldFail(GfxOp::SetDisplayMode)) return false;
    if (bitsPerPixel != 16 && bitsPerPixel != 32) return false;
    g_mode = {true, width, height, bitsPerPixel};
    return true;
}

void RestoreDisplayMode(int) { g_mode = {}; }

DisplayModeRecord CurrentDisplayMode() { return g_mode; }

int DesktopBitsPerPixel() {
    if (g_mode.set) return g_mode.bitsPerPixel;
    if (g_desktopDepthOverride != 0) return g_desktopDepthOverride;
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 &&
        SDL_BITSPERPIXEL(mode.format) > 8 && SDL_BITSPERPIXEL(mode.format) <= 16) {
        return 16;
    }
    return 32;  // 24- and 32-bit desktops alike
}

int CreateClipper(int device) {
    if (device <= 0 || ShouldFail(GfxOp::CreateClipper)) return 0;
    return g_nextClipper++;
}
bool BindClipperToWindow(int clipper) { return clipper > 0 && !ShouldFail(GfxOp::BindClipper); }
bool AttachClipper(Surface* primary, int clipper) {
    return primary && clipper > 0 && !ShouldFail(GfxOp::AttachClipper);
}
void ReleaseClipper(int) {}

namespace {

Surface* NewSurface(int width, int height, bool systemMemory, bool clear) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    if (ShouldFail(GfxOp::CreateSurface)) return nullptr;
    auto s = std::make_unique<Surface>();
    s->width = width;
    s->height = height;
    s->bitsPerPixel = DesktopBitsPerPixel();
    s->pitch = width * BytesPerPixel(s.get());
    const std::size_t bytes = static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(height);
    if (clear) s->pixels = PixelBytes(PixelAllocator<std::uint8_t>(true));
    s->pixels.resize(bytes);
    s->systemMemory = systemMemory;
    g_surfaces.push_back(std::move(s));
    return g_surfaces.back().get();
}

}  // namespace

Surface* CreateSurface(int width, int height, bool systemMemory) { return NewSurface(width, height, systemMemory, true); }

Surface* CreatePictureSurface(int width, int height, bool systemMemory) {
    return NewSurface(width, height, systemMemory, false);
}

void ReleaseSurface(Surface* surface) {
    auto it = std::find_if(g_surfaces.begin(), g_surfaces.end(),
                           [surface](const std::unique_ptr<Surface>& p) { return p.get() == surface; });
    if (it != g_surfaces.end()) g_surfaces.erase(it);
}

bool IsSurfaceLost(const Surface* surface) { return surface && surface->lost; }

GfxResult RestoreSurface(Surface* surface) {
    if (!surface) return kGfxInvalidObject;
    surface->lost = false;  // the contents stay cleared: the owner redraws or reloads them
    return kGfxOk;
}

GfxResult LockSurface(Surface* surface) {
    if (!surface) return kGfxInvalidObject;
    if (surface->lost) return kGfxSurfaceLost;
    if (ShouldFail(GfxOp::Lock)) return kGfxFailed;
    surface->locked = true;
    ForgetKeyScan(surface);  // the lock's holder may write
    return kGfxOk;
}

void UnlockSurface(Surface* surface) {
    if (surface) surface->locked = false;
}

PixelMasks MasksForDepth(int bitsPerPixel) {
    if (bitsPerPixel == 16) return {0xF800, 0x07E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

GfxResult GetSurfacePixelMasks(const Surface* surface, PixelMasks* masks) {
    if (!surface) return kGfxInvalidObject;
    if (ShouldFail(GfxOp::PixelFormat)) return kGfxFailed;
    *masks = MasksForDepth(surface->bitsPerPixel);
    return kGfxOk;
}

void SetSourceColorKey(Surface* surface, std::uint32_t key) {
    if (!surface) return;
    surface->hasColorKey = true;
    surface->colorKey = key;
    ForgetKeyScan(surface);
}

void CheckKeyFree(Surface* s) {
    if (!s) return;
    ForgetKeyScan(s);
    if (!s->hasColorKey) return;
    s->keyFree = s->bitsPerPixel == 16 ? ScanKeySpans(s, static_cast<std::uint16_t>(s->colorKey))
                                       : ScanKeySpans(s, s->colorKey);
    s->keySpansReady = true;
}

std::uint32_t ReadPixel(const Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
    const std::uint8_t* p = s->pixels.data() + static_cast<std::size_t>(y) * s->pitch;
    if (s->bitsPerPixel == 16) {
        std::uint16_t v;
        std::memcpy(&v, p + x * 2, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, p + x * 4, 4);
    return v;
}

void WritePixel(Surface* s, int x, int y, std::uint32_t value) {
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    ForgetKeyScan(s);
    std::uint8_t* p = s->pixels.data() + static_cast<std::size_t>(y) * s->pitch;
    if (s->bitsPerPixel == 16) {
        auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p + x * 2, &v, 2);
    } else {
        std::memcpy(p + x * 4, &value, 4);
    }
}

std::uint32_t PixelFromRgb(const Surface* s, int r, int g, int b) {
    auto R = static_cast<std::uint32_t>(r & 0xFF);
    auto G = static_cast<std::uint32_t>(g & 0xFF);
    auto B = static_cast<std::uint32_t>(b & 0xFF);
    if (s && s->bitsPerPixel == 16) return ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3);
    return (R << 16) | (G << 8) | B;
}

void RgbFromPixel(const Surface* s, std::uint32_t v, int* r, int* g, int* b) {
    if (s && s->bitsPerPixel == 16) {
        *r = static_cast<int>(((v >> 11) & 31) << 3);
        *g = static_cast<int>(((v >> 5) & 63) << 2);
        *b = static_cast<int>((v & 31) << 3);
        return;
    }
    *r = static_cast<int>((v >> 16) & 0xFF);
    *g = static_cast<int>((v >> 8) & 0xFF);
    *b = static_cast<int>(v & 0xFF);
}

GfxResult FillRect(Surface* s, const GfxRect& r, std::uint32_t value) {
    if (!s) return kGfxInvalidObject;
    if (s->lost) return kGfxSurfaceLost;
    if (!RectInside(s, r)) return kGfxInvalidRect;
    ForgetKeyScan(s);
    const int w = r.right - r.left;
    if (w == 0 || r.bottom == r.top) return kGfxOk;
    const bool wide = s->bitsPerPixel != 16;
    if (!wide) value &= 0xFFFF;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(BytesPerPixel(s));
    // Black, the usual fill, is the same byte throughout: a memset per row. Any other colour is
    // written once into the first row, which the others copy.
    const bool sameBytes = wide ? value == (value & 0xFF) * 0x01010101u : value == (value & 0xFF) * 0x0101u;
    std::uint8_t* first = PixelAt(s, r.left, r.top);
    if (sameBytes) {
        std::memset(first, static_cast<int>(value & 0xFF), rowBytes);
    } else if (wide) {
        FillPixels(first, w, value);
    } else {
        FillPixels(first, w, static_cast<std::uint16_t>(value));
    }
    for (int y = r.top + 1; y < r.bottom; ++y) {
        if (sameBytes) {
            std::memset(PixelAt(s, r.left, y), static_cast<int>(value & 0xFF), rowBytes);
        } else {
            std::memcpy(PixelAt(s, r.left, y), first, rowBytes);
        }
    }
    return kGfxOk;
}

GfxResult CheckCopy(const Surface* dst, int x, int y, const Surface* src, const GfxRect& r) {
    if (!dst || !src) return kGfxInvalidObject;
    if (dst->lost || src->lost) return kGfxSurfaceLost;
    if (!RectInside(src, r)) return kGfxInvalidRect;
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (x < 0 || y < 0 || x > dst->width - w || y > dst->height - h) return kGfxInvalidRect;
    if (dst->bitsPerPixel != src->bitsPerPixel) return kGfxFailed;
    return kGfxOk;
}

GfxResult FastCopy(Surface* dst, int x, int y, Surface* src, const GfxRect& r, bool useSourceKey) {
    GfxResult check = CheckCopy(dst, x, y, src, r);
    if (check != kGfxOk) return check;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w == 0 || h == 0) return kGfxOk;
    // Cleared first: a copy within one surface keeps its pixel-by-pixel keyed order.
    ForgetKeyScan(dst);
    const bool wide = src->bitsPerPixel != 16;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(BytesPerPixel(src));
    // A picture without a key-coloured pixel draws the same with or without its key.
    const bool keyed = useSourceKey && src->hasColorKey && !src->keyFree;
    if (keyed && src->keySpansReady && src != dst) {
        std::uint8_t* dp = PixelAt(dst, x, y);
        if (wide) {
            KeyedSpanRows<std::uint32_t>(dp, static_cast<std::size_t>(dst->pitch), src, r);
        } else {
            KeyedSpanRows<std::uint16_t>(dp, static_cast<std::size_t>(dst->pitch), src, r);
        }
        return kGfxOk;
    }
    // Copy rows in the direction that keeps an overlapping copy within one surface correct.
    const bool upward = src == dst && y > r.top;
    for (int i = 0; i < h; ++i) {
        int row = upward ? h - 1 - i : i;
        const std::uint8_t* sp = PixelAt(src, r.left, r.top + row);
        std::uint8_t* dp = PixelAt(dst, x, y + row);
        if (!keyed) {
            std::memmove(dp, sp, rowBytes);
        } else if (src == dst) {
            if (wide) {
                KeyedPixels(dp, sp, w, src->colorKey);
            } else {
                KeyedPixels(dp, sp, w, static_cast<std::uint16_t>(src->colorKey));
            }
        } else if (wide) {
            KeyedRow(dp, sp, w, src->colorKey);
        } else {
            KeyedRow(dp, sp, w, static_cast<std::uint16_t>(src->colorKey));
        }
    }
    return kGfxOk;
}

void FailGfxOp(GfxOp op, int skip, int times) { g_failures[static_cast<int>(op)] = {skip, times}; }

void ClearGfxFailures() {
    for (FailureHook& h : g_failures) h = {};
}

void MarkAllSurfacesLost() {
    for (auto& s : g_surfaces) {
        s->lost = true;
        ForgetKeyScan(s.get());
        std::fill(s->pixels.begin(), s->pixels.end(), std::uint8_t{0});
    }
}

void SetDesktopBitsPerPixelForTest(int bitsPerPixel) { g_desktopDepthOverride = bitsPerPixel; }

void SetDisplayDevicesForTest(const DisplayDeviceCaps* devices, int count) {
    g_testDevices.assign(devices, devices + (count > 0 ? count : 0));
    g_useTestDevices = count > 0;
}

int LiveSurfaceCount() { return static_cast<int>(g_surfaces.size()); }

}  // namespace platform
