// system_leaks.h -- a test that opens a window on a real X display lets the
// system libraries under SDL (X, D-Bus, OpenGL) keep blocks for the whole
// process, some in drivers unloaded before the leak check could name them.
// While a SystemLeaksAllowed lives, LeakSanitizer counts no new block; what
// the test itself allocates is freed before it ends anyway.
#pragma once

#include "kernel/asan.h"

#if GLEN_ASAN && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
struct SystemLeaksAllowed {
    SystemLeaksAllowed() { __lsan_disable(); }
    ~SystemLeaksAllowed() { __lsan_enable(); }
    SystemLeaksAllowed(const SystemLeaksAllowed&) = delete;
    SystemLeaksAllowed& operator=(const SystemLeaksAllowed&) = delete;
};
#else
struct SystemLeaksAllowed {};
#endif
