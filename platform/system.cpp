#include "platform/system.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/present.h"

namespace platform {
namespace {
bool g_initialised = false;
bool g_headless = false;
std::string g_startError;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// SDL falls back to these when no display can be opened; they show nothing.
bool ShowsWindows(const char* driver) {
    if (!driver) return false;
    for (const char* none : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(driver, none) == 0) return false;
    }
    return true;
}

std::string NoDisplayText(const std::string& detail) {
    std::string text = "cannot open the game window: ";
    std::string requested = Env("SDL_VIDEODRIVER");
    std::string display = Env("DISPLAY");
    std::string wayland = Env("WAYLAND_DISPLAY");
    if (!requested.empty())
        text += "the video driver \"" + requested + "\" chosen by SDL_VIDEODRIVER " +
                (ShowsWindows(requested.c_str()) ? "cannot be used" : "shows no window");
    else if (display.empty() && wayland.empty())
        text += "no display is set (DISPLAY is empty)";
    else
        text += "the display \"" + (display.empty() ? wayland : display) + "\" cannot be opened";
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

// Every library loaded so far stays mapped until the process ends. Shutting SDL down makes the
// video driver unload the renderer's library, and its allocations that the display libraries still
// point to would then be reported by the leak check at exit, with frames it can no longer name.
void KeepLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* list) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(list)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace

bool InitSystem(bool headless) {
    if (g_initialised) return true;  // a test may have started it headless already
    g_headless = headless;
    g_startError.clear();
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // Ctrl+C in a terminal ends the process as usual; closing the window is handled as WM_CLOSE.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        g_startError = headless ? std::string(SDL_GetError()) : NoDisplayText(SDL_GetError());
        return false;
    }
    if (!headless && !ShowsWindows(SDL_GetCurrentVideoDriver())) {
        // A game nobody can see would still play its music and hold the single-instance lock.
        g_startError = NoDisplayText("");
        SDL_Quit();
        return false;
    }
    // A logout's or kill's request to end closes the game as its close button does.
    CloseOnTerminateSignal();
    g_initialised = true;
    return true;
}

void ShutdownSystem() {
    CloseAudio();
    ShutdownPresenter();
    if (!g_initialised) return;
    KeepLibrariesLoaded();
    SDL_Quit();
    g_initialised = false;
}

bool IsHeadless() { return g_headless; }

const std::string& SystemStartError() { return g_startError; }

std::string LastSystemError() { return SDL_GetError(); }

}  // namespace platform
