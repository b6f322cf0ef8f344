// Stand-in until the ending lands.
#include "engine/blit.h"
#include "engine/game_hooks.h"

void RunEnding() {
    SetWaitVBlank(1);
    PresentFrame();
}
