// Processor time, by which the tests judge the work the program does: a busy machine stretches the
// wall clock, but not the processor time a thread takes for the same work.
#pragma once
#include <pthread.h>
#include <time.h>

namespace harness {

inline double CpuSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The calling thread's processor clock, for another thread to read.
inline clockid_t ThisThreadCpuClock() {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    pthread_getcpuclockid(pthread_self(), &clock);
    return clock;
}

}  // namespace harness
