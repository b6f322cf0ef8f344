/*
 * Builds and tears down the display. elDraw::Screen picks a device and sets the cooperative level,
 * and in fullscreen the display mode. It then creates the primary surface, the back buffer, a
 * window clipper when windowed, and four internal object surfaces. It reads the back buffer's
 * pixel masks into g_PixelFormat and ends by starting sound, music, wait, font and joystick state.
 * RestoreLostSurfaces repairs lost surfaces and reloads loaded images at most once per frame, and
 * never inside itself. ReleaseDisplay frees what Screen created.
 */
#include "engine/display.h"

#include <cstdio>
#include <string>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/timing.h"
#include "platform/graphics.h"
#include "platform/present.h"
#include "platform/window.h"

using namespace platform;

int g_DirectDraw = 0;
Surface* g_PrimarySurface = nullptr;
Surface* g_BackBuffer = nullptr;
int g_Clipper = 0;
int g_ScreenWidth = 0;
int g_ScreenHeight = 0;
int g_DisplayDepth = 0;
PixelFormat g_PixelFormat = {};

namespace {

// alwaysSystemMemory forces system memory whatever the mode; error is the message shown when the
// surface cannot be made.
struct InternalObject {
    const char* name;
    const char* error;
    bool alwaysSystemMemory;
};
constexpr InternalObject kInternalObjects[4] = {
    {"内部用１", "Bufferスプライトが生成できません", false},
    {"内部用２", "Screenスプライトが生成できません", false},
    {"内部用３", "Fontスプライトが生成できません", true},
    {"内部用４", "Fontバッファスプライトが生成できません", true},
};

// A loss is repaired at most once per frame: every blit of a lost frame would otherwise restore
// every surface and reload every image again.
// A frame is told apart by the presents so far and the limiter's stamp of the frame (a paused
// stage runs frames without presenting).
bool g_restoredOnce = false;
std::uint32_t g_restorePresent = 0;
std::uint32_t g_restoreStamp = 0;
bool g_restoring = false;

// Always returns 0 through ShowEngineError, and Screen returns that as its failure.
int ScreenFails(const char* what) { return ShowEngineError("elDraw::Screen", what); }

// Example: mask 0xF800 gives shift 11 and reducedMask 31. Mask 0x07E0 gives shift 5 and
// reducedMask 63, so this 6-bit channel gets shift5 = 6 and 5-bit sums land in its top five bits.
ChannelFormat ChannelFromMask(std::uint32_t mask) {
    ChannelFormat c = {};
    c.mask = mask;
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1u) == 0) ++c.shift;
    c.reducedMask = mask >> c.shift;
    c.shift5 = c.reducedMask == 63 ? c.shift + 1 : c.shift;
    return c;
}

}  // namespace

void FillPixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask) {
    g_PixelFormat.red = ChannelFromMask(redMask);
    g_PixelFormat.green = ChannelFromMask(greenMask);
    g_PixelFormat.blue = ChannelFromMask(blueMask);
}

// Returns 0 and hands over the device only when it reports 3D and texture capabilities. Otherwise
// it releases the device and returns 1, so the search goes on.
int ChooseDisplayDevice(int deviceIndex, const char*, const char*, int* result) {
    int device = CreateDisplayDevice(deviceIndex);
    if (!device) return 1;
    DisplayDeviceCaps caps = {};
    if (GetDisplayDeviceCaps(device, &caps) && caps.has3D && caps.textureCaps) {
        *result = device;
        return 0;
    }
    *result = 0;
    ReleaseDisplayDevice(device);
    return 1;
}

int GetDesktopBitDepth() { return DesktopBitsPerPixel(); }

int DisplayDeviceExists() { return g_DirectDraw != 0; }

// The message box is its own window over ours; there is no separate desktop surface to flip to.
void FlipToGDISurface() {}

Surface* GetBackBufferSurface() { return g_BackBuffer; }

namespace elDraw {

int Screen(int width, int height, int mode) {
    // A width of -1 takes the profile's size, and the height passed in is then ignored.
    if (width == -1) {
        width = g_Profile.width;
        height = g_Profile.height;
    }
    g_DirectDraw = 0;
    g_PrimarySurface = nullptr;
    g_BackBuffer = nullptr;
    g_Clipper = 0;
    g_ScreenWidth = width;
    g_ScreenHeight = height;
    SetClipRect(0, 0, width, height);

    int chosen = 0;
    for (int i = 0; i < DisplayDeviceCount(); ++i) {
        if (!ChooseDisplayDevice(i, DisplayDeviceDescription(i), DisplayDeviceName(i), &chosen)) break;
    }
    // Without a capable device the default device (-1) is used, and only its failure ends the
    // call.
    g_DirectDraw = chosen ? chosen : CreateDisplayDevice(-1);
    if (!g_DirectDraw) return ScreenFails("DirectDrawが使用できません");

    // The primary surface and back buffer go to system memory unless mode is 1 or 3. The internal
    // objects go there when mode is 2 or 3 or the object demands it. Example: mode 1 keeps the
    // primary, the back buffer and the first two internal objects out of system memory.
    const bool systemMemory = mode != 1 && mode != 3;
    if (!SetCooperativeLevel(g_DirectDraw, g_Fullscreen != 0)) return ScreenFails("フルスクリーン化できません");
    if (g_Fullscreen) {
        // A profile depth of 0 keeps the desktop's depth.
        g_DisplayDepth = g_Profile.fullscreenDepth != 0 ? g_Profile.fullscreenDepth : GetDesktopBitDepth();
        if (!SetDisplayMode(g_DirectDraw, width, height, g_DisplayDepth)) return ScreenFails("解像度が変更できません");
    } else {
        g_DisplayDepth = GetDesktopBitDepth();
    }

    g_PrimarySurface = CreateSurface(width, height, systemMemory);
    if (!g_PrimarySurface || !InitPresenter(g_PrimarySurface, g_Fullscreen != 0))
        return ScreenFails("表画面が生成できません");
    g_BackBuffer = CreateSurface(width, height, systemMemory);
    if (!g_BackBuffer) return ScreenFails("裏画面が生成できません");

    if (!g_Fullscreen) {
        g_Clipper = CreateClipper(g_DirectDraw);
        if (!g_Clipper) return ScreenFails("クリップが生成できません");
        if (!BindClipperToWindow(g_Clipper)) return ScreenFails("クリップにウィンドウハンドルを設定できません");
        if (!AttachClipper(g_PrimarySurface, g_Clipper)) return ScreenFails("表画面をクリップできません");
    }

    // Slots 0 to 3 of g_ObjectTable are cleared and filled with screen-sized surfaces keyed on
    // colour 0.
    for (int i = 0; i < 4; ++i) {
        const InternalObject& io = kInternalObjects[i];
        bool sys = io.alwaysSystemMemory || mode == 2 || mode == 3;
        SurfaceObject& e = g_ObjectTable[i];
        ClearObjectEntry(i);
        e.surface = CreateSurface(width, height, sys);
        if (!e.surface) return ScreenFails(io.error);
        SetSurfaceColorKey(e.surface, 0);
        std::snprintf(e.name, sizeof e.name, "%s", io.name);
        e.width = static_cast<std::uint16_t>(width);
        e.height = static_cast<std::uint16_t>(height);
    }

    PixelMasks masks = {};
    if (GetSurfacePixelMasks(g_BackBuffer, &masks) != kGfxOk) return ScreenFails("ピクセル情報が取得できません");
    FillPixelFormat(masks.red, masks.green, masks.blue);

    // The tables follow the desktop's depth; BlitTranslucent also checks each surface's own depth
    // before using them.
    if (GetDesktopBitDepth() == 16) BuildBlendTables();

    // Images loaded by an earlier call are dropped, while slots before kFirstLoadedObject are
    // kept.
    for (int i = kFirstLoadedObject; i < kObjectCount; ++i) ReleaseObject(i);

    // The client rectangle takes the new size at the last known window position.
    g_ClientRect = {g_ClientX, g_ClientY, g_ClientX + width, g_ClientY + height};

    InitDirectSound();
    ResetSoundTable();
    InitMidiState();
    InitWaitTable();
    InitFontList();
    InitJoysticks();
    if (g_ClipCursorMode) ClipCursorToClient();
    return 1;
}

}  // namespace elDraw

// Returns the result of the last restore or reload it performed, or kGfxOk when it skips.
int RestoreLostSurfaces() {
    // A pack reload calls back in here when its copy finds a lost surface: that must not start
    // a second restore inside the first.
    if (g_restoring) return kGfxOk;
    if (g_restoredOnce && g_restorePresent == g_PresentCount && g_restoreStamp == g_FrameStampMs) return kGfxOk;
    g_restoring = true;
    g_restoredOnce = true;
    g_restorePresent = g_PresentCount;
    g_restoreStamp = g_FrameStampMs;

    int result = kGfxOk;
    // The primary is restored without a loss check. The back buffer and internal objects are
    // restored only when lost, and internal objects are never reloaded.
    if (g_PrimarySurface) result = RestoreSurface(g_PrimarySurface);
    if (IsSurfaceLost(g_BackBuffer)) result = RestoreSurface(g_BackBuffer);
    for (int i = 0; i < kFirstLoadedObject; ++i) {
        if (IsSurfaceLost(g_ObjectTable[i].surface)) result = RestoreSurface(g_ObjectTable[i].surface);
    }
    for (int i = kFirstLoadedObject; i < kObjectCount; ++i) {
        SurfaceObject& e = g_ObjectTable[i];
        if (e.name[0] == '\0' || !e.surface) continue;
        if (IsSurfaceLost(e.surface)) result = RestoreSurface(e.surface);
        // A name beginning with * keeps its restored surface but is not reloaded.
        if (e.name[0] == '*') continue;
        SetReloadColorKey(e.colorKey);
        // The reload rewrites the entry's name from its argument: pass a copy.
        const std::string name = e.name;
        result = e.fromPack ? elDraw::SwapPack(name.c_str(), i, e.kind) : elDraw::SwapObject(name.c_str(), i, e.kind);
    }
    g_restoring = false;
    return result;
}

// With no device, only the fullscreen minimize below runs, so a second call does nothing more than
// that.
void ReleaseDisplay() {
    if (g_DirectDraw) {
        for (int i = 0; i < kObjectCount; ++i) ReleaseObject(i);
        if (!g_Fullscreen && g_Clipper) {
            ReleaseClipper(g_Clipper);
            g_Clipper = 0;
        }
        ShutdownPresenter();
        ReleaseSurface(g_PrimarySurface);
        g_PrimarySurface = nullptr;
        ReleaseSurface(g_BackBuffer);
        g_BackBuffer = nullptr;
        if (g_Fullscreen) {
            RestoreDisplayMode(g_DirectDraw);
            SetCooperativeLevel(g_DirectDraw, false);
        }
        ReleaseDisplayDevice(g_DirectDraw);
        g_DirectDraw = 0;
    }
    // In fullscreen the window is minimized even when no device was made.
    if (g_Fullscreen) MinimizeMainWindow();
}
