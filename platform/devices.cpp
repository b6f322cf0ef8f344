/*
 * Keeps at most two SDL joysticks open in fixed slots, which RefreshJoysticks fills after starting
 * SDL's joystick subsystem once. ReadJoystick reads axes 0 and 1 of a slot; the other calls pass
 * straight to SDL.
 */
#include "platform/devices.h"

#include <SDL.h>

namespace platform {
namespace {
SDL_Joystick* g_joysticks[2] = {nullptr, nullptr};
bool g_joystickInit = false;
}  // namespace

void RefreshJoysticks() {
    if (!g_joystickInit) {
        // On failure the flag stays false, so the next call tries again.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
        g_joystickInit = true;
    }
    // All slots are closed first, so no handle outlives a device that went away.
    for (auto& j : g_joysticks) {
        if (j) SDL_JoystickClose(j);
        j = nullptr;
    }
    int n = SDL_NumJoysticks();
    for (int i = 0; i < 2 && i < n; ++i) g_joysticks[i] = SDL_JoystickOpen(i);
}

bool ReadJoystick(int index, int* x, int* y) {
    *x = 0;
    *y = 0;
    if (index < 0 || index > 1 || !g_joysticks[index]) return false;
    SDL_JoystickUpdate();
    // The game's read-out uses the 0..65535 range of the original joystick service.
    *x = SDL_JoystickGetAxis(g_joysticks[index], 0) + 32768;
    *y = SDL_JoystickGetAxis(g_joysticks[index], 1) + 32768;
    return true;
}

void SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void DisableScreenSaver() { SDL_DisableScreenSaver(); }

}  // namespace platform
