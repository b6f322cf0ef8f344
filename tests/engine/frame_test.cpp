// The application frame: the loop's passes, the first-frame flag, activation, the window
// procedure's rows and the two ways to shut down.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/harness/harness.h"

using namespace platform;

namespace {

// Runs idle passes without moving the clock: no frame is due.
void RunIdlePassesWithoutFrame(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(RunLoopPass(), kPassIdle);
}

class Frame : public ::testing::Test {
protected:
    void StartIn(const DisplayProfile& p) { ASSERT_EQ(harness::StartHeadless(p), 1); }
};

TEST_F(Frame, FirstFrameFlagSurvivesPassesWithoutAFrame) {
    StartIn(kProfileWin600);
    ASSERT_EQ(g_GameState, 1);
    harness::DrainMessages();
    // The title's first frame sees the flag, however many passes come before it.
    RunIdlePassesWithoutFrame(5);
    EXPECT_EQ(g_StateEntered, 1);
    ASSERT_TRUE(harness::StepFrame());
    RunIdlePassesWithoutFrame(3);
    EXPECT_EQ(g_StateEntered, 0);

    // A state change made by a message handler between frames.
    g_GameState = 4;
    g_PreviousState = 0;
    RunIdlePassesWithoutFrame(4);
    EXPECT_EQ(g_StateEntered, 1);
    EXPECT_EQ(g_PreviousState, 4);
    ASSERT_TRUE(harness::StepFrame());  // the ending's first frame ran with the flag up
    EXPECT_EQ(g_StateEntered, 0);
}

TEST_F(Frame, StateChangedByTheRoutineIsSeenOnTheNewStatesFirstFrame) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    ASSERT_TRUE(harness::StepFrame());  // the title's first frame
    // Enter held: the title's next frame starts a game and changes the state itself.
    harness::PostKeyDown(VK_RETURN);
    harness::DrainMessages();
    ASSERT_TRUE(harness::StepFrame());
    ASSERT_EQ(g_GameState, 2);
    EXPECT_EQ(g_StateEntered, 1);
    RunIdlePassesWithoutFrame(6);
    EXPECT_EQ(g_StateEntered, 1);
    ASSERT_TRUE(harness::StepFrame());  // stage 1's first frame
    EXPECT_EQ(g_StateEntered, 0);
}

TEST_F(Frame, CoverTransitionPresentsEveryPassThenTakesOnlyAValidPendingState) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    struct Case {
        int pending;
        int expected;
    } cases[] = {{0, 1}, {5, 1}, {7, 1}, {4, 4}};
    for (const Case& c : cases) {
        g_GameState = 1;
        g_PreviousState = 1;
        g_PendingState = c.pending;
        g_Transition = {3, 1, 1, 10};
        // No clock movement: the cover transition does not wait for the frame limiter.
        for (int pass = 0; pass < 10; ++pass) EXPECT_EQ(RunLoopPass(), kPassIdle);
        EXPECT_EQ(g_Transition.direction, 0) << c.pending;
        EXPECT_EQ(g_GameState, c.expected) << c.pending;
    }
}

TEST_F(Frame, StatesZeroAndFiveRunNothing) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    for (int state : {0, 5}) {
        g_GameState = state;
        g_PreviousState = state;
        platform::AdvanceVirtualMs(100);
        EXPECT_EQ(RunLoopPass(), kPassIdle) << state;
    }
}

// Frames and their frame times from a run of the loop over `ticks` of the 10 MHz virtual counter.
// Every pass costs 50 us and a frame 2.3 ms more (one frame, a 40 ms stall); with `sleep`, an idle
// pass also takes the time its idle wait asked for, as the real wait would.
struct LoopRun {
    std::vector<std::pair<std::int64_t, float>> frames;  // counter since the start, g_FrameSeconds
    int passes = 0;
    int idlePasses = 0;
    int idleWaits = 0;
    int sleeps = 0;
};

LoopRun RunLoopFor(std::int64_t ticks, bool sleep) {
    LoopRun run;
    std::int64_t start = 0;
    QueryCounter(&start);
    std::int64_t now = start;
    auto advance = [&](std::int64_t t) {
        now += t;
        SetVirtualCounter(now);
        SetVirtualMs(static_cast<std::uint32_t>(now / 10000));
    };
    while (now - start < ticks) {
        int waits = IdleWaitCount();
        LoopPass pass = RunLoopPass();
        ++run.passes;
        std::int64_t cost = 500;
        if (pass == kPassFrame) {
            run.frames.push_back({now - start, g_FrameSeconds});
            cost += run.frames.size() == 30 ? 400000 : 23000;
        }
        if (pass == kPassIdle) {
            ++run.idlePasses;
            run.idleWaits += IdleWaitCount() - waits;
            if (sleep && LastIdleWaitMs() > 0) {
                ++run.sleeps;
                cost += std::int64_t(LastIdleWaitMs()) * 10000;
            }
        }
        advance(cost);
    }
    return run;
}

TEST_F(Frame, IdlePassesWaitButFramesRunWhenTheBusyLoopRunsThem) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    ASSERT_TRUE(harness::StepFrame());
    const FrameTimer timer = g_FrameTimer;
    const std::uint32_t stamp = g_FrameStampMs;
    std::int64_t counter = 0;
    QueryCounter(&counter);

    LoopRun busy = RunLoopFor(20000000, false);  // two seconds
    g_FrameTimer = timer;
    g_FrameStampMs = stamp;
    SetVirtualCounter(counter);
    SetVirtualMs(static_cast<std::uint32_t>(counter / 10000));
    LoopRun sleeping = RunLoopFor(20000000, true);

    ASSERT_GT(busy.frames.size(), 100u);
    EXPECT_EQ(sleeping.frames, busy.frames);
    // Every pass without a frame reached the idle wait, and the waits took most of the time.
    EXPECT_EQ(busy.idleWaits, busy.idlePasses);
    EXPECT_EQ(sleeping.idleWaits, sleeping.idlePasses);
    EXPECT_GE(sleeping.sleeps, static_cast<int>(busy.frames.size()) - 2);
    EXPECT_LT(sleeping.passes * 5, busy.passes);
}

TEST_F(Frame, FullscreenInactiveWaitsAndWindowedKeepsRunning) {
    StartIn(kProfileFs800);
    harness::DrainMessages();
    EXPECT_EQ(g_AppActive, 1);  // showing the window activated the application
    SendMsg(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(g_AppActive, 0);
    platform::AdvanceVirtualMs(100);
    EXPECT_EQ(RunLoopPass(), kPassWaited);
    EXPECT_EQ(RunLoopPass(), kPassWaited);

    // Re-activation restarts the frame clock: the next frame does not span the pause.
    platform::AdvanceVirtualMs(5000);
    PostMsg(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(RunLoopPass(), kPassMessage);
    EXPECT_EQ(g_FrameSeconds, 0.0f);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_LT(g_FrameSeconds, 0.05f);
}

TEST_F(Frame, WindowedKeepsRunningWhileInactive) {
    StartIn(kProfileWin480);
    harness::DrainMessages();
    SendMsg(WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(harness::StepFrame());
}

TEST_F(Frame, EscQuitsOncePostingCloseAndTheLoopEnds) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    harness::PostKeyDown(VK_ESCAPE);
    EXPECT_EQ(RunLoopPass(), kPassMessage);  // Esc: RequestQuit posts WM_CLOSE
    EXPECT_EQ(g_QuitDone, 1);
    EXPECT_EQ(g_CloseState, 2);
    EXPECT_EQ(g_InstanceMutex, 0);
    EXPECT_EQ(g_WaitTable.armed[1], 1);
    Message m;
    ASSERT_TRUE(PeekMsg(&m));
    EXPECT_EQ(m.message, WM_CLOSE);
    DispatchMsg(m);  // destroys the window only
    EXPECT_FALSE(HasMainWindow());
    EXPECT_EQ(g_CloseState, 2);
    ASSERT_TRUE(PeekMsg(&m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_FALSE(PeekMsg(&m));
}

TEST_F(Frame, CloseBoxQuitsInsideWmCloseWithoutPostingAnother) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    PostMsg(WM_CLOSE, 0, 0);
    EXPECT_EQ(RunLoopPass(), kPassMessage);
    EXPECT_EQ(g_QuitDone, 1);
    EXPECT_EQ(g_CloseState, 2);
    Message m;
    ASSERT_TRUE(PeekMsg(&m));
    EXPECT_EQ(m.message, WM_QUIT);  // no second WM_CLOSE
    EXPECT_FALSE(PeekMsg(&m));
    // A later Esc finds RequestQuit done: nothing more is posted.
    EXPECT_EQ(RequestQuit(), 1);
    EXPECT_EQ(PendingMessageCount(), 0);
}

TEST_F(Frame, NoStateRoutineRunsAfterShutdown) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    RequestQuit();
    ClearMessages();
    platform::AdvanceVirtualMs(100);
    EXPECT_EQ(RunLoopPass(), kPassIdle);
}

// Returning, WinMain leaves nothing running for the leak check at exit: SDL is shut down, and the
// sound device's thread (a real device, SDL's dummy driver) is gone with the rest.
TEST_F(Frame, WinMainReturnsZeroAfterEscWithOnlyItsThreadLeft) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
    harness::SetUpHeadless(kProfileWin480);
    harness::PostKeyDown(VK_ESCAPE);
    EXPECT_EQ(WinMain(nullptr, nullptr, "ignored --options", 10), 0);
    EXPECT_FALSE(HasMainWindow());
    EXPECT_EQ(SDL_WasInit(0), 0u);
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    EXPECT_EQ(std::distance(begin(tasks), end(tasks)), 1);
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
}

TEST_F(Frame, MoveSignExtendsEachWord) {
    StartIn(kProfileWin600);
    struct Case {
        unsigned lo, hi;
        int x, y;
    } cases[] = {{100, 200, 100, 200}, {0x8000, 0x7FFF, -32768, 32767}, {0xFFFF, 0xFFF6, -1, -10}};
    for (const Case& c : cases) {
        SendMsg(WM_MOVE, 0, static_cast<LPARAM>((c.hi << 16) | c.lo));
        EXPECT_EQ(g_ClientX, c.x);
        EXPECT_EQ(g_ClientY, c.y);
        EXPECT_EQ(g_ClientRect.right, c.x + 360);
        EXPECT_EQ(g_ClientRect.bottom, c.y + 600);
    }
}

TEST_F(Frame, MouseRowsAndDoubleClicks) {
    StartIn(kProfileWin600);
    SendMsg(WM_MOUSEMOVE, 0, MakeLParam(123, 456));
    EXPECT_EQ(g_MouseX, 123);
    EXPECT_EQ(g_MouseY, 456);
    SendMsg(WM_LBUTTONDOWN, 0, 0);
    SendMsg(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(g_LeftButtonDown, 1);
    EXPECT_EQ(g_RightButtonDown, 1);
    SendMsg(WM_LBUTTONUP, 0, 0);
    SendMsg(WM_RBUTTONUP, 0, 0);
    // The second press of a double-click is the double-click message: the flags stay 0.
    EXPECT_EQ(SendMsg(WM_LBUTTONDBLCLK, 0, 0), 0);
    EXPECT_EQ(SendMsg(WM_RBUTTONDBLCLK, 0, 0), 0);
    EXPECT_EQ(g_LeftButtonDown, 0);
    EXPECT_EQ(g_RightButtonDown, 0);
}

TEST_F(Frame, SystemKeysBySystemKeyMode) {
    StartIn(kProfileWin600);
    harness::DrainMessages();
    ASSERT_EQ(g_SystemKeyMode, 0);  // set by the display set-up's wait-table reset
    struct Case {
        int mode;
        int vk;
        int seen;
    } cases[] = {{0, 'Q', 0}, {0, VK_MENU, 0}, {0, VK_F10, 0}, {2, VK_MENU, 0}, {2, 'Q', 'Q'}, {1, VK_MENU, VK_MENU}};
    for (const Case& c : cases) {
        SetSystemKeyMode(c.mode);
        g_CurrentKey = 0;
        SendMsg(WM_SYSKEYDOWN, static_cast<WPARAM>(c.vk), 0);
        EXPECT_EQ(g_CurrentKey, c.seen) << "mode " << c.mode << " key " << c.vk;
    }
}

TEST_F(Frame, KeyUpClearsOnlyTheSameKeyAndScreenSaverIsRefused) {
    StartIn(kProfileWin600);
    SendMsg(WM_KEYDOWN, 'K', 0);
    EXPECT_EQ(g_CurrentKey, 'K');
    SendMsg(WM_KEYUP, 'M', 0);
    EXPECT_EQ(g_CurrentKey, 'K');
    SendMsg(WM_KEYUP, 'K', 0);
    EXPECT_EQ(g_CurrentKey, 0);
    EXPECT_EQ(SendMsg(WM_SYSCOMMAND, SC_SCREENSAVE | 0x3, 0), 0);
}

TEST_F(Frame, WindowedCursorHidesOverTheClientAreaOnly) {
    StartIn(kProfileWin480);
    harness::DrainMessages();
    SendMsg(WM_MOVE, 0, MakeLParam(300, 100));
    SetHeadlessCursorPos(300, 100);
    RunLoopPass();
    EXPECT_EQ(g_CursorShown, 0);
    SetHeadlessCursorPos(660, 100);  // one past the right edge
    RunLoopPass();
    EXPECT_EQ(g_CursorShown, 1);
    SetHeadlessCursorPos(659, 579);
    RunLoopPass();
    EXPECT_EQ(g_CursorShown, 0);
    SendMsg(WM_ACTIVATEAPP, 0, 0);  // deactivation shows it again
    EXPECT_EQ(g_CursorShown, 1);
}

TEST_F(Frame, FullscreenAnswersSetCursorWithNoCursor) {
    StartIn(kProfileFs640);
    EXPECT_EQ(SendMsg(WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(g_CursorShown, 1);  // the fullscreen loop does not track the cursor
}

}  // namespace
