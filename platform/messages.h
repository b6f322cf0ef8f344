// The message queue the window procedure is fed from. SDL events are translated into window
// messages as they are taken; the state of a polled key follows the key messages as they leave
// the queue, so a frame sees exactly the key-downs and key-ups handled before it.
#pragma once
#include <cstdint>

#include "platform/winapi.h"

namespace platform {

struct Message {
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
};

using WindowProc = LRESULT (*)(unsigned message, WPARAM wParam, LPARAM lParam);

// The one window procedure (registered with the window class).
void SetWindowProc(WindowProc proc);
// Appends a message to the queue. A mouse move replaces a mouse move at the tail; a full queue
// drops its oldest mouse move to make room, and loses the new message only when it holds none.
void PostMsg(unsigned message, WPARAM wParam, LPARAM lParam);
// From now on SIGTERM posts WM_CLOSE, so the program ends as its close button ends it.
void CloseOnTerminateSignal();
void PostQuitMsg(int exitCode);
// Calls the window procedure at once (as a sent message does).
LRESULT SendMsg(unsigned message, WPARAM wParam, LPARAM lParam);
// Pumps SDL events into the queue, then takes the oldest message. False when none is waiting.
bool PeekMsg(Message* out);
// Blocks until an event arrives (at most a short while; never in headless mode).
void WaitMsg();
// A loop pass with no frame due: waits for the next event, or until shortly before the frame due
// in `usUntilDue` microseconds, whichever comes first. Returns at once in headless mode and on the
// virtual clock (a test moves the time itself).
void IdleWait(std::int64_t usUntilDue);
// For tests: idle waits asked for so far, and the milliseconds the last one waits (or would wait).
int IdleWaitCount();
unsigned LastIdleWaitMs();
// Hands a taken message to the window procedure; returns its result.
LRESULT DispatchMsg(const Message& msg);
void ClearMessages();
int PendingMessageCount();

// Key state as the key messages taken so far left it: 0x80 bit set while down.
short GetKeyState(int vk);
void ResetKeyStates();

// The virtual-key code of an SDL key code, 0 when the game has no use for it.
int VirtualKeyFromSdl(int sdlKeycode);

}  // namespace platform
