// The calling thread's CPU time, for benchmarks that time two frames in one iteration.
#pragma once

#include <time.h>

inline double bench_thread_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}
