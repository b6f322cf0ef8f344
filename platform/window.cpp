#include "platform/window.h"

#include <SDL.h>

#include "platform/messages.h"
#include "platform/system.h"

namespace platform {
namespace {
SDL_Window* g_window = nullptr;
int g_cursorCount = 0;
int g_headlessCursorX = -10000;
int g_headlessCursorY = -10000;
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
    if (!g_window) return;
    int wx = 0;
    int wy = 0;
    SDL_GetWindowPosition(g_window, &wx, &wy);
    SDL_Rect r{left - wx, top - wy, right - left, bottom - top};
    SDL_SetWindowMouseRect(g_window, &r);
}

void ReleaseCursor() {
    if (g_window) SDL_SetWindowMouseRect(g_window, nullptr);
}

void HideCursorImage() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace platform
