// Processor time, by which the tests judge the work the program does: a busy machine stretches the
// wall clock, but not the processor time a thread takes for the same work.
#pragma once
#include <time.h>

namespace harness {

// The calling thread's processor time.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace harness
