/*
 * Manages the 500-entry image table. A free entry has an empty name, and FirstFreeEntry hands out
 * only entries from kFirstLoadedObject up, so lower entries change only through the calls that
 * take an index. An image comes from a BMP beside the program, else from the built-in resource of
 * that name, or, for SwapPack, from an image pack of 16-bit words. Each surface is keyed from
 * g_ColorKey, or from its top-left pixel while g_KeyFromTopLeft is set. Every failing public call
 * returns what ShowEngineError returns.
 */
#include "engine/objects.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"
#include "platform/bmp.h"
#include "platform/graphics.h"
#include "platform/paths.h"
#include "platform/resources.h"

using namespace platform;

SurfaceObject g_ObjectTable[kObjectCount] = {};
int g_ColorKey = 0;
// Nonzero: loads key each surface from its top-left pixel (-1) instead of g_ColorKey.
// SetReloadColorKey clears it.
int g_KeyFromTopLeft = 0;
std::filesystem::path g_ImagePackPath;

namespace {

constexpr const char* kNameTooLong = "ファイル名またはリソース名が長すぎます";
constexpr const char* kTooManyObjects = "オブジェクト数が多過ぎます";
constexpr const char* kCannotReadBmp = "BMPファイルを読み込めません";

// Placement kind 2 lets the driver place the surface; every other kind asks for system memory.
bool SystemMemoryFor(int kind) { return kind != 2; }

// Length of a name, looking no further than one past the longest allowed.
std::size_t BoundedLength(const char* name) {
    // strnlen stops at 31, so any longer name reads as 31 and fails the > 30 test without being
    // read to its end. A null name reads as 0, like an empty one.
    return name ? strnlen(name, kMaxObjectNameLength + 1) : 0;
}

int FirstFreeEntry() {
    // Takes the first empty name from index 4 and returns -1 once all 496 entries are named. An
    // entry named by a failed load stays taken.
    for (int i = kFirstLoadedObject; i < kObjectCount; ++i) {
        if (g_ObjectTable[i].name[0] == '\0') return i;
    }
    return -1;
}

void SetEntryName(SurfaceObject& e, const std::string& name) {
    std::snprintf(e.name, sizeof e.name, "%s", name.c_str());
}

// The colour key a load gives its surface.
int LoadColorKey() { return g_KeyFromTopLeft ? -1 : g_ColorKey; }

void ApplyColorKey(SurfaceObject& e) {
    // The entry records the requested key (-1 or a COLORREF), not the surface's pixel value.
    int key = LoadColorKey();
    SetSurfaceColorKey(e.surface, key);
    e.colorKey = key;
}

// A loaded picture is keyed, then looked over once: most full-screen pictures hold no
// key-coloured pixel, and their keyed blits become plain row copies.
void ApplyPictureColorKey(SurfaceObject& e) {
    ApplyColorKey(e);
    CheckKeyFree(e.surface);
}

// The image `name` into entry `index`: the file beside the program first, then the built-in
// resource of that name. False when neither yields a surface.
bool LoadIntoEntry(int index, const std::string& name, int kind) {
    SurfaceObject& e = g_ObjectTable[index];
    int w = 0;
    int h = 0;
    e.surface = LoadBitmapSurface(g_DirectDraw, ResolvePath(GetBaseDirectory(), name), &w, &h, kind);
    if (e.surface) {
        e.width = static_cast<std::uint16_t>(w);
        e.height = static_cast<std::uint16_t>(h);
        ApplyPictureColorKey(e);
        return true;
    }
    // With no file, the resource of the same name is used, and the stored size comes from the
    // surface itself.
    const Resource* res = FindResource(name);
    if (!res) return false;
    // The picture is on the surface before the key is taken, so a key from the top-left pixel sees it.
    e.surface = LoadBitmapMemorySurface(res->data, res->size, SystemMemoryFor(kind));
    if (!e.surface) return false;
    e.width = static_cast<std::uint16_t>(e.surface->width);
    e.height = static_cast<std::uint16_t>(e.surface->height);
    ApplyPictureColorKey(e);
    return true;
}

bool MatchColor(Surface* surface, int color, std::uint32_t* out) {
    if (!surface) return false;
    // Example: 0x0000FF00 gives red 0, green 255, blue 0, converted by the surface's own pixel
    // format.
    if (color != -1) {
        // The surface's own value for the colour, from its pixel format.
        *out = PixelFromRgb(surface, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        return true;
    }
    // For -1, the top-left pixel is read under a lock. A failed lock returns false and leaves *out
    // unwritten.
    if (LockSurface(surface) != kGfxOk) return false;
    *out = ReadPixel(surface, 0, 0);
    UnlockSurface(surface);
    return true;
}

struct FileCloser {
    // Closes the pack on every return of SwapPack, the early ones included.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using PackFile = std::unique_ptr<std::FILE, FileCloser>;

struct SurfaceReleaser {
    // Releases the staging surface on every return of SwapPack.
    void operator()(Surface* s) const { ReleaseSurface(s); }
};
using TempSurface = std::unique_ptr<Surface, SurfaceReleaser>;

// A stored name needs its NUL within these bytes, so an entry name is at most 127 characters.
constexpr int kPackNameBytes = 128;  // name bytes of a pack entry, its NUL included

// Looks for `upperName` in the pack; on a match leaves the file at the entry's pixels.
bool FindPackEntry(std::FILE* f, const std::string& upperName, int* width, int* height) {
    // Entry layout: width and height as 16-bit little-endian values, the NUL-terminated name, then
    // width x height 16-bit pixels. Bytes 40 01 F0 00 give 320 x 240, and a non-matching entry of
    // that size is skipped by 153600 bytes. Names compare exactly, so a stored name with
    // lower-case letters never matches.
    for (;;) {
        unsigned char size[4];
        if (std::fread(size, 1, 4, f) != 4) return false;
        int w = size[0] | (size[1] << 8);
        int h = size[2] | (size[3] << 8);
        char stored[kPackNameBytes];
        int len = 0;
        bool terminated = false;
        while (len < kPackNameBytes) {
            int c = std::fgetc(f);
            if (c == EOF) return false;
            stored[len++] = static_cast<char>(c);
            if (c == 0) {
                terminated = true;
                break;
            }
        }
        if (!terminated) return false;  // a name without its NUL: the pack is not readable further
        if (upperName == stored) {
            *width = w;
            *height = h;
            return true;
        }
        // A skip past the end of the file is caught by the next size read, which comes back short.
        if (std::fseek(f, static_cast<long>(w) * h * 2, SEEK_CUR) != 0) return false;
    }
}

}  // namespace

// Out-of-range indexes are ignored. kind goes back to 2, as in every other reset.
void ClearObjectEntry(int index) {
    if (index < 0 || index >= kObjectCount) return;
    SurfaceObject& e = g_ObjectTable[index];
    e.surface = nullptr;
    e.name[0] = '\0';
    e.fromPack = 0;
    e.kind = 2;
    e.colorKey = 0;
    e.width = 0;
    e.height = 0;
}

// The surface is released before the entry is cleared, so the table keeps no pointer to it.
void ReleaseObject(int index) {
    if (index < 0 || index >= kObjectCount) return;
    if (g_ObjectTable[index].surface) ReleaseSurface(g_ObjectTable[index].surface);
    ClearObjectEntry(index);
}

// Later loads key with this COLORREF instead of the top-left pixel.
void SetReloadColorKey(int colorKey) {
    g_ColorKey = colorKey;
    g_KeyFromTopLeft = 0;
}

std::filesystem::path GetBaseDirectory() { return ProgramDir(); }

Surface* LoadBitmapSurface(int, const std::filesystem::path& path, int* width, int* height, int kind) {
    // Kind 2 lets the driver place the surface. On failure, width and height are left unchanged.
    Surface* s = LoadBitmapFileSurface(path, SystemMemoryFor(kind));
    if (!s) return nullptr;
    *width = s->width;
    *height = s->height;
    return s;
}

int CopyBitmapToSurface(Surface* surface, const Bitmap* bitmap, int x, int y, int width, int height) {
    // A null surface or bitmap gives kGfxFailed without touching either. Otherwise the surface is
    // restored before the stretch.
    if (!surface || !bitmap) return kGfxFailed;
    RestoreSurface(surface);
    return StretchBitmapToSurface(*bitmap, x, y, width, height, surface) ? kGfxOk : kGfxFailed;
}

std::uint32_t MatchSurfaceColor(Surface* surface, int color) {
    std::uint32_t value = 0;
    return MatchColor(surface, color, &value) ? value : 0xFFFFFFFFu;
}

void SetSurfaceColorKey(Surface* surface, int color) {
    std::uint32_t value = 0;
    // Without a readable pixel the surface keeps the key it had rather than a wrong one.
    if (MatchColor(surface, color, &value)) SetSourceColorKey(surface, value);
}

namespace elDraw {

ObjectHandle LoadObject(const char* name, int kind) {
    // The name length is checked first, then a free entry is found, and the name is written before
    // the load. A failed load therefore still costs the entry. e.kind stays 2 whatever `kind` the
    // load used.
    if (BoundedLength(name) > kMaxObjectNameLength) return ShowEngineError("elDraw::LoadObject", kNameTooLong);
    int index = FirstFreeEntry();
    if (index < 0) return ShowEngineError("elDraw::LoadObject", kTooManyObjects);
    const std::string copy = name ? name : "";
    SurfaceObject& e = g_ObjectTable[index];
    SetEntryName(e, copy);
    e.fromPack = 0;
    e.kind = 2;
    if (LoadIntoEntry(index, copy, kind)) return index;
    // The entry stays taken, without a surface.
    return ShowEngineError("elDraw::LoadObject", kCannotReadBmp);
}

int SwapObject(const char* name, int index, int kind) {
    if (BoundedLength(name) > kMaxObjectNameLength) return ShowEngineError("elDraw::SwapObject", kNameTooLong);
    if (index < 0 || index >= kObjectCount) return ShowEngineError("elDraw::SwapObject", kCannotReadBmp);
    const std::string copy = name ? name : "";
    SurfaceObject& e = g_ObjectTable[index];
    // The old surface is released first, so a failed load leaves the entry named but without a
    // surface. Success returns 1, not the index.
    if (e.surface) ReleaseSurface(e.surface);
    e.surface = nullptr;
    SetEntryName(e, copy);
    e.fromPack = 0;
    e.kind = 2;
    if (LoadIntoEntry(index, copy, kind)) return 1;
    return ShowEngineError("elDraw::SwapObject", kCannotReadBmp);
}

int CreateObject(int width, int height, int kind) {
    int index = FirstFreeEntry();
    if (index < 0) return ShowEngineError("elDraw::CreateObject", kTooManyObjects);
    SurfaceObject& e = g_ObjectTable[index];
    // The entry is named "*" and sized before the surface exists. If creation fails, it stays
    // taken with a null surface.
    SetEntryName(e, "*");
    e.fromPack = 0;
    e.kind = 2;
    e.width = static_cast<std::uint16_t>(width);
    e.height = static_cast<std::uint16_t>(height);
    e.surface = CreateSurface(width, height, SystemMemoryFor(kind));
    if (!e.surface) return ShowEngineError("elDraw::CreateObject", "スプライトを作成できません");
    ApplyColorKey(e);
    return index;
}

int SwapPack(const char* name, int index, int kind) {
    if (BoundedLength(name) > kMaxObjectNameLength) return ShowEngineError("elDraw::SwapPack", kNameTooLong);
    if (index < 0 || index >= kObjectCount) return ShowEngineError("elDraw::SwapPack", kCannotReadBmp);
    const std::string copy = name ? name : "";
    std::string upper = copy;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }

    // An empty g_ImagePackPath and a file that fails to open give the same error.
    PackFile pack(g_ImagePackPath.empty() ? nullptr : std::fopen(g_ImagePackPath.c_str(), "rb"));
    if (!pack) return ShowEngineError("elDraw::SwapPack", "パックファイル名が指定されていません");
    int w = 0;
    int h = 0;
    if (!FindPackEntry(pack.get(), upper, &w, &h)) return ShowEngineError("elDraw::SwapPack", kCannotReadBmp);
    // A truncated entry is a miss; its size is checked before anything is allocated for it.
    const long need = static_cast<long>(w) * h * 2;
    const long here = std::ftell(pack.get());
    // The bytes from here to the end must cover width x height x 2 (320 x 240 needs 153600). The
    // position is then put back.
    if (here < 0 || std::fseek(pack.get(), 0, SEEK_END) != 0 || std::ftell(pack.get()) - here < need ||
        std::fseek(pack.get(), here, SEEK_SET) != 0)
        return ShowEngineError("elDraw::SwapPack", kCannotReadBmp);
    std::vector<unsigned char> words(static_cast<std::size_t>(need));
    if (std::fread(words.data(), 1, words.size(), pack.get()) != words.size())
        return ShowEngineError("elDraw::SwapPack", kCannotReadBmp);
    pack.reset();

    // The old image goes only after the pixels are fully read and the pack is closed, so a pack
    // miss leaves the entry as it was. From here on, a failure leaves the entry free.
    ReleaseObject(index);
    SurfaceObject& e = g_ObjectTable[index];
    e.surface = CreateSurface(w, h, SystemMemoryFor(kind));
    if (!e.surface) return ShowEngineError("elDraw::CreateObject", "スプライトを作成できません");
    // The staging surface is in system memory and is written pixel by pixel under a lock.
    TempSurface temp(CreateSurface(w, h, false));
    if (!temp) {
        ReleaseObject(index);
        return ShowEngineError("elDraw::CreateObject", "スプライトを作成できません");
    }

    // X1R5G5B5 words into the display's format.
    bool converted = LockSurface(temp.get()) == kGfxOk;
    if (converted) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::size_t at = (static_cast<std::size_t>(y) * w + x) * 2;
                // Little-endian X1R5G5B5: bit 15 is ignored, red is bits 10 to 14, green bits 5 to
                // 9, and blue bits 0 to 4.
                unsigned v = words[at] | (words[at + 1] << 8);
                unsigned r5 = (v >> 10) & 31;
                unsigned g5 = (v >> 5) & 31;
                unsigned b5 = v & 31;
                std::uint32_t pixel;
                if (temp->bitsPerPixel == 16) {
                    // On 16-bit surfaces, each 5-bit channel goes straight to its shift5 position.
                    pixel = (g5 << g_PixelFormat.green.shift5) | (r5 << g_PixelFormat.red.shift5) |
                            (b5 << g_PixelFormat.blue.shift5);
                } else {
                    // Other depths widen 5 bits to 8 by repeating the top bits: 31 gives 248 | 7 =
                    // 255, and 16 gives 128 | 4 = 132.
                    pixel = PixelFromRgb(temp.get(), static_cast<int>((r5 << 3) | (r5 >> 2)),
                                         static_cast<int>((g5 << 3) | (g5 >> 2)), static_cast<int>((b5 << 3) | (b5 >> 2)));
                }
                WritePixel(temp.get(), x, y, pixel);
            }
        }
        UnlockSurface(temp.get());
    }

    bool copied = false;
    // Up to 10 copies are tried, none if the lock failed. After a surface loss, all surfaces are
    // restored, then these two, before the next try. Other failures simply try again.
    for (int attempt = 0; converted && attempt < 10 && !copied; ++attempt) {
        GfxResult r = FastCopy(e.surface, 0, 0, temp.get(), GfxRect{0, 0, w, h}, false);
        if (r == kGfxOk) {
            copied = true;
        } else if (r == kGfxSurfaceLost) {
            RestoreLostSurfaces();
            RestoreSurface(e.surface);
            RestoreSurface(temp.get());
        }
    }
    if (!copied) {
        ReleaseObject(index);
        return ShowEngineError("elDraw::SwapPack", "サーフェース間で展開できません");
    }
    // Keyed after the copy, so a key from the top-left pixel sees the pack's picture. The name is
    // written again because ReleaseObject cleared it.
    ApplyColorKey(e);
    SetEntryName(e, copy);
    e.width = static_cast<std::uint16_t>(w);
    e.height = static_cast<std::uint16_t>(h);
    e.fromPack = 1;
    e.kind = 2;
    return index;
}

}  // namespace elDraw
