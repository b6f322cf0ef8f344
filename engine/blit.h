// Blits onto the back buffer (clipped, colour-keyed or opaque, additive), the colour fill, the
// screen capture, screen transitions and the present at the end of every frame.
#pragma once
#include <cstdint>

#include "engine/objects.h"

struct ClipRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

struct TransitionState {
    int kind;       // 0 to 12
    int step;       // not 0 while a transition runs
    int direction;  // -1 uncover, +1 cover, 0 idle
    int steps;      // N
};

extern ClipRect g_ClipRect;
extern TransitionState g_Transition;
extern int g_WaitVBlank;
// Additive blend tables of BlitTranslucent (16-bit displays only).
extern int g_BlendTablesBuilt;

// A blit's destination and source rectangle once clipped to g_ClipRect, in wide arithmetic so that
// a wild position cannot overflow on its way to being refused.
struct ClippedBlitArea {
    long long x, y, left, top, right, bottom;
    // Nothing of the source is left: the blit returns at once, touching nothing.
    bool Empty() const { return right < left || bottom < top; }
};
inline ClippedBlitArea ClipBlitArea(int x, int y, int left, int top, int right, int bottom) {
    const ClipRect& c = g_ClipRect;
    ClippedBlitArea a{x, y, left, top, right, bottom};
    if (a.x + (a.right - a.left) > c.right) a.right = a.left + (c.right - a.x);
    if (a.y + (a.bottom - a.top) > c.bottom) a.bottom = a.top + (c.bottom - a.y);
    if (a.x < c.left) {
        a.left += c.left - a.x;
        a.x = c.left;
    }
    if (a.y < c.top) {
        a.top += c.top - a.y;
        a.y = c.top;
    }
    return a;
}

int Blit(int x, int y, ObjectHandle object, int left, int top, int right, int bottom);
int BlitOpaque(int x, int y, ObjectHandle object, int left, int top, int right, int bottom);
// Blit, without the call when the clip leaves nothing of the source (the blit would return at
// once): for pools that blit thousands of records a frame, most of them off the playfield.
inline void BlitUnlessClippedAway(int x, int y, ObjectHandle object, int left, int top, int right, int bottom) {
    if (!ClipBlitArea(x, y, left, top, right, bottom).Empty()) Blit(x, y, object, left, top, right, bottom);
}
int BlitTranslucent(int x, int y, ObjectHandle object, int left, int top, int right, int bottom);
void ClearBackBuffer();
void SetClipRect(int left, int top, int right, int bottom);
int CaptureScreen(ObjectHandle object, int left, int top, int right, int bottom);
void SetWaitVBlank(int flag);
void PresentFrame();
// Built by elDraw::Screen on a 16-bit display, from g_PixelFormat.
void BuildBlendTables();
void ClearBlendTables();
// Frames presented so far (a lost surface is restored at most once per frame).
extern std::uint32_t g_PresentCount;
