// Presentation: frames go to the window through the SDL renderer and a streaming
// texture, with vsync. Fullscreen windows keep the W x H picture at its logical size with black
// outside it. With a renderer each frame goes straight into the texture; in headless mode there is
// none, and the primary surface holds every presented frame instead, so tests read it pixel by pixel.
#pragma once
#include "platform/graphics.h"

namespace platform {

// Creates the renderer and texture for a W x H picture in the primary surface's format
// (nothing in headless mode). False when the renderer cannot be made.
bool InitPresenter(Surface* primary, bool fullscreen);
// Copies src's rectangle onto the primary surface's target rectangle (the texture, when there is a
// renderer) and shows it. With
// `waitVBlank` the renderer waits for the vertical blank.
GfxResult PresentSurface(Surface* primary, const GfxRect& target, Surface* src, const GfxRect& srcRect,
                         bool waitVBlank);
// Shows the primary surface again (the window was exposed).
void RepresentLastFrame();
void ShutdownPresenter();
// Bookkeeping for tests.
int PresentedFrameCount();
bool LastPresentWaitedForVBlank();
GfxRect LastPresentTarget();
const Surface* PresentedFrame();  // the primary surface (headless: the last frame); nullptr before the presenter exists
bool HasRenderer();

}  // namespace platform
