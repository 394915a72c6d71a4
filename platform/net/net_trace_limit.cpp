// net_trace_limit.cpp -- the trace lines a second about one matter.
#include "platform/net/net_trace_limit.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "kernel/trace.h"

void NetTraceLimit::Poll() {
    const int64_t second = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    if (second == mSecond) return;
    Flush();
    mSecond = second;
    mLines = 0;
}

bool NetTraceLimit::Take() {
    Poll();
    if (++mLines <= kNetMostTraceLines) return true;
    ++mLeftOut;
    return false;
}

void NetTraceLimit::Say(void (*out)(const char*, ...), const char* format, va_list args) {
    if (!Take()) return;
    char text[256];
    vsnprintf(text, sizeof text, format, args);
    out("%s", text);
}

void NetTraceLimit::Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(trace_Warning, format, args);
    va_end(args);
}

void NetTraceLimit::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(trace_Print, format, args);
    va_end(args);
}

void NetTraceLimit::Flush() {
    if (mLeftOut == 0) return;
    trace_Warning("Net: %d more lines about %s left out", mLeftOut, mAbout);
    mLeftOut = 0;
}
