#include "platform/system.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
bool g_initialised = false;
bool g_headless = false;
}  // namespace

bool HeadlessRequestedByEnvironment() {
    const char* v = std::getenv("SHOOTER_HEADLESS");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

bool InitSystem(bool headless) {
    if (g_initialised) return true;  // a test may have started it headless already
    g_headless = headless;
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // Ctrl+C in a terminal ends the process as usual; closing the window is handled as WM_CLOSE.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    g_initialised = true;
    return true;
}

bool IsHeadless() { return g_headless; }

}  // namespace platform
