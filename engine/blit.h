// Blits, screen transitions and present. (Stand-in: the frame only steps no transition yet.)
#pragma once

struct TransitionState {
    int kind;
    int step;
    int direction;
    int steps;
};

extern TransitionState g_Transition;
extern int g_WaitVBlank;

void SetWaitVBlank(int flag);
void PresentFrame();
