#include "platform/present.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "platform/system.h"
#include "platform/window.h"

namespace platform {
namespace {

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
Surface* g_primary = nullptr;
int g_vsync = -1;  // what the renderer was last told
int g_presentCount = 0;
bool g_lastWaited = false;
GfxRect g_lastTarget = {};
bool g_textureFilled = false;  // a frame has been put into the texture

// Shows what the texture holds: the last presented frame. Until the first frame the window is
// black, as the (black) primary surface would show it.
void ShowTexture() {
    if (!g_renderer || !g_texture) return;
    // Black around the picture when the window is larger than its logical size.
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    if (g_textureFilled) SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
    SDL_RenderPresent(g_renderer);
}

}  // namespace

bool InitPresenter(Surface* primary, bool fullscreen) {
    ShutdownPresenter();
    if (!primary) return false;
    g_primary = primary;
    if (IsHeadless() || !MainSdlWindow()) return true;
    g_renderer = SDL_CreateRenderer(MainSdlWindow(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(MainSdlWindow(), -1, SDL_RENDERER_SOFTWARE);
    if (!g_renderer) return false;
    g_vsync = -1;
    Uint32 format = primary->bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    g_texture = SDL_CreateTexture(g_renderer, format, SDL_TEXTUREACCESS_STREAMING, primary->width, primary->height);
    if (!g_texture) {
        ShutdownPresenter();
        return false;
    }
    if (fullscreen) SDL_RenderSetLogicalSize(g_renderer, primary->width, primary->height);
    // The texture is left empty until the first frame (the window shows black meanwhile), so the
    // primary surface's pixels, which a window never shows, are not read and stay untouched.
    g_textureFilled = false;
    return true;
}

GfxResult PresentSurface(Surface* primary, const GfxRect& target, Surface* src, const GfxRect& srcRect,
                         bool waitVBlank) {
    // The primary surface is the window's client area: the frame lands at its origin.
    GfxResult r = CheckCopy(primary, 0, 0, src, srcRect);
    if (r != kGfxOk) return r;
    const bool shown = primary == g_primary && g_renderer && g_texture;
    if (shown) {
        // Straight from the frame into the texture: one copy of the frame per present.
        const int w = srcRect.right - srcRect.left;
        const int h = srcRect.bottom - srcRect.top;
        const std::size_t at = static_cast<std::size_t>(srcRect.top) * static_cast<std::size_t>(src->pitch) +
                               static_cast<std::size_t>(srcRect.left) * static_cast<std::size_t>(src->bitsPerPixel / 8);
        const std::uint8_t* first = src->pixels.data() + at;
        const SDL_Rect area{0, 0, w, h};
        // A first frame that does not cover the texture lands on the black of the primary surface.
        if (!g_textureFilled && (w != primary->width || h != primary->height))
            SDL_UpdateTexture(g_texture, nullptr, primary->pixels.data(), primary->pitch);
        if (w > 0 && h > 0) SDL_UpdateTexture(g_texture, &area, first, src->pitch);
        g_textureFilled = true;
    } else {
        FastCopy(primary, 0, 0, src, srcRect, false);
    }
    ++g_presentCount;
    g_lastWaited = waitVBlank;
    g_lastTarget = target;
    if (!shown) return kGfxOk;
    if (g_vsync != (waitVBlank ? 1 : 0)) {
        g_vsync = waitVBlank ? 1 : 0;
        SDL_RenderSetVSync(g_renderer, g_vsync);
    }
    ShowTexture();
    return kGfxOk;
}

void RepresentLastFrame() { ShowTexture(); }

void ShutdownPresenter() {
    if (g_texture) SDL_DestroyTexture(g_texture);
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_texture = nullptr;
    g_renderer = nullptr;
    g_primary = nullptr;
}

int PresentedFrameCount() { return g_presentCount; }
bool LastPresentWaitedForVBlank() { return g_lastWaited; }
GfxRect LastPresentTarget() { return g_lastTarget; }
const Surface* PresentedFrame() { return g_primary; }
bool HasRenderer() { return g_renderer != nullptr; }

}  // namespace platform
