// Stand-in start-up until the asset list lands: straight to the title.
#include "engine/app.h"
#include "engine/game_hooks.h"

void StartUpGame() {
    g_GameState = 1;
    g_PreviousState = 0;
}
