// cpu_clock.h -- processor time in seconds, for the benchmarks that time
// their work by it rather than by the wall clock, whose reading on a shared
// machine follows the share of the processors the threads get.
#pragma once

#include <time.h>

inline double bench_ClockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Every thread of the program, and the calling thread alone.
inline double bench_ProcessSeconds() { return bench_ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
inline double bench_ThreadSeconds() { return bench_ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
