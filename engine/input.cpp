/*
 * Keeps the engine's input state in globals. PollKey steps one key's edge state per poll from the
 * platform's key-down bit, the cursor clip calls record their effect in g_CursorClipped, and the
 * two joystick readouts come from the platform, with a failed read stored as 0, 0.
 */
#include "engine/input.h"

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/profile.h"
#include "platform/devices.h"
#include "platform/messages.h"
#include "platform/window.h"

KeyState g_KeyStates[11] = {};
int g_CurrentKey = 0;
int g_MouseX = 0;
int g_MouseY = 0;
int g_LeftButtonDown = 0;
int g_RightButtonDown = 0;
int g_SystemKeyMode = 0;
int g_ImeEnabled = 0;
int g_CursorClipped = 0;
int g_ClipCursorMode = 0;
JoystickReadout g_Joysticks[2] = {};

void PollKey(int vk, KeyState* state) {
    KeyState next;
    // Down: 0 becomes 1 and any other state becomes 3. Up: 1 or 3 becomes 2, and 0 or 2 becomes 0.
    // A tap held for one poll reads 1, then 2 on the next poll.
    if (platform::GetKeyState(vk) & 0x80)
        next = (*state != 0) ? 3 : 1;
    else
        next = (*state == 1 || *state == 3) ? 2 : 0;
    // Keys read as up while a screen transition runs.
    if (g_Transition.step != 0) next = 0;
    *state = next;
}

void ResetKeyInput() {
    g_CurrentKey = 0;
    platform::SetTextInput(false);
}

void SetSystemKeyMode(int mode) { g_SystemKeyMode = mode; }

void SetImeEnabled(int flag) {
    platform::SetTextInput(flag != 0);
    g_ImeEnabled = flag;
}

void ClipCursorToRect(int left, int top, int right, int bottom) {
    platform::ClipCursorTo(left, top, right, bottom);
    g_CursorClipped = 1;
}

void ReleaseCursorClip() {
    platform::ReleaseCursor();
    g_CursorClipped = 0;
}

int IsCursorClipped() { return g_CursorClipped; }

void ClipCursorToClient() {
    // Windowed, the clip is offset by the client origin: 360 x 600 at (100, 50) gives (100, 50,
    // 460, 650).
    if (g_Profile.fullscreen)
        ClipCursorToRect(0, 0, g_Profile.width, g_Profile.height);
    else
        ClipCursorToRect(g_ClientX, g_ClientY, g_ClientX + g_Profile.width, g_ClientY + g_Profile.height);
}

void InitJoysticks() {
    platform::RefreshJoysticks();
    PollJoysticks();
    // The poll's readouts are overwritten, so both read 0, 0 until the next poll.
    g_Joysticks[0] = {};
    g_Joysticks[1] = {};
}

void PollJoysticks() {
    for (int i = 0; i < 2; ++i) {
        int x = 0;
        int y = 0;
        if (!platform::ReadJoystick(i, &x, &y)) x = y = 0;
        g_Joysticks[i] = {x, y};
    }
}
