// trace_limit.h -- a trace that a flood of one matter cannot flood: at most
// a number of lines a period about it, the rest only counted, and the count
// said once the period has turned (Poll) or when the owner flushes it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "kernel/trace.h"

class TraceLimit {
public:
    // The period a moment falls in (a second of the clock, of the battle...).
    using Clock = int64_t (*)();
    // about names the matter for the count ("orders refused: agent table full").
    // linesAPeriod lines are traced a period; without a clock the period runs
    // until the next Flush.  prefix goes before the count line ("Net: ").
    explicit TraceLimit(const char* about, int linesAPeriod = 1, Clock clock = nullptr, const char* prefix = "")
        : mAbout(about), mPrefix(prefix), mClock(clock), mLinesAPeriod(linesAPeriod) {}
    // As trace_Warning and trace_Print while the period has room, else counted.
    void Warn(const char* format, ...) GLEN_PRINTF(2, 3);
    void Print(const char* format, ...) GLEN_PRINTF(2, 3);
    // Warn for a caller that takes the arguments itself.
    void WarnList(const char* format, va_list args) GLEN_PRINTF(2, 0);
    // At a period's turn, the count left out in the last is said.
    void Poll();
    // The count still to say, said now; the next line starts a period afresh.
    void Flush();
    // Lines left out since the count was last said.
    int LeftOut() const { return mLeftOut; }

private:
    bool Take();
    void Say(void (*out)(const char*, ...), const char* format, va_list args) GLEN_PRINTF(3, 0);
    const char* mAbout;
    const char* mPrefix;
    Clock mClock;
    int mLinesAPeriod;
    int64_t mPeriod = -1;
    int mLines = 0;
    int mLeftOut = 0;
};
