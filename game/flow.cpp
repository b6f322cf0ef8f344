/*
 * Moves the game between states, starts the uncover transition counting its step down from
 * `steps`, and runs the new-game resets in order: player and scroll, then stage, then pools.
 */
#include "game/flow.h"

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/profile.h"
#include "game/play_state.h"
#include "stages/pools.h"

void ChangeGameState(int state) {
    g_GameState = state;
    g_PreviousState = 0;
}

void StartUncoverTransition(int steps) {
    g_Transition.kind = 3;
    g_Transition.steps = steps;
    // Captures the whole screen, from 0,0 to the profile's width and height.
    CaptureScreen(1, 0, 0, g_Profile.width, g_Profile.height);
    g_Transition.step = steps;
    g_Transition.direction = -1;
}

void ResetForNewGame() {
    ResetPlayerAndScroll();
    ResetStage();
    ResetObjectPools();
}
