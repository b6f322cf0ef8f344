// Joysticks, text input (the IME) and the screen saver.
#pragma once

namespace platform {

// Position of joystick `index`; false when there is no such joystick.
bool ReadJoystick(int index, int* x, int* y);
// Re-reads the attached joysticks.
void RefreshJoysticks();
void SetTextInput(bool on);
void DisableScreenSaver();

}  // namespace platform
