// Display device and surfaces: the one initialisation call elDraw::Screen, the back buffer every
// frame is drawn into, the pixel format, the restore after a surface loss and the release.
#pragma once
#include <cstdint>

#include "platform/surface.h"

extern int g_DirectDraw;                     // display device handle, 0 when none
extern platform::Surface* g_PrimarySurface;  // what the screen shows
extern platform::Surface* g_BackBuffer;      // W x H, every frame is drawn here
extern int g_Clipper;                        // windowed profiles only
extern int g_ScreenWidth;
extern int g_ScreenHeight;
extern int g_DisplayDepth;  // bits per pixel of the display mode

struct ChannelFormat {
    std::uint32_t mask;
    int shift;                  // trailing zero bits of the mask
    std::uint32_t reducedMask;  // mask >> shift: 31 or 63
    int shift5;                 // where a 5-bit value of this channel goes
};
struct PixelFormat {
    ChannelFormat red;
    ChannelFormat green;
    ChannelFormat blue;
};
extern PixelFormat g_PixelFormat;

namespace elDraw {
// Opens the display at width x height with the surface placement `mode` (1, 2 or 3) and resets
// every other engine facility. 1 on success, 0 after the error box.
int Screen(int width, int height, int mode);
}  // namespace elDraw

// Enumeration callback: keeps the first device with 3D and texture capabilities in *result.
// Returns 1 to go on with the next device, 0 to stop.
int ChooseDisplayDevice(int deviceIndex, const char* description, const char* name, int* result);
int GetDesktopBitDepth();
void FillPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
int RestoreLostSurfaces();
void ReleaseDisplay();
int DisplayDeviceExists();
void FlipToGDISurface();
// The back buffer, nullptr while there is none (elDraw::Screen not run or failed).
platform::Surface* GetBackBufferSurface();

