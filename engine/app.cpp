/*
 * Runs the program: WinMain calls StartProgram, repeats RunLoopPass until it reads WM_QUIT, then
 * shuts the platform down. MainWindowProc turns window messages into the globals the game reads,
 * such as mouse, buttons, current key, activity and client position, and starts the shutdown on a
 * close. Each RunLoopPass does one thing: it dispatches a pending message, blocks while the app is
 * inactive, presents a cover transition and hands over to g_PendingState, or runs the routine of
 * g_GameState when a frame is due. RequestQuit and WM_CLOSE share g_CloseState and g_QuitDone, so
 * resources are released once and the window closed once, whichever side starts it.
 */
#include "engine/app.h"

#include <ctime>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/timing.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/instance.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/present.h"
#include "platform/system.h"
#include "platform/window.h"

using namespace platform;

int g_MainWindow = 0;
int g_AppActive = 0;
int g_Fullscreen = 0;
int g_WindowFlags = 0;
// g_GameState selects the routine run each frame. g_PreviousState is its value at the end of the
// last pass. g_StateEntered is 1 from the pass on which the state changed until a frame of the new
// state has run.
int g_GameState = 0;
int g_PreviousState = 0;
int g_StateEntered = 0;
int g_PendingState = 0;
// 0 before any close, 1 while a close that came from the window runs RequestQuit, and 2 once
// RequestQuit has run.
int g_CloseState = 0;
int g_QuitDone = 0;
int g_InstanceMutex = 0;
// Starts at 1 to match a shown cursor. SetCursorShown calls the platform only when the value
// changes, so each switch moves the platform's show count once.
int g_CursorShown = 1;
int g_ClientX = 0;
int g_ClientY = 0;
ClientRect g_ClientRect = {};

const char* const kWindowTitle = "ZODOZAVADER SF SHOOTING GAME";

namespace {

// States that run no routine still wake for messages a frame's time apart.
constexpr std::int64_t kIdleStateWaitUs = 16667;

// Must list the same states RunStateRoutine runs; a pending state outside this list is never
// handed over after a cover.
bool IsRunnableState(int state) {
    return state == 1 || state == 2 || state == 3 || state == 4 || state == 6;
}

// A 16-bit word of a message parameter as a signed coordinate.
int SignedWord(unsigned word) { return word >= 0x8000 ? static_cast<int>(word) - 0x10000 : static_cast<int>(word); }

void SetCursorShown(int shown) {
    if (g_CursorShown == shown) return;
    ShowCursorCount(shown != 0);
    g_CursorShown = shown;
}

// Windowed profiles hide the cursor while it is over the client area.
void TrackCursorOverClient() {
    int x = 0;
    int y = 0;
    GetCursorScreenPos(&x, &y);
    // Half-open test against the profile's size: an x equal to g_ClientX + width is already
    // outside.
    bool inside = x >= g_ClientX && x < g_ClientX + g_Profile.width && y >= g_ClientY &&
                  y < g_ClientY + g_Profile.height;
    SetCursorShown(inside ? 0 : 1);
}

}  // namespace

// Runs first in StartProgram, after g_Profile has been set, because the fullscreen and window
// flags are copied from it. g_QuitDone and g_InstanceMutex are not touched here.
void ResetFrameGlobals() {
    g_MainWindow = 0;
    g_MouseX = 0;
    g_MouseY = 0;
    g_LeftButtonDown = 0;
    g_RightButtonDown = 0;
    g_CurrentKey = 0;
    g_FrameSeconds = 0.0f;
    g_AppActive = 0;
    g_GameState = 0;
    g_PendingState = 0;
    g_PreviousState = 0;
    g_StateEntered = 0;
    g_CloseState = 0;
    g_CursorShown = 1;
    g_Fullscreen = g_Profile.fullscreen;
    g_WindowFlags = g_Profile.windowFlags;
}

int AcquireSingleInstance(const std::string& title) {
    // The lock is named after the window title, so only programs sharing a title exclude each
    // other.
    std::string name = title + ":ElMutex";
    if (!AcquireInstanceLock(name)) return 0;  // the running instance was asked to come to the front
    g_InstanceMutex = 1;
    return 1;
}

void SetAppActive(int flag) { g_AppActive = flag; }

void ErrorBeep() { Beep(); }

// Returns 0 so callers can hand it back as their own failure, as elDraw::Screen does through
// ScreenFails.
int ShowEngineError(const std::string& where, const std::string& what) {
    std::string text = where + " : " + what;
    if (DisplayDeviceExists()) FlipToGDISurface();
    ErrorBeep();
    ShowMessageBox(text, "エラー発生", MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
    return 0;
}

int RequestQuit() {
    // Repeated calls return at once, so every resource below is released only once.
    if (g_QuitDone) return 1;
    g_QuitDone = 1;
    ReleaseCursorClip();
    FreeFontBuffer();
    ReleaseSounds();
    ReleaseDisplay();
    if (g_InstanceMutex) {
        ReleaseInstanceLock();
        g_InstanceMutex = 0;
    }
    // Posts WM_CLOSE only when the game, not the window, began the quit; a close from the window
    // has already set the state to 1.
    if (g_CloseState == 0) PostMsg(WM_CLOSE, 0, 0);
    g_CloseState = 2;
    return 1;
}

LRESULT DefWindowProc(unsigned, WPARAM, LPARAM) { return 0; }

LRESULT MainWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOVE: {
            // lParam carries the client position as two signed 16-bit words. The stored rectangle
            // is that corner plus the profile's size, and PresentFrame presents into it.
            auto lp = static_cast<std::uint32_t>(lParam);
            g_ClientX = SignedWord(lp & 0xFFFF);
            g_ClientY = SignedWord((lp >> 16) & 0xFFFF);
            g_ClientRect = {g_ClientX, g_ClientY, g_ClientX + g_Profile.width, g_ClientY + g_Profile.height};
            if (g_ClipCursorMode) ClipCursorToClient();
            return DefWindowProc(message, wParam, lParam);
        }
        case WM_CLOSE:
            // A first close marks itself 1 before calling RequestQuit, so that no second WM_CLOSE
            // is posted. At 1 the call is repeated, and RequestQuit returns at once if it has
            // already run. At 2 the window is only destroyed.
            if (g_CloseState == 0) {
                g_CloseState = 1;
                RequestQuit();
            } else if (g_CloseState == 1) {
                RequestQuit();
            }
            DestroyMainWindow();
            g_MainWindow = 0;
            return 0;
        case WM_DESTROY:
            PostQuitMsg(0);
            return 0;
        case WM_PAINT:
            // An exposed window shows the last presented frame again (a paused stage presents nothing).
            RepresentLastFrame();
            return 0;
        case WM_ACTIVATEAPP:
            if (wParam != 0) {
                SetAppActive(1);
                ResetFrameClock();
                if (g_ClipCursorMode) ClipCursorToClient();
            } else {
                SetAppActive(0);
                // Losing focus gives the cursor back and releases the clip, so the cursor is free
                // outside the game.
                if (!g_CursorShown) SetCursorShown(1);
                if (g_ClipCursorMode) ReleaseCursorClip();
            }
            return 0;
        case WM_SETCURSOR:
            // In fullscreen the cursor image is hidden, and returning 1 tells the system the
            // cursor was handled.
            if (g_Fullscreen) {
                HideCursorImage();
                return 1;
            }
            return DefWindowProc(message, wParam, lParam);
        case WM_KEYDOWN:
            HandleKeyDown(static_cast<int>(wParam));
            return DefWindowProc(message, wParam, lParam);
        case WM_SYSKEYDOWN:
            // g_SystemKeyMode 0 swallows every system key, and 2 swallows only the Alt key itself.
            // Any other value passes system keys on like ordinary keys.
            if (g_SystemKeyMode == 0) return 0;
            if (g_SystemKeyMode == 2 && wParam == static_cast<WPARAM>(VK_MENU)) return 0;
            HandleKeyDown(static_cast<int>(wParam));
            return DefWindowProc(message, wParam, lParam);
        case WM_KEYUP:
            // Only releasing the key held as current clears it; releasing an earlier key leaves a
            // newer one in place.
            if (static_cast<int>(wParam) == g_CurrentKey) g_CurrentKey = 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before comparing. Refusing the
            // screen-saver command keeps it from starting.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_MOUSEMOVE:
            g_MouseX = static_cast<int>(lParam & 0xFFFF);
            g_MouseY = static_cast<int>((lParam >> 16) & 0xFFFF);
            return DefWindowProc(message, wParam, lParam);
        case WM_LBUTTONDOWN:
            g_LeftButtonDown = 1;
            return DefWindowProc(message, wParam, lParam);
        case WM_LBUTTONUP:
            g_LeftButtonDown = 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_RBUTTONDOWN:
            g_RightButtonDown = 1;
            return DefWindowProc(message, wParam, lParam);
        case WM_RBUTTONUP:
            g_RightButtonDown = 0;
            return DefWindowProc(message, wParam, lParam);
        case WM_RBUTTONDBLCLK:
            // With clip mode on, a right double-click toggles the cursor clip.
            if (g_ClipCursorMode) {
                if (IsCursorClipped())
                    ReleaseCursorClip();
                else
                    ClipCursorToClient();
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            return 0;
        case MM_MCINOTIFY:
            // Only a successful notify while MIDI plays counts, and OnMusicNotify is called only
            // when the mode reply begins with st.
            if (wParam == MCI_NOTIFY_SUCCESSFUL && g_MidiPlaying) {
                std::string reply;
                SendMciString("status midi mode", &reply, 32);
                if (reply.compare(0, 2, "st") == 0) OnMusicNotify();
            }
            return DefWindowProc(message, wParam, lParam);
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

bool RunStateRoutine(int state) {
    switch (state) {
        case 1: RunTitle(); return true;
        case 2: RunStage1(); return true;
        case 3: RunStage2(); return true;
        case 4: RunEnding(); return true;
        case 6: RunStage3(); return true;
        default: return false;
    }
}

// Each pass does the first of these that applies and reports it: dispatch one message, wait while
// inactive, or advance the game.
LoopPass RunLoopPass() {
    Message msg;
    if (PeekMsg(&msg)) {
        if (msg.message == WM_QUIT) return kPassQuit;
        DispatchMsg(msg);
        return kPassMessage;
    }
    // The bit of value 2 in g_WindowFlags keeps the game running while another application has
    // focus. Without it the pass blocks until a message comes.
    if (g_AppActive == 0 && (g_WindowFlags & 2) == 0) {
        WaitMsg();
        return kPassWaited;
    }
    // Marks the first nonzero state as entered before its routine runs, so its first frame sees
    // g_StateEntered 1. The change test below runs only after the routine.
    if (g_PreviousState == 0 && g_GameState != 0) {
        g_StateEntered = 1;
        g_PreviousState = g_GameState;
    }
    bool ran = false;
    // Once shut down there is no display left to draw into.
    if (!g_QuitDone) {
        if (g_Transition.direction == 1) {
            // A cover transition presents on every pass, then hands over to the pending state.
            PresentFrame();
            // PresentFrame clears the direction once the cover's last step is drawn. On that pass
            // the pending state becomes current, if it is one that runs.
            if (g_Transition.direction == 0 && IsRunnableState(g_PendingState)) {
                g_GameState = g_PendingState;
            }
        } else if (IsRunnableState(g_GameState) && IsFrameDue()) {
            ran = RunStateRoutine(g_GameState);
        }
    }
    // The first frame has shown: the music's synthesiser loads from now on.
    if (ran) StartMusicLoad();
    // Example: a frame of state 1 switches to state 2. This pass ends with entered at 1, the next
    // pass runs state 2's routine with entered still 1, and then, with the state unchanged, clears
    // it.
    if (g_GameState != g_PreviousState)
        g_StateEntered = 1;
    else if (ran)
        g_StateEntered = 0;
    g_PreviousState = g_GameState;
    if (!g_Fullscreen) TrackCursorOverClient();
    if (ran) return kPassFrame;
    // No frame was due: rather than spin, sleep until an event comes or the frame is nearly due.
    // A cover transition presents on every pass and does not wait.
    if (g_Transition.direction != 1)
        IdleWait(IsRunnableState(g_GameState) ? MicrosecondsUntilFrameDue() : kIdleStateWaitUs);
    return kPassIdle;
}

namespace {

// The window cannot be made: say why, and leave the single-instance lock to the next start.
int FailStart(const std::string& why) {
    if (g_InstanceMutex) {
        ReleaseInstanceLock();
        g_InstanceMutex = 0;
    }
    ReportStartFailure(why);
    return kStartFailed;
}

}  // namespace

int StartProgram(int showCommand) {
    ResetFrameGlobals();
    // A second instance returns 0 here without FailStart: it holds no lock and reports nothing.
    if (!AcquireSingleInstance(kWindowTitle)) return 0;
    // Headless only when the tests started the platform so before; a shipped program needs a display.
    if (!InitSystem(false)) return FailStart(SystemStartError());
    SetWindowProc(MainWindowProc);
    WindowDesc desc{kWindowTitle, g_Profile.width, g_Profile.height, g_Profile.fullscreen != 0, false};
    if (!CreateMainWindow(desc)) return FailStart("cannot open the game window (" + LastSystemError() + ")");
    g_MainWindow = 1;
    // The bit of value 4 in g_WindowFlags, or a show command of 0, leaves the window hidden.
    ShowMainWindow(!(g_WindowFlags & 4) && showCommand != 0);
    // Seeded from wall-clock time, so each run gets a different random sequence.
    SeedRand(static_cast<unsigned>(WallTime()));
    SetImeEnabled(0);
    DisableScreenSaver();
    StartUpGame();
    // The frame clock is reset after StartUpGame, so the first frame is timed from the end of
    // start-up.
    ResetFrameClock();
    return 1;
}

// Only showCommand is used. ShutdownSystem runs on every path, including a refused second
// instance.
int WinMain(void*, void*, const char*, int showCommand) {
    int started = StartProgram(showCommand);
    if (started == 1) {
        while (RunLoopPass() != kPassQuit) {
        }
    }
    ShutdownSystem();
    // A window that cannot be made is a failure, not the quiet 0 of a second instance.
    return started == kStartFailed ? 1 : 0;
}
