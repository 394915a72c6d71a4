// net_trace_limit.h -- a trace that machines on the network cannot flood:
// at most kNetMostTraceLines lines a second of the clock about one matter,
// and the count of those left out said once the second has turned.
#pragma once

#include "kernel/trace_limit.h"

constexpr int kNetMostTraceLines = 16;

// The second of the machine's steady clock a moment falls in.
int64_t net_TraceSecond();

class NetTraceLimit : public TraceLimit {
public:
    // about names what the lines are about, for the count ("dropped messages").
    explicit NetTraceLimit(const char* about) : TraceLimit(about, kNetMostTraceLines, net_TraceSecond, "Net: ") {}
};
