// Application frame: entry point, the window and its procedure, the message loop with the
// game-state dispatch and first-frame flag, the orderly shutdown and the engine's error box.
#pragma once
#include <string>

#include "platform/winapi.h"

extern int g_MainWindow;     // 1 while the window exists (the platform owns the real handle)
extern int g_AppActive;
extern int g_Fullscreen;
extern int g_WindowFlags;
extern int g_GameState;
extern int g_PreviousState;
extern int g_StateEntered;
extern int g_PendingState;
extern int g_CloseState;
extern int g_QuitDone;
extern int g_InstanceMutex;
extern int g_CursorShown;
extern int g_ClientX;
extern int g_ClientY;
struct ClientRect {
    int left, top, right, bottom;
};
extern ClientRect g_ClientRect;

extern const char* const kWindowTitle;  // "ZODOZAVADER SF SHOOTING GAME"

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showCommand);
int AcquireSingleInstance(const std::string& title);
void ResetFrameGlobals();
platform::LRESULT MainWindowProc(unsigned message, platform::WPARAM wParam, platform::LPARAM lParam);
void SetAppActive(int flag);
int RequestQuit();
int ShowEngineError(const std::string& where, const std::string& what);
void ErrorBeep();

// The program's start-up up to (not including) the message loop: everything WinMain does before
// it loops. Returns 1 when started, 0 when another instance runs (WinMain returns 0 at once), and
// kStartFailed when the window cannot be made (reported; WinMain returns 1).
constexpr int kStartFailed = -1;
int StartProgram(int showCommand);
// One pass of the message loop. The headless tests step the game with it.
enum LoopPass { kPassQuit = 0, kPassMessage, kPassWaited, kPassIdle, kPassFrame };
LoopPass RunLoopPass();
// The state routine for a game state; false for states that run nothing (0, 5, unknown).
bool RunStateRoutine(int state);
