// Start-up of the platform layer. The shipped programs need a real display. Headless mode (SDL's
// dummy drivers, the recording message box, waits that return at once) is for the tests and the
// in-process tools: they ask for it by calling InitSystem(true) before the program starts; nothing
// in the environment switches it on.
#pragma once
#include <string>

namespace platform {

// Initialises SDL's event and video subsystems (once; a later call keeps what the first chose).
// Headless forces the dummy video driver. Otherwise only a driver that shows windows is accepted:
// false, with the reason in SystemStartError(), when there is no display to open.
bool InitSystem(bool headless);
// Ends what the platform layer started, the last thing before the program returns: the sound
// device's thread and the soundfont loader, then SDL, whose video driver takes the renderer's
// threads with it. No thread of the platform layer or its libraries runs afterwards, so the
// leak check at exit finds the process alone. InitSystem may start it again.
void ShutdownSystem();
bool IsHeadless();
// Why the last InitSystem failed, in plain words.
const std::string& SystemStartError();
// SDL's last error text (for a failure that has no text of its own).
std::string LastSystemError();

}  // namespace platform
