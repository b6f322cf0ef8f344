// Frame limiter (60 frames per second; it never sleeps itself) and the ten millisecond wait timers.
#pragma once
#include <cstdint>

struct FrameTimer {
    int useCounter;
    int useTimeGetTime;
    std::int64_t framesPerSecond;
    std::int64_t interval;
    std::int64_t last;
    int limiterOn;
};

struct WaitTable {
    std::uint32_t deadline[12];
    int armed[12];
};

extern float g_FrameSeconds;
extern FrameTimer g_FrameTimer;
extern std::uint32_t g_FrameStampMs;
extern WaitTable g_WaitTable;

// What the static initialisation does before the entry point (also callable by tests).
void StaticInitTiming();
void RestoreTimerPeriod();
int InitFrameTimer(int framesPerSecond);
int IsFrameDue();
// How long until IsFrameDue will next find a frame due, in microseconds (0: at once). Only reads
// the clock; the limiter decides as before, this lets the loop sleep until shortly before then.
std::int64_t MicrosecondsUntilFrameDue();
void ResetFrameClock();
int InitWaitTable();
int IsWaitOver(int slot);

namespace elSystem {
int SetWait(int slot, int milliseconds);
}
