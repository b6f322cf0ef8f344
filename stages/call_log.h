// The routines that later parts of the game fill in are stand-ins for now: each only notes its
// call here, so the tests can check the order of a whole frame. Off unless a test switches it on;
// a fixed buffer, so noting a call never allocates.
#pragma once
#include <cstdint>

struct StandInCall {
    const char* routine;
    int args[4];
    int argCount;
    std::uint32_t presented;  // frames presented before the call
};

inline constexpr int kStandInLogSize = 4096;

struct StandInLog {
    int enabled;
    int count;  // calls noted; calls past the buffer's end are dropped
    StandInCall calls[kStandInLogSize];
};

extern StandInLog g_StandInLog;

void LogStandIn(const char* routine);
void LogStandIn(const char* routine, int a);
void LogStandIn(const char* routine, int a, int b);
void LogStandIn(const char* routine, int a, int b, int c);
void LogStandIn(const char* routine, int a, int b, int c, int d);
