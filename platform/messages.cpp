#include "platform/messages.h"

#include <SDL.h>
#include <signal.h>

#include <cstdint>

#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/mci.h"
#include "platform/system.h"
#include "platform/window.h"

namespace platform {
namespace {

// The queue is a fixed ring, so posting never allocates; like the system's own queue it has a
// limit. Mouse moves make way for everything else (see PostMsg); a message posted to a queue full
// of other messages is lost.
constexpr int kQueueCapacity = 10000;
Message g_queue[kQueueCapacity];
int g_queueHead = 0;
int g_queueCount = 0;
WindowProc g_proc = nullptr;
unsigned char g_keyDown[256] = {};

Message& QueueAt(int i) { return g_queue[(g_queueHead + i) % kQueueCapacity]; }

// Takes the oldest mouse move out of the queue; false when none waits. The messages before it
// move up one place, so the order of the rest is kept.
bool DropOldestMouseMove() {
    for (int i = 0; i < g_queueCount; ++i) {
        if (QueueAt(i).message != WM_MOUSEMOVE) continue;
        for (int j = i; j > 0; --j) QueueAt(j) = QueueAt(j - 1);
        g_queueHead = (g_queueHead + 1) % kQueueCapacity;
        --g_queueCount;
        return true;
    }
    return false;
}

bool IsSystemKeyDown(int vk, Uint16 mod) { return (mod & KMOD_ALT) != 0 || vk == VK_MENU || vk == VK_F10; }

void TranslateEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKeyFromSdl(e.key.keysym.sym);
            if (vk == 0) return;
            bool down = e.type == SDL_KEYDOWN;
            bool sys = IsSystemKeyDown(vk, e.key.keysym.mod);
            // lParam: repeat count 1; bit 30 set for an auto-repeat, bit 31 for a release.
            LPARAM lp = 1;
            if (down && e.key.repeat) lp |= LPARAM(1) << 30;
            if (!down) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
            unsigned msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            PostMsg(msg, static_cast<WPARAM>(vk), lp);
            return;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MOVED:
                    PostMsg(WM_MOVE, 0, MakeLParam(e.window.data1, e.window.data2));
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    PostMsg(WM_ACTIVATEAPP, 1, 0);
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    PostMsg(WM_ACTIVATEAPP, 0, 0);
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    PostMsg(WM_CLOSE, 0, 0);
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    PostMsg(WM_PAINT, 0, 0);
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    RefreshCursorClip();
                    return;
                case SDL_WINDOWEVENT_ENTER:
                    PostMsg(WM_SETCURSOR, 0, 0);
                    return;
                default:
                    return;
            }
        case SDL_MOUSEMOTION:
            PostMsg(WM_MOUSEMOVE, 0, MakeLParam(e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool left = e.button.button == SDL_BUTTON_LEFT;
            bool right = e.button.button == SDL_BUTTON_RIGHT;
            if (!left && !right) return;
            LPARAM lp = MakeLParam(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONUP) {
                PostMsg(left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, lp);
                return;
            }
            // The second press of a double-click arrives as the double-click message.
            bool dbl = e.button.clicks >= 2 && e.button.clicks % 2 == 0;
            unsigned msg = left ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
                                : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
            PostMsg(msg, 0, lp);
            return;
        }
        default:
            return;
    }
}

// A raise request from a later start can wait a moment; asking the socket on every loop pass
// would cost a system call each time.
constexpr std::uint32_t kInstancePollMs = 200;
std::uint32_t g_lastInstancePollMs = 0;

void PollInstanceRequestsNowAndThen() {
    std::uint32_t now = TimeGetTime();
    if (now - g_lastInstancePollMs < kInstancePollMs) return;
    g_lastInstancePollMs = now;
    PollInstanceRequests();
}

// An idle wait ends this long before the frame is due (the event wait may oversleep a little);
// the loop polls for the rest, so a frame starts within one pass of its due time.
constexpr std::int64_t kWakeEarlyUs = 1500;
int g_idleWaits = 0;
unsigned g_lastIdleWaitMs = 0;

// Set by SIGTERM (a logout's or kill's request to end); the pump turns it into a close request.
volatile sig_atomic_t g_terminateRequested = 0;

void OnTerminateSignal(int) { g_terminateRequested = 1; }

void PumpEvents() {
    if (g_terminateRequested) {
        g_terminateRequested = 0;
        PostMsg(WM_CLOSE, 0, 0);
    }
    PollInstanceRequestsNowAndThen();
    PollMusicNotify();
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateEvent(e);
}

}  // namespace

void SetWindowProc(WindowProc proc) { g_proc = proc; }

void PostMsg(unsigned message, WPARAM wParam, LPARAM lParam) {
    const Message m{message, wParam, lParam};
    // A mouse move replaces one still waiting at the tail, as the system's queue merges them: only
    // the latest position matters. So a fast mouse during a long block cannot fill the queue, and
    // a full queue gives up its oldest move before any key or close request is lost.
    if (message == WM_MOUSEMOVE && g_queueCount > 0 && QueueAt(g_queueCount - 1).message == WM_MOUSEMOVE) {
        QueueAt(g_queueCount - 1) = m;
        return;
    }
    if (g_queueCount == kQueueCapacity && !DropOldestMouseMove()) return;
    QueueAt(g_queueCount) = m;
    ++g_queueCount;
}

void CloseOnTerminateSignal() {
    struct sigaction sa = {};
    sa.sa_handler = OnTerminateSignal;
    sigemptyset(&sa.sa_mask);
    // A second SIGTERM ends the program at once, should it be stuck where no message is taken.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
}

void PostQuitMsg(int exitCode) { PostMsg(WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

LRESULT SendMsg(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!g_proc) return 0;
    return g_proc(message, wParam, lParam);
}

bool PeekMsg(Message* out) {
    if (g_queueCount == 0) PumpEvents();
    if (g_queueCount == 0) return false;
    *out = g_queue[g_queueHead];
    g_queueHead = (g_queueHead + 1) % kQueueCapacity;
    --g_queueCount;
    if (out->wParam < 256) {
        switch (out->message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                g_keyDown[out->wParam] = 1;
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                g_keyDown[out->wParam] = 0;
                break;
            default:
                break;
        }
    }
    return true;
}

void WaitMsg() {
    if (IsHeadless() || g_queueCount != 0) return;
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_WaitEventTimeout(nullptr, 50);
}

void IdleWait(std::int64_t usUntilDue) {
    ++g_idleWaits;
    g_lastIdleWaitMs = usUntilDue > kWakeEarlyUs ? static_cast<unsigned>((usUntilDue - kWakeEarlyUs) / 1000) : 0;
    if (g_lastIdleWaitMs == 0 || IsHeadless() || IsVirtualClock() || g_queueCount != 0) return;
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_WaitEventTimeout(nullptr, static_cast<int>(g_lastIdleWaitMs));
}

int IdleWaitCount() { return g_idleWaits; }
unsigned LastIdleWaitMs() { return g_lastIdleWaitMs; }

LRESULT DispatchMsg(const Message& msg) { return SendMsg(msg.message, msg.wParam, msg.lParam); }

void ClearMessages() {
    g_queueHead = 0;
    g_queueCount = 0;
}

int PendingMessageCount() { return g_queueCount; }

short GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    return g_keyDown[vk] ? static_cast<short>(0xFF80) : 0;
}

void ResetKeyStates() {
    for (auto& k : g_keyDown) k = 0;
}

int VirtualKeyFromSdl(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        default: return 0;
    }
}

}  // namespace platform
