// trace_limit.cpp -- the trace lines a period about one matter.
#include "kernel/trace_limit.h"

#include <cstdio>

// Each line asked for passes Take, which first lets Poll close a period that has turned and then
// counts the line against the allowance; Say formats only what gets through. Flush reports the
// lines left out and zeroes both counts.
void TraceLimit::Poll() {
    if (!mClock) return;
    const int64_t period = mClock();
    if (period == mPeriod) return;
    Flush();
    mPeriod = period;
}

bool TraceLimit::Take() {
    Poll();
    // With one line a period, three calls in the same period trace the first and leave mLeftOut at
    // 2.
    if (++mLines <= mLinesAPeriod) return true;
    ++mLeftOut;
    return false;
}

void TraceLimit::Say(void (*out)(const char*, ...), const char* format, va_list args) {
    if (!Take()) return;
    char text[kTraceTextSize];
    vsnprintf(text, sizeof text, format, args);
    out("%s", text);
}

void TraceLimit::Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(trace_Warning, format, args);
    va_end(args);
}

void TraceLimit::WarnList(const char* format, va_list args) { Say(trace_Warning, format, args); }

void TraceLimit::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Say(trace_Print, format, args);
    va_end(args);
}

void TraceLimit::Flush() {
    if (mLeftOut > 0) trace_Warning("%s%d more lines about %s left out", mPrefix, mLeftOut, mAbout);
    mLeftOut = 0;
    mLines = 0;
}
