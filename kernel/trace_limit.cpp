// trace_limit.cpp -- one warning about a matter, then a count.
#include "kernel/trace_limit.h"

#include <cstdarg>
#include <cstdio>

void TraceLimit::Warn(const char* format, ...) {
    if (mCount++ > 0) return;
    char text[kTraceTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    trace_Warning("%s", text);
}

void TraceLimit::Flush() {
    if (mCount > 1) trace_Warning("%d more warnings left out: %s", mCount - 1, mAbout);
    mCount = 0;
}
