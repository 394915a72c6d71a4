// two_cores.h -- a small machine's share for the frames that llvmpipe
// fills: the process on two processors and llvmpipe given two threads, for
// as long as the object lives; both are put back after.  The GL surface
// must be made inside it, since llvmpipe reads its thread count then.
#pragma once

#include <sched.h>

#include <cstdlib>
#include <string>

class BenchTwoCores {
public:
    BenchTwoCores() {
        cpu_set_t two;
        CPU_ZERO(&two);
        mPinned = sched_getaffinity(0, sizeof mBefore, &mBefore) == 0;
        for (int cpu = 0, taken = 0; mPinned && cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &mBefore)) CPU_SET(cpu, &two), ++taken;
        if (mPinned) sched_setaffinity(0, sizeof two, &two);
        const char* given = std::getenv("LP_NUM_THREADS");
        mHadThreads = given != nullptr;
        if (given) mThreads = given;
        setenv("LP_NUM_THREADS", "2", 1);
    }
    ~BenchTwoCores() {
        if (mHadThreads) setenv("LP_NUM_THREADS", mThreads.c_str(), 1);
        else unsetenv("LP_NUM_THREADS");
        if (mPinned) sched_setaffinity(0, sizeof mBefore, &mBefore);
    }
    BenchTwoCores(const BenchTwoCores&) = delete;
    BenchTwoCores& operator=(const BenchTwoCores&) = delete;

private:
    cpu_set_t mBefore;
    bool mPinned = false;
    bool mHadThreads = false;
    std::string mThreads;
};
