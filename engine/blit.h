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

int Blit(int x, int y, ObjectHandle object, int left, int top, int right, int bottom);
int BlitOpaque(int x, int y, ObjectHandle object, int left, int top, int right, int bottom);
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
