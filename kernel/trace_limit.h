// trace_limit.h -- a warning that a flood of one matter cannot turn into a
// flood of lines: the first is traced, the rest only counted, and the count
// said once, when the owner flushes it (for the battle's AI, at its end).
#pragma once

#include "kernel/trace.h"

class TraceLimit {
public:
    // about names the matter for the count ("orders refused: agent table full").
    explicit TraceLimit(const char* about) : mAbout(about) {}
    // Traced as trace_Warning when it is the first since the last flush,
    // else counted.
    void Warn(const char* format, ...) GLEN_PRINTF(2, 3);
    // Says the count left out, if any, and starts afresh: the next warning
    // is traced again.
    void Flush();
    // How many warnings since the last flush, the first included.
    int Count() const { return mCount; }

private:
    const char* mAbout;
    int mCount = 0;
};
