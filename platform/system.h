// Start-up of the platform layer. Headless mode (tests, CI) uses SDL's dummy drivers, the
// recording message box and never blocks waiting for input.
#pragma once

namespace platform {

// Initialises SDL's event and video subsystems (once). In headless mode the dummy video driver is
// forced. Returns false when SDL cannot start at all.
bool InitSystem(bool headless);
bool IsHeadless();
// Headless is also chosen by the environment variable SHOOTER_HEADLESS=1.
bool HeadlessRequestedByEnvironment();

}  // namespace platform
