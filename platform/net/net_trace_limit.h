// net_trace_limit.h -- a trace that machines on the network cannot flood:
// at most kNetMostTraceLines lines a second about one matter, and the
// count of those left out said once the second has turned.
#pragma once

#include <cstdarg>
#include <cstdint>

constexpr int kNetMostTraceLines = 16;

class NetTraceLimit {
public:
    // about names what the lines are about, for the count ("dropped messages").
    explicit NetTraceLimit(const char* about) : mAbout(about) {}
    void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At a second's turn, the count left out in the last is said.
    void Poll();
    // The count still to say, said now.
    void Flush();
    int LeftOut() const { return mLeftOut; }

private:
    bool Take();
    // One line through out (the trace's warning or print), when the second
    // has room for it.
    void Say(void (*out)(const char*, ...), const char* format, va_list args) __attribute__((format(printf, 3, 0)));
    const char* mAbout;
    int64_t mSecond = -1;
    int mLines = 0;
    int mLeftOut = 0;
};
