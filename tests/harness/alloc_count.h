// Counts the heap allocations the calling thread makes (malloc, calloc, realloc, the aligned
// forms and operator new, from our code and from every library), so a test or the benchmark can
// tell whether a stretch of frames allocates. Other threads' allocations are not counted.
#pragma once

namespace alloc_count {

// Starts counting on the calling thread (once per thread; later calls do nothing).
void CountThisThread();
// Allocations made so far by the counting threads.
long Count();

// The calling thread's allocations while `run` runs.
template <typename Run>
long AllocationsIn(Run run) {
    CountThisThread();
    long before = Count();
    run();
    return Count() - before;
}

}  // namespace alloc_count
