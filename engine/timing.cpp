/*
 * Paces the main loop and keeps millisecond wait timers. InitFrameTimer chooses the
 * high-resolution counter when the platform has one, and otherwise a millisecond clock. It stores
 * the frame interval in that clock's units. IsFrameDue compares the elapsed time with the interval
 * and, on a due frame, sets g_FrameSeconds from a separate millisecond stamp. A static object sets
 * a 1 ms timer period, 60 fps and the limiter before the entry point.
 */
#include "engine/timing.h"

#include <cstdlib>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/input.h"
#include "engine/profile.h"
#include "platform/clock.h"

float g_FrameSeconds = 0.0f;
FrameTimer g_FrameTimer = {};
std::uint32_t g_FrameStampMs = 0;
WaitTable g_WaitTable = {};

namespace {

// The millisecond clock the timer chose: timeGetTime when the timer is fine enough, else the
// tick count.
std::int64_t MillisecondClock() {
    return static_cast<std::int64_t>(g_FrameTimer.useTimeGetTime ? platform::TimeGetTime() : platform::GetTickCount());
}

struct StaticTimingInit {
    StaticTimingInit() { StaticInitTiming(); }
};
const StaticTimingInit g_staticTimingInit;

}  // namespace

void StaticInitTiming() {
    platform::TimeBeginPeriod(1);
    InitFrameTimer(60);
    g_FrameTimer.limiterOn = 1;
    SetWaitVBlank(0);
    // The flag keeps RestoreTimerPeriod from being registered more than once when this runs again.
    static bool registered = false;
    if (!registered) {
        std::atexit(RestoreTimerPeriod);
        registered = true;
    }
}

void RestoreTimerPeriod() { platform::TimeEndPeriod(1); }

int InitFrameTimer(int fps) {
    g_FrameTimer.framesPerSecond = fps;
    unsigned minPeriod = platform::TimerMinPeriod();
    // The millisecond clock is used only when the timer reaches 1 to 9 ms.
    g_FrameTimer.useTimeGetTime = (minPeriod != 0 && minPeriod < 10) ? 1 : 0;
    std::int64_t frequency = 0;
    if (platform::QueryCounterFrequency(&frequency)) {
        g_FrameTimer.useCounter = 1;
        // The interval is in counter ticks. At 10,000,000 ticks per second and 60 fps it is
        // 166,666; fps of 0 or less gives 0, so every pass is due.
        g_FrameTimer.interval = fps > 0 ? frequency / fps : 0;
        platform::QueryCounter(&g_FrameTimer.last);
    } else {
        g_FrameTimer.useCounter = 0;
        // Here 1000 / 60 truncates to 16 ms.
        g_FrameTimer.interval = fps > 0 ? 1000 / fps : 0;
        g_FrameTimer.last = MillisecondClock();
    }
    // The millisecond stamp behind g_FrameSeconds is kept apart from whichever clock paces frames.
    g_FrameStampMs = platform::TimeGetTime();
    return 1;
}

int IsFrameDue() {
    std::int64_t now = 0;
    if (g_FrameTimer.useCounter)
        platform::QueryCounter(&now);
    else
        now = MillisecondClock();
    std::int64_t elapsed = now - g_FrameTimer.last;
    if (elapsed < 0) {
        // The clock went backwards or wrapped: start measuring again from here.
        g_FrameTimer.last = now;
        return 0;
    }
    if (g_FrameTimer.limiterOn && elapsed < g_FrameTimer.interval) return 0;
    // Measured from this pass, not last + interval: a late frame is not made up.
    g_FrameTimer.last = now;
    std::uint32_t stamp = platform::TimeGetTime();
    // The unsigned subtraction survives the wrap. Example: a stamp of 5 after 0xFFFFFFF0 gives 21
    // ms, so 0.021 s.
    g_FrameSeconds = static_cast<float>(static_cast<std::uint32_t>(stamp - g_FrameStampMs)) / 1000.0f;
    g_FrameStampMs = stamp;
    return 1;
}

std::int64_t MicrosecondsUntilFrameDue() {
    if (!g_FrameTimer.limiterOn) return 0;
    std::int64_t now = 0;
    // With the millisecond clock the units are milliseconds, 1000 per second.
    std::int64_t perSecond = 1000;
    if (g_FrameTimer.useCounter) {
        platform::QueryCounter(&now);
        platform::QueryCounterFrequency(&perSecond);
    } else {
        now = MillisecondClock();
    }
    std::int64_t left = g_FrameTimer.interval - (now - g_FrameTimer.last);
    // A clock that went backwards is handled by the next pass itself.
    if (left <= 0 || left > g_FrameTimer.interval || perSecond <= 0) return 0;
    // Example: 83,333 ticks left at 10,000,000 per second gives 8,333 µs.
    return left * 1000000 / perSecond;
}

void ResetFrameClock() {
    g_FrameSeconds = 0.0f;
    // The next due frame measures from here, so a pause does not show up as one long frame.
    g_FrameStampMs = platform::TimeGetTime();
}

int InitWaitTable() {
    // Index 0 is left untouched.
    for (int slot = 1; slot <= 11; ++slot) {
        // Each entry is unarmed with a deadline far ahead.
        g_WaitTable.deadline[slot] = 999999999u;
        g_WaitTable.armed[slot] = 0;
    }
    ResetKeyInput();
    SetSystemKeyMode(0);
    if (g_Profile.fullscreen) ClipCursorToClient();
    return 1;
}

int elSystem::SetWait(int slot, int milliseconds) {
    if (slot < 1 || slot > 10) return ShowEngineError("elSystem::SetWait", "ウェイトNoが範囲外です");
    // The addition wraps modulo 2^32, which the signed difference in IsWaitOver allows for.
    g_WaitTable.deadline[slot] = platform::TimeGetTime() + static_cast<std::uint32_t>(milliseconds);
    g_WaitTable.armed[slot] = 1;
    return 1;
}

int IsWaitOver(int slot) {
    if (slot < 1 || slot > 11 || !g_WaitTable.armed[slot]) return 0;
    // Signed difference: correct across the 32-bit clock's wrap.
    auto diff = static_cast<std::int32_t>(platform::TimeGetTime() - g_WaitTable.deadline[slot]);
    return diff >= 0 ? 1 : 0;
}
