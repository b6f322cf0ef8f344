#include "engine/app.h"
#include "engine/blit.h"
#include "engine/display.h"
#include "engine/game_hooks.h"
#include "engine/profile.h"
#include "game/assets.h"
#include "game/ending.h"
#include "game/flow.h"
#include "game/play_state.h"

void StartUpGame() {
    if (elDraw::Screen(g_Profile.width, g_Profile.height, g_Profile.surfaceMode) == 0) {
        // Screen has shown its error box; without a display there is nothing to load into or
        // draw on, so the program ends there.
        RequestQuit();
        return;
    }
    SetClipRect(g_Profile.left, 0, g_Profile.left + 360, g_Profile.height);
    LoadAssetList();
    PrepareCredits();
    g_HighScore = 500;
    ResetPlayerAndScroll();
    ChangeGameState(1);
}
