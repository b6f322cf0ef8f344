// Stand-in until the ending lands.
#include "game/ending.h"

#include "engine/blit.h"
#include "engine/game_hooks.h"

EndingStreak g_EndingStreaks[kEndingStreakCount] = {};

void RunEnding() {
    SetWaitVBlank(1);
    PresentFrame();
}
