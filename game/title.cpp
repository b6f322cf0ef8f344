#include "game/title.h"

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/profile.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "platform/winapi.h"

namespace {

constexpr int kTitleTransitionSteps = 26;

// The modes the title starts with (its first frame, and the T key).
void SetTitleModes() {
    g_TranslucencyOn = 0;
    g_MouseControl = 0;
    g_KeyboardControl = 1;
    g_ExplosionStyle = 1;
    g_NoDeath = 0;
    g_PlayMode = 0;
}

void StartGame(int key) {
    g_PlayMode = 1;
    ResetForNewGame();
    g_LevelSetting = 1;
    g_AttackMode = 1;
    g_SecondPassMode = 0;
    if (key == 'O') g_NoDeath = 1;
    if (key == 'P') g_Lives = 999;
    // The back buffer still holds the title just presented: stage 1 uncovers from it.
    StartUncoverTransition(kTitleTransitionSteps);
    ChangeGameState(2);
    g_CurrentKey = 0;
}

}  // namespace

void RunTitle() {
    if (g_StateEntered) SetTitleModes();

    ClearBackBuffer();
    Blit(g_Profile.left, (g_Profile.height - 480) / 2, g_ImgTITLEC, 0, 0, 360, 480);
    SetWaitVBlank(1);
    PresentFrame();
    platform::SleepMs(5);

    // A key counts only while it is still held when a title frame runs.
    switch (g_CurrentKey) {
        case platform::VK_RETURN:
        case 'O':
        case 'P':
            StartGame(g_CurrentKey);
            break;
        case 'M':
            g_MouseControl = 1;
            g_KeyboardControl = 0;
            g_CurrentKey = 0;
            break;
        case 'K':
            g_MouseControl = 0;
            g_KeyboardControl = 1;
            g_CurrentKey = 0;
            break;
        default:
            break;
    }
}

// Every key-down, auto-repeats included, in every state.
void HandleKeyDown(int key) {
    g_CurrentKey = key;
    switch (key) {
        case platform::VK_ESCAPE:
            StopMidi();
            elSystem::SetWait(1, 1000);
            RequestQuit();
            break;
        case 'S':
            // The prompt's pause can only be left with Y.
            if (g_ContinuePrompt == 0) g_Paused = g_Paused == 0 ? 1 : 0;
            break;
        case 'T':
            StopMidi();
            ResetForNewGame();
            SetTitleModes();
            ChangeGameState(1);
            break;
        default:
            break;
    }
}

void ShowContinuePrompt() {
    if (g_Lives > 0 || g_ContinuePrompt == 1) return;
    // Drawn on this frame only: the paused stage presents nothing more, so it stays on screen.
    Blit(g_Profile.left + 80, 190, g_ImgCONTINU1, 0, 0, 200, 100);
    g_ContinuePrompt = 1;
    g_Paused = 1;
    g_PlayerAlive = 0;
    g_PlayerVelocity = {0.0f, 0.0f};
    for (int i = 0; i < 39; ++i) {
        g_TwinShots[i].x = -500;
        g_TwinShots[i].y = 500;
        g_TwinShots[i].active = 0;
    }
}

void TryContinue() {
    // No reset: the stage goes on where it stopped. The Y stays in g_CurrentKey.
    if (g_ContinuePrompt == 1 && g_CurrentKey == 'Y') {
        g_Paused = 0;
        g_ContinuePrompt = 0;
        g_PowerLevel = 5;
        g_Lives = 111;
        g_Score = 0;
        g_RespawnProtection = 1;
        g_PlayerAlive = 1;
    }
}
