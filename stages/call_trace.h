// The routines a stage frame calls note their calls here, so the tests can check the order of a
// whole frame. Off unless a test switches it on; a fixed buffer, so noting a call never allocates.
#pragma once
#include <cstdint>

struct TracedCall {
    const char* routine;
    int args[4];
    int argCount;
    std::uint32_t presented;  // frames presented before the call
};

inline constexpr int kCallTraceSize = 4096;

struct CallTrace {
    int enabled;
    int count;  // calls noted; calls past the buffer's end are dropped
    TracedCall calls[kCallTraceSize];
};

extern CallTrace g_CallTrace;

void TraceCall(const char* routine);
void TraceCall(const char* routine, int a);
void TraceCall(const char* routine, int a, int b);
void TraceCall(const char* routine, int a, int b, int c);
void TraceCall(const char* routine, int a, int b, int c, int d);
