/*
 * Each query reads either the real steady clock or one shared virtual clock, chosen by its on flag
 * at every call, so switching the flag changes no other state. Tests set and advance the virtual
 * fields directly. The real counter is the steady clock's nanoseconds, and the millisecond clock
 * is those nanoseconds divided down and cut to 32 bits.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

struct VirtualClock {
    bool on = false;
    std::uint32_t ms = 0;
    std::int64_t counter = 0;
    std::int64_t frequency = 10000000;
    std::time_t wall = 1700000000;
    unsigned minPeriod = 1;
};
VirtualClock g_virtual;

using SteadyClock = std::chrono::steady_clock;

std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
        .count();
}

}  // namespace

bool QueryCounterFrequency(std::int64_t* frequency) {
    if (g_virtual.on) {
        *frequency = g_virtual.frequency;
        // Frequency 0 or below still writes the value but reports no counter.
        return g_virtual.frequency > 0;
    }
    *frequency = 1000000000;  // nanoseconds
    return true;
}

bool QueryCounter(std::int64_t* ticks) {
    if (g_virtual.on) {
        *ticks = g_virtual.counter;
        return g_virtual.frequency > 0;
    }
    *ticks = SteadyNanos();
    return true;
}

std::uint32_t TimeGetTime() {
    if (g_virtual.on) return g_virtual.ms;
    // The cast keeps the low 32 bits, so the clock wraps.
    return static_cast<std::uint32_t>(SteadyNanos() / 1000000);
}

std::uint32_t GetTickCount() { return TimeGetTime(); }

unsigned TimerMinPeriod() { return g_virtual.on ? g_virtual.minPeriod : 1; }

// The steady clock already has sub-millisecond resolution; nothing to change.
void TimeBeginPeriod(unsigned) {}
void TimeEndPeriod(unsigned) {}

std::time_t WallTime() { return g_virtual.on ? g_virtual.wall : std::time(nullptr); }

void SleepMs(unsigned ms) {
    if (g_virtual.on) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(bool on) { g_virtual.on = on; }
bool IsVirtualClock() { return g_virtual.on; }
void SetVirtualMs(std::uint32_t ms) { g_virtual.ms = ms; }
void SetVirtualCounterFrequency(std::int64_t freq) { g_virtual.frequency = freq; }
void SetVirtualCounter(std::int64_t ticks) { g_virtual.counter = ticks; }
void SetVirtualWallTime(std::time_t t) { g_virtual.wall = t; }
void SetVirtualTimerMinPeriod(unsigned ms) { g_virtual.minPeriod = ms; }

void AdvanceVirtualMs(std::uint32_t ms) {
    // Wraps modulo 2^32 like the real millisecond clock.
    g_virtual.ms += ms;
    // At the default 10000000 a second, 16 ms adds 10000000 * 16 / 1000 = 160000 ticks; a
    // frequency of 0 or below leaves the counter alone.
    if (g_virtual.frequency > 0) g_virtual.counter += g_virtual.frequency * ms / 1000;
}

void AdvanceVirtualCounter(std::int64_t ticks) { g_virtual.counter += ticks; }

}  // namespace platform
