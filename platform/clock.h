// Clocks: a high-resolution counter with its frequency, a 32-bit millisecond clock that wraps
// (about every 49.7 days), a tick count and wall time. Tests switch to a virtual clock whose
// knobs are set independently.
#pragma once
#include <cstdint>
#include <ctime>

namespace platform {

// Performance counter. Returns false when there is none (virtual clock with frequency 0).
bool QueryCounterFrequency(std::int64_t* frequency);
bool QueryCounter(std::int64_t* ticks);
// Millisecond clocks.
std::uint32_t TimeGetTime();
std::uint32_t GetTickCount();
// Smallest period of the millisecond timer, in ms; 0 when it cannot be asked.
unsigned TimerMinPeriod();
void TimeBeginPeriod(unsigned ms);
void TimeEndPeriod(unsigned ms);
std::time_t WallTime();
void SleepMs(unsigned ms);

// Virtual clock for tests. While it is on, nothing reads the real clocks and SleepMs returns at once.
void UseVirtualClock(bool on);
bool IsVirtualClock();
void SetVirtualMs(std::uint32_t ms);                 // the millisecond clock (and tick count)
void SetVirtualCounterFrequency(std::int64_t freq);  // 0: no performance counter
void SetVirtualCounter(std::int64_t ticks);
void SetVirtualWallTime(std::time_t t);
void SetVirtualTimerMinPeriod(unsigned ms);          // 0: the timer cannot be asked
// Advances the millisecond clock by ms and the counter by ms worth of ticks.
void AdvanceVirtualMs(std::uint32_t ms);
void AdvanceVirtualCounter(std::int64_t ticks);

}  // namespace platform
