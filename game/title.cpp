// Stand-in title until the title screen lands: a black frame; Esc quits.
#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/timing.h"
#include "platform/winapi.h"

void RunTitle() {
    SetWaitVBlank(1);
    PresentFrame();
}

void HandleKeyDown(int key) {
    g_CurrentKey = key;
    if (key == platform::VK_ESCAPE) {
        StopMidi();
        elSystem::SetWait(1, 1000);
        RequestQuit();
    }
}
