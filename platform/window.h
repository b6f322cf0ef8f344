// The one window: windowed profiles centred with a W x H client area and the title, fullscreen
// profiles covering the desktop. Cursor visibility, cursor clip and raising the window.
#pragma once
#include <string>

#include "platform/graphics.h"

struct SDL_Window;

namespace platform {

struct WindowDesc {
    std::string title;
    int width;        // client area (W x H)
    int height;
    bool fullscreen;  // desktop fullscreen with a logical size of W x H
    bool startHidden;
};

// Creates the window. During creation the window procedure receives WM_MOVE with the client origin.
bool CreateMainWindow(const WindowDesc& desc);
// Shows (or hides) the window; showing it activates the application (WM_ACTIVATEAPP 1 is sent).
void ShowMainWindow(bool show);
// Destroys the window; the window procedure receives WM_DESTROY.
void DestroyMainWindow();
bool HasMainWindow();
SDL_Window* MainSdlWindow();
void MinimizeMainWindow();
void RaiseMainWindow();
// Desktop size (SM_CXSCREEN, SM_CYSCREEN).
void GetDesktopSize(int* w, int* h);

// Cursor: a display counter as ShowCursor keeps it; the cursor shows while it is >= 0.
int ShowCursorCount(bool show);
// Cursor position in desktop coordinates (in headless mode the one a test set).
void GetCursorScreenPos(int* x, int* y);
void SetHeadlessCursorPos(int x, int y);
// Confine the cursor to a desktop rectangle, or release it (ClipCursor(NULL)). A fullscreen window is
// the whole screen of the game, so there the rectangle is in picture pixels and confines the cursor
// to the window pixels that show it.
void ClipCursorTo(int left, int top, int right, int bottom);
void ReleaseCursor();
// Maps the clip again after the window changed its size.
void RefreshCursorClip();

// Where a fullscreen window shows the W x H picture: scaled to fit, its shape kept, centred, as the
// renderer's logical size places it.
GfxRect LetterboxRect(int pictureW, int pictureH, int windowW, int windowH);
// The window pixels that show the picture's pixels `picture` through that letterbox: exactly those
// whose mouse position the renderer reports inside `picture`.
GfxRect PictureRectInWindow(const GfxRect& letterbox, int pictureW, int pictureH, const GfxRect& picture);
// Fullscreen windows show no cursor over them (SetCursor(NULL)).
void HideCursorImage();

}  // namespace platform
