// fatal_catch.h -- turns the program's fatal errors into a C++ exception that
// a test or a fuzz target catches, so one process can check many failures.
#pragma once

#include <string>

struct FatalErrorCaught {
    int status;
    std::string caption;
    std::string text;
};

// Installs the throwing handler; the destructor restores the previous one.
class ScopedFatalCatch {
public:
    ScopedFatalCatch();
    ~ScopedFatalCatch();
    ScopedFatalCatch(const ScopedFatalCatch&) = delete;
    ScopedFatalCatch& operator=(const ScopedFatalCatch&) = delete;

private:
    void (*mPrevious)(int, const char*, const char*);
};
