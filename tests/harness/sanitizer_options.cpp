// Settings every test program starts with, whatever runs it (ctest, or the program by hand):
// SDL's dummy drivers, and the leak checker quiet about what system libraries keep until exit.
// (The game itself goes headless only through harness::SetUpHeadless.)
#include <cstdlib>

extern "C" const char* __lsan_default_options() {
    return "suppressions=" SHOOTER_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};
const HeadlessEnvironment g_headlessEnvironment;

}  // namespace
