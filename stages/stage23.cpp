// Stand-in until the stage 2 and 3 routines land.
#include "engine/blit.h"
#include "engine/game_hooks.h"

void RunStage2() {
    SetWaitVBlank(1);
    PresentFrame();
}

void RunStage3() {
    SetWaitVBlank(1);
    PresentFrame();
}
