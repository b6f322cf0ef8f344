/*
 * Draws onto the back buffer and shows it. Blit and BlitOpaque both go through ClippedBlit, which
 * trims the rectangle to g_ClipRect with ClipBlitArea and makes one keyed or opaque copy; a lost
 * surface sends them to RestoreLostSurfaces. BlitTranslucent adds source to destination per
 * channel through tables that BuildBlendTables fills from g_PixelFormat. It works only while those
 * tables are built and both surfaces are 16-bit. PresentFrame draws one step of the running
 * transition from the screen copy in object 1, advances it, presents the back buffer into the
 * client rectangle and counts the present.
 */
#include "engine/blit.h"

#include "engine/app.h"
#include "engine/display.h"
#include "engine/random.h"
#include "platform/graphics.h"
#include "platform/present.h"

using namespace platform;

// Every blit is trimmed to this rectangle; elDraw::Screen sets it to the full screen.
ClipRect g_ClipRect = {};
TransitionState g_Transition = {};
int g_WaitVBlank = 0;
int g_BlendTablesBuilt = 0;
std::uint32_t g_PresentCount = 0;

namespace {

// The screen copy the transitions draw from.
constexpr ObjectHandle kCaptureObject = 1;
// Kind 0 draws tiles from a transition tile object; none is ever loaded, so it names the empty
// internal object 0 and shows nothing.
constexpr ObjectHandle kTransitionTileObject = 0;

// split is indexed by a whole 16-bit pixel value. add holds each channel's capped sum already
// shifted into place, so a blended pixel is three lookups ORed together.
struct BlendTables {
    std::uint8_t split[65536][3];    // a 16-bit pixel's red, green and blue reduced to 5 bits
    std::uint16_t add[3][32][32];    // min(31, source + destination) at the channel's 5-bit shift
};
BlendTables g_blend;

// Returns null for a handle outside the table or an entry without a surface, and every caller
// refuses the blit then.
Surface* ObjectSurface(ObjectHandle object) {
    if (object < 0 || object >= kObjectCount) return nullptr;
    return g_ObjectTable[object].surface;
}

// Range of a 32-bit int, checked before the clipped coordinates are narrowed back to int.
bool FitsInt(long long v) { return v >= -0x7FFFFFFFLL && v <= 0x7FFFFFFFLL; }

int ClippedBlit(int x, int y, ObjectHandle object, int left, int top, int right, int bottom, bool keyed) {
    Surface* back = g_BackBuffer;
    Surface* src = ObjectSurface(object);
    if (!back || !src) return kGfxInvalidObject;
    const ClippedBlitArea a = ClipBlitArea(x, y, left, top, right, bottom);
    if (a.Empty()) return kGfxOk;
    if (!FitsInt(a.left) || !FitsInt(a.top) || !FitsInt(a.right) || !FitsInt(a.bottom)) return kGfxInvalidRect;
    GfxResult res = FastCopy(back, static_cast<int>(a.x), static_cast<int>(a.y), src,
                             GfxRect{static_cast<int>(a.left), static_cast<int>(a.top), static_cast<int>(a.right),
                                     static_cast<int>(a.bottom)},
                             keyed);
    // On a lost surface the restore's result is returned instead of the copy's, and the copy is
    // not retried.
    if (res == kGfxSurfaceLost) return RestoreLostSurfaces();
    return res;
}

// Copies row y of the capture onto row y of the back buffer at horizontal offset x.
void CaptureRow(int x, int y, int W) { BlitOpaque(x, y, kCaptureObject, 0, y, W, y + 1); }

// x of a shaking row of kind 3 and 4: between s - N - 1 and N - s.
int ShakeX(int s, int N) {
    // Example: N = 10 and s = 10 give span 2 and an x of -1 or 0. s = 1 gives span 20 and an x
    // from -10 to 9, so the shake narrows as the step nears N.
    int span = 2 * (N - s) + 2;
    if (span <= 0) return 0;
    return Rand() % span - N + s - 1;
}

void DrawTransitionStep(const TransitionState& t) {
    const int W = g_ScreenWidth;
    const int H = g_ScreenHeight;
    const int s = t.step;
    const int N = t.steps;
    // Kinds 0 and 1 are still drawn when steps is 0, since they do not divide by N.
    if (N <= 0 && t.kind >= 2) return;  // a length of 0 has no bands or offsets to draw
    switch (t.kind) {
        case 0:
            // Tiles a 10 by 10 grid of 64 by 48 cells, each taking the step's 64-pixel column of
            // the tile object.
            for (int row = 0; row < 10; ++row)
                for (int col = 0; col < 10; ++col)
                    Blit(64 * col, 48 * row, kTransitionTileObject, 64 * (s - 1), 0, 64 * s, 48);
            break;
        case 1:
            // Draws every row whose index is not a multiple of s: s = 1 draws none, s = 2 the odd
            // rows, and s = 3 two rows of every three.
            for (int y = 0; y < H; ++y)
                if (y % s != 0) CaptureRow(0, y, W);
            break;
        case 2:
            // Draws a band every N rows, each s + 1 rows tall: with N = 10 and s = 3 these are
            // rows 0 to 3, 10 to 13, and so on.
            for (int y = 0; y < H; y += N) BlitOpaque(0, y, kCaptureObject, 0, y, W, y + s + 1);
            break;
        case 3:
            for (int y = 0; y < H; ++y)
                if (y % s != 0) CaptureRow(ShakeX(s, N), y, W);
            break;
        case 4:
            for (int y = 0; y < H; y += N) BlitOpaque(ShakeX(s, N), y, kCaptureObject, 0, y, W, y + s + 1);
            break;
        case 5:
            // The capture slides vertically. With H = 600 and N = 10, s = 1 places it at -600,
            // fully off screen, and s = 10 at -60. Kind 6 mirrors this from below, and kinds 7 and
            // 8 do it sideways.
            BlitOpaque(0, -(N - s + 1) * (H / N), kCaptureObject, 0, 0, W, H);
            break;
        case 6:
            BlitOpaque(0, (N - s + 1) * (H / N), kCaptureObject, 0, 0, W, H);
            break;
        case 7:
            BlitOpaque(-(N - s + 1) * (W / N), 0, kCaptureObject, 0, 0, W, H);
            break;
        case 8:
            BlitOpaque((N - s + 1) * (W / N), 0, kCaptureObject, 0, 0, W, H);
            break;
        case 9:
            // The capture splits at mid-height, and the halves move apart by (H / 2) / N per
            // remaining step, top half up and bottom half down. Kind 10 splits the same way at
            // mid-width.
            BlitOpaque(0, (-(H / 2) / N) * (N - s + 1), kCaptureObject, 0, 0, W, H / 2);
            BlitOpaque(0, H / 2 + ((H / 2) / N) * (N - s + 1), kCaptureObject, 0, H / 2, W, H);
            break;
        case 10:
            BlitOpaque((-(W / 2) / N) * (N - s + 1), 0, kCaptureObject, 0, 0, W / 2, H);
            BlitOpaque(W / 2 + ((W / 2) / N) * (N - s + 1), 0, kCaptureObject, W / 2, 0, W, H);
            break;
        case 11:
            // Shows the capture's left (W / N) * s columns: with W = 800, N = 10 and s = 4, that
            // is 320. Kind 12 shows its columns from (W / N) * (N - s + 1) to the right edge.
            BlitOpaque(0, 0, kCaptureObject, 0, 0, (W / N) * s, H);
            break;
        case 12: {
            int e = (W / N) * (N - s + 1);
            BlitOpaque(e, 0, kCaptureObject, e, 0, W, H);
            break;
        }
        default:
            break;
    }
}

}  // namespace

int Blit(int x, int y, ObjectHandle object, int left, int top, int right, int bottom) {
    return ClippedBlit(x, y, object, left, top, right, bottom, true);
}

int BlitOpaque(int x, int y, ObjectHandle object, int left, int top, int right, int bottom) {
    return ClippedBlit(x, y, object, left, top, right, bottom, false);
}

// Example for 5-6-5 masks: green has 6 bits, so a green of 40 is halved to 20 before it is stored.
// add later shifts green's sum by shift5, one more than its shift, back into the 6-bit field.
void BuildBlendTables() {
    const ChannelFormat* ch[3] = {&g_PixelFormat.red, &g_PixelFormat.green, &g_PixelFormat.blue};
    for (unsigned v = 0; v < 65536; ++v) {
        for (int c = 0; c < 3; ++c) {
            // A channel with no mask reads as 0.
            unsigned part = ch[c]->mask ? (v & ch[c]->mask) >> ch[c]->shift : 0;
            if (ch[c]->reducedMask == 63) part >>= 1;
            g_blend.split[v][c] = static_cast<std::uint8_t>(part & 31);
        }
    }
    for (int c = 0; c < 3; ++c)
        for (int s = 0; s < 32; ++s)
            for (int d = 0; d < 32; ++d) {
                // Sums saturate at 31: a source of 20 plus a destination of 15 stores 31, not 35.
                int sum = s + d > 31 ? 31 : s + d;
                g_blend.add[c][s][d] = static_cast<std::uint16_t>(sum << ch[c]->shift5);
            }
    g_BlendTablesBuilt = 1;
}

void ClearBlendTables() { g_BlendTablesBuilt = 0; }

// Returns 0 when it cannot run: no tables, a wrong depth, a bad object or a failed lock. Returns 1
// when it ran, or when the clipped area is empty or leaves either surface.
int BlitTranslucent(int x, int y, ObjectHandle object, int left, int top, int right, int bottom) {
    Surface* back = g_BackBuffer;
    Surface* src = ObjectSurface(object);
    // The tables exist only for 16-bit surfaces.
    if (!back || !src || !g_BlendTablesBuilt || back->bitsPerPixel != 16 || src->bitsPerPixel != 16) return 0;
    const ClipRect& c = g_ClipRect;
    long long X = x, Y = y, l = left, t = top;
    long long w = static_cast<long long>(right) - left;
    long long h = static_cast<long long>(bottom) - top;
    // Clips right and bottom first, then left and top, moving the source corner by as much as the
    // destination moved.
    if (X + w > c.right) w = c.right - X;
    if (Y + h > c.bottom) h = c.bottom - Y;
    if (X < c.left) {
        w -= c.left - X;
        l += c.left - X;
        X = c.left;
    }
    if (Y < c.top) {
        h -= c.top - Y;
        t += c.top - Y;
        Y = c.top;
    }
    // A width or height of exactly 0 passes this test, and the loops below then draw nothing.
    if (w < 0 || h < 0) return 1;
    // Both rectangles must lie in their surfaces.
    if (l < 0 || t < 0 || l + w > src->width || t + h > src->height || X < 0 || Y < 0 || X + w > back->width ||
        Y + h > back->height)
        return 1;
    if (LockSurface(src) != kGfxOk) return 0;
    // A failed back-buffer lock unlocks the source before returning, so no surface stays locked.
    if (LockSurface(back) != kGfxOk) {
        UnlockSurface(src);
        return 0;
    }
    for (long long row = 0; row < h; ++row) {
        for (long long col = 0; col < w; ++col) {
            std::uint32_t sp = ReadPixel(src, static_cast<int>(l + col), static_cast<int>(t + row));
            // A source pixel of 0 is skipped, so black adds nothing and costs no read of the
            // destination.
            if (sp == 0) continue;
            int dx = static_cast<int>(X + col);
            int dy = static_cast<int>(Y + row);
            std::uint32_t dp = ReadPixel(back, dx, dy);
            const std::uint8_t* a = g_blend.split[sp & 0xFFFF];
            const std::uint8_t* b = g_blend.split[dp & 0xFFFF];
            WritePixel(back, dx, dy,
                       g_blend.add[0][a[0]][b[0]] | g_blend.add[1][a[1]][b[1]] | g_blend.add[2][a[2]][b[2]]);
        }
    }
    UnlockSurface(back);
    UnlockSurface(src);
    return 1;
}

void ClearBackBuffer() {
    if (!g_BackBuffer) return;
    FillRect(g_BackBuffer, GfxRect{0, 0, g_ScreenWidth, g_ScreenHeight}, 0);
}

void SetClipRect(int left, int top, int right, int bottom) { g_ClipRect = {left, top, right, bottom}; }

int CaptureScreen(ObjectHandle object, int left, int top, int right, int bottom) {
    Surface* dst = ObjectSurface(object);
    if (!g_BackBuffer || !dst) return kGfxInvalidObject;
    // Copies the given back-buffer rectangle, opaque, to the object's top-left corner.
    GfxResult r = FastCopy(dst, 0, 0, g_BackBuffer, GfxRect{left, top, right, bottom}, false);
    if (r == kGfxSurfaceLost) return RestoreLostSurfaces();
    return r;
}

void SetWaitVBlank(int flag) { g_WaitVBlank = flag; }

void PresentFrame() {
    if (!g_BackBuffer || !g_PrimarySurface) return;
    // While a transition runs, each present first draws the current step, then moves the step by
    // the direction.
    if (g_Transition.step != 0) {
        DrawTransitionStep(g_Transition);
        g_Transition.step += g_Transition.direction;
        // Example: a cover runs up to step 10. After step 10 is drawn the step becomes 11, both
        // fields reset to 0, and RunLoopPass hands over to the pending state. An uncover ends
        // after drawing step 1.
        if ((g_Transition.direction == -1 && g_Transition.step < 1) ||
            (g_Transition.direction == 1 && g_Transition.step > 10)) {
            g_Transition.step = 0;
            g_Transition.direction = 0;
        }
    }
    GfxRect target{g_ClientRect.left, g_ClientRect.top, g_ClientRect.right, g_ClientRect.bottom};
    GfxResult r = PresentSurface(g_PrimarySurface, target, g_BackBuffer,
                                 GfxRect{0, 0, g_ScreenWidth, g_ScreenHeight}, g_WaitVBlank != 0);
    if (r == kGfxSurfaceLost) RestoreLostSurfaces();
    // Counted even when the present failed, so RestoreLostSurfaces sees a new frame on the next
    // call.
    ++g_PresentCount;
}
