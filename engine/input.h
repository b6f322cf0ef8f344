// Keyboard edge states, mouse position and buttons, system-key mode, IME, cursor clip, joysticks.
#pragma once

using KeyState = int;  // 0 up, 1 pressed this poll, 3 held, 2 released this poll

extern KeyState g_KeyStates[11];  // Left, Right, Up, Down, C, Shift, V, Ctrl, B, N, M
extern int g_CurrentKey;
extern int g_MouseX;
extern int g_MouseY;
extern int g_LeftButtonDown;
extern int g_RightButtonDown;
extern int g_SystemKeyMode;
extern int g_ImeEnabled;
extern int g_CursorClipped;
extern int g_ClipCursorMode;

struct JoystickReadout {
    int x;
    int y;
};
extern JoystickReadout g_Joysticks[2];

void PollKey(int vk, KeyState* state);
void ResetKeyInput();
void SetSystemKeyMode(int mode);
void SetImeEnabled(int flag);
void ClipCursorToRect(int left, int top, int right, int bottom);
void ReleaseCursorClip();
int IsCursorClipped();
void ClipCursorToClient();
void InitJoysticks();
void PollJoysticks();
