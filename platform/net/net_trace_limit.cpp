// net_trace_limit.cpp -- the clock of the network's trace limits.
#include "platform/net/net_trace_limit.h"

#include <chrono>

int64_t net_TraceSecond() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
