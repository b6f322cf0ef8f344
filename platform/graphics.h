// Display device, surfaces and the copies between them: what the engine's display code expects of
// the system's drawing services, over plain CPU pixel buffers. A rectangle that is not inside its
// surface is refused, so nothing ever reads or writes outside a surface.
#pragma once
#include <cstdint>

#include "platform/surface.h"

namespace platform {

// Results of the drawing operations (0 is success).
enum GfxResult : int {
    kGfxOk = 0,
    kGfxSurfaceLost = 1,   // a surface was taken away; restore it and reload its contents
    kGfxInvalidRect = 2,   // a rectangle not inside its surface: nothing was drawn
    kGfxInvalidObject = 3, // no surface
    kGfxFailed = 4,
};

// The largest surface side we make: far above any picture, small enough that sizes fit 16 bits.
constexpr int kMaxSurfaceSide = 16384;

struct GfxRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

struct PixelMasks {
    std::uint32_t red, green, blue;
};

// Display devices as the enumeration offers them, primary display first.
struct DisplayDeviceCaps {
    bool has3D;
    bool textureCaps;
};
int DisplayDeviceCount();
const char* DisplayDeviceDescription(int index);
const char* DisplayDeviceName(int index);
// Opens device `index` (-1: the default device). Returns a handle above 0, or 0 on failure.
int CreateDisplayDevice(int index);
bool GetDisplayDeviceCaps(int device, DisplayDeviceCaps* caps);
void ReleaseDisplayDevice(int device);
bool DisplayDeviceOpen();

// Exclusive (fullscreen) or normal cooperation with the desktop.
bool SetCooperativeLevel(int device, bool exclusive);
// Fullscreen mode switch: recorded; surfaces created afterwards use `bitsPerPixel`.
bool SetDisplayMode(int device, int width, int height, int bitsPerPixel);
void RestoreDisplayMode(int device);
struct DisplayModeRecord {
    bool set;
    int width, height, bitsPerPixel;
};
DisplayModeRecord CurrentDisplayMode();
// Bits per pixel of the desktop as the window sees it: 16 for a 15/16-bit desktop, else 32; the
// switched mode's depth while a mode is set.
int DesktopBitsPerPixel();

// The clipper of windowed displays (bookkeeping: the presenter only ever draws into the window).
int CreateClipper(int device);
bool BindClipperToWindow(int clipper);
bool AttachClipper(Surface* primary, int clipper);
void ReleaseClipper(int clipper);

// Surfaces in the display's current format, cleared to 0 (zeroed memory, which nothing writes: a
// page is first touched when it is drawn on). nullptr on failure.
Surface* CreateSurface(int width, int height, bool systemMemory);
// The same with its pixels left as they come, for a picture that writes every one of them next.
Surface* CreatePictureSurface(int width, int height, bool systemMemory);
void ReleaseSurface(Surface* surface);
bool IsSurfaceLost(const Surface* surface);
GfxResult RestoreSurface(Surface* surface);
GfxResult LockSurface(Surface* surface);
void UnlockSurface(Surface* surface);
GfxResult GetSurfacePixelMasks(const Surface* surface, PixelMasks* masks);
PixelMasks MasksForDepth(int bitsPerPixel);
void SetSourceColorKey(Surface* surface, std::uint32_t key);
// Looks for pixels equal to the colour key: sets `keyFree` when there is none (a surface without
// a key is never key-free) and notes each row's stretches of drawn pixels, which keyed copies from
// the surface then keep to. For pictures, once they are loaded and keyed.
void CheckKeyFree(Surface* surface);

// Pixel access (no bounds beyond the surface: outside reads 0, outside writes do nothing).
std::uint32_t ReadPixel(const Surface* surface, int x, int y);
void WritePixel(Surface* surface, int x, int y, std::uint32_t value);
// The surface's pixel value for an 8-bit-per-channel colour, each channel truncated to its bits.
std::uint32_t PixelFromRgb(const Surface* surface, int r, int g, int b);
// 8-bit channels of a pixel value (low bits zero at 16 bits per pixel).
void RgbFromPixel(const Surface* surface, std::uint32_t value, int* r, int* g, int* b);

// Colour fill of a rectangle.
GfxResult FillRect(Surface* surface, const GfxRect& rect, std::uint32_t value);
// Copy of src's rectangle to dst at (x, y), same format; with `useSourceKey` the pixels equal to
// src's colour key are skipped. An empty rectangle copies nothing and succeeds.
GfxResult FastCopy(Surface* dst, int x, int y, Surface* src, const GfxRect& srcRect, bool useSourceKey);
// What FastCopy would answer before copying anything (kGfxOk: the copy is possible).
GfxResult CheckCopy(const Surface* dst, int x, int y, const Surface* src, const GfxRect& srcRect);

// Test hooks.
enum class GfxOp {
    CreateDevice,
    CooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    CreateClipper,
    BindClipper,
    AttachClipper,
    PixelFormat,
    Lock,
};
// After `skip` more successful calls of `op`, the next `times` calls fail.
void FailGfxOp(GfxOp op, int skip = 0, int times = 1);
void ClearGfxFailures();
// Every live surface is lost and its pixels are cleared, as when another program took the display.
void MarkAllSurfacesLost();
// Pretends a desktop of this depth (0: the real one).
void SetDesktopBitsPerPixelForTest(int bitsPerPixel);
// Replaces the offered devices (empty: the one 3D-capable stand-in device).
void SetDisplayDevicesForTest(const DisplayDeviceCaps* devices, int count);
int LiveSurfaceCount();

}  // namespace platform
