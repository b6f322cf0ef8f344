// Stand-in until the stage 1 routine lands.
#include "engine/blit.h"
#include "engine/game_hooks.h"

void RunStage1() {
    SetWaitVBlank(1);
    PresentFrame();
}
