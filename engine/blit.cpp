#include "engine/blit.h"

TransitionState g_Transition = {};
int g_WaitVBlank = 0;

void SetWaitVBlank(int flag) { g_WaitVBlank = flag; }

void PresentFrame() {}
