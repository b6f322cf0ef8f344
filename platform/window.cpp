#include "platform/window.h"

#include <SDL.h>

#include <cmath>

#include "platform/bmp.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/system.h"

namespace platform {
namespace {
SDL_Window* g_window = nullptr;
bool g_fullscreen = false;
int g_pictureW = 0;
int g_pictureH = 0;
int g_cursorCount = 0;
int g_headlessCursorX = -10000;
int g_headlessCursorY = -10000;
bool g_cursorClipped = false;
GfxRect g_cursorClip = {};  // as the game gave it

// Rounds up; b > 0.
int CeilDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? (a + b - 1) / b : -(-a / b)); }

// The program's icon, the built-in picture "MAIN"; black is see-through, as in every sprite. Without
// it the window keeps the system's icon.
void SetProgramIcon() {
    const Resource* res = FindResource("MAIN");
    Bitmap bmp;
    if (!res || !LoadBitmapMemory(res->data, res->size, &bmp)) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(bmp.pixels.data(), bmp.width, bmp.height, 32,
                                                           bmp.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!icon) return;
    SDL_SetColorKey(icon, SDL_TRUE, 0);
    SDL_SetWindowIcon(g_window, icon);
    SDL_FreeSurface(icon);
}

void ApplyCursorClip() {
    if (!g_window || !g_cursorClipped) return;
    GfxRect r = g_cursorClip;
    if (g_fullscreen) {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(g_window, &ww, &wh);
        r = PictureRectInWindow(LetterboxRect(g_pictureW, g_pictureH, ww, wh), g_pictureW, g_pictureH, r);
    } else {
        int wx = 0;
        int wy = 0;
        SDL_GetWindowPosition(g_window, &wx, &wy);
        r = {r.left - wx, r.top - wy, r.right - wx, r.bottom - wy};
    }
    SDL_Rect sr{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_SetWindowMouseRect(g_window, &sr);
}

}  // namespace

bool CreateMainWindow(const WindowDesc& desc) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    // A fullscreen window covers the desktop (also where no window manager resizes it).
    int w = desc.width;
    int h = desc.height;
    if (desc.fullscreen) GetDesktopSize(&w, &h);
    g_window = SDL_CreateWindow(desc.title.c_str(), desc.fullscreen ? 0 : SDL_WINDOWPOS_CENTERED,
                                desc.fullscreen ? 0 : SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!g_window) return false;
    SetProgramIcon();
    g_fullscreen = desc.fullscreen;
    g_pictureW = desc.width;
    g_pictureH = desc.height;
    int x = 0;
    int y = 0;
    if (!desc.fullscreen) SDL_GetWindowPosition(g_window, &x, &y);
    SendMsg(WM_MOVE, 0, MakeLParam(x, y));
    return true;
}

void ShowMainWindow(bool show) {
    if (!g_window) return;
    if (!show) {
        SDL_HideWindow(g_window);
        return;
    }
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
    // Showing a window activates its application; the focus event of the video driver may come
    // later or, under the dummy driver, never.
    SendMsg(WM_ACTIVATEAPP, 1, 0);
}

void DestroyMainWindow() {
    if (!g_window) return;
    SendMsg(WM_DESTROY, 0, 0);
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
}

bool HasMainWindow() { return g_window != nullptr; }
SDL_Window* MainSdlWindow() { return g_window; }

void MinimizeMainWindow() {
    if (g_window) SDL_MinimizeWindow(g_window);
}

void RaiseMainWindow() {
    if (!g_window) return;
    SDL_RestoreWindow(g_window);
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
}

void GetDesktopSize(int* w, int* h) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
    } else {
        *w = 1024;
        *h = 768;
    }
}

int ShowCursorCount(bool show) {
    g_cursorCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCount;
}

void GetCursorScreenPos(int* x, int* y) {
    if (IsHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) {
        *x = g_headlessCursorX;
        *y = g_headlessCursorY;
        return;
    }
    SDL_GetGlobalMouseState(x, y);
}

void SetHeadlessCursorPos(int x, int y) {
    g_headlessCursorX = x;
    g_headlessCursorY = y;
}

void ClipCursorTo(int left, int top, int right, int bottom) {
    g_cursorClip = {left, top, right, bottom};
    g_cursorClipped = true;
    ApplyCursorClip();
}

void ReleaseCursor() {
    g_cursorClipped = false;
    if (g_window) SDL_SetWindowMouseRect(g_window, nullptr);
}

void RefreshCursorClip() { ApplyCursorClip(); }

GfxRect LetterboxRect(int pictureW, int pictureH, int windowW, int windowH) {
    // The renderer treats shapes within 0.0001 of each other as the same and fills the window.
    const double want = static_cast<double>(pictureW) / pictureH;
    const double real = static_cast<double>(windowW) / windowH;
    if (std::abs(want - real) < 0.0001) return {0, 0, windowW, windowH};
    if (want > real) {  // bars above and below
        const int h = static_cast<int>(static_cast<long long>(pictureH) * windowW / pictureW);
        const int top = (windowH - h) / 2;
        return {0, top, windowW, top + h};
    }
    const int w = static_cast<int>(static_cast<long long>(pictureW) * windowH / pictureH);
    const int left = (windowW - w) / 2;
    return {left, 0, left + w, windowH};
}

GfxRect PictureRectInWindow(const GfxRect& letterbox, int pictureW, int pictureH, const GfxRect& picture) {
    // The renderer reports window pixel p as picture pixel floor((p - box left) * W / box width), so
    // picture pixel x starts at the first window pixel at or past x * box width / W. (Where that
    // product is whole, the renderer's float arithmetic may report the pixel as x - 1; the game
    // clips only to the whole screen, which starts at 0.)
    const long long bw = letterbox.right - letterbox.left;
    const long long bh = letterbox.bottom - letterbox.top;
    return {letterbox.left + CeilDiv(picture.left * bw, pictureW),
            letterbox.top + CeilDiv(picture.top * bh, pictureH),
            letterbox.left + CeilDiv(picture.right * bw, pictureW),
            letterbox.top + CeilDiv(picture.bottom * bh, pictureH)};
}

void HideCursorImage() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace platform
