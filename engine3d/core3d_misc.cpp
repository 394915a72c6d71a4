// core3d_misc.cpp -- the engine's fatal exit and its print call.
#include <cstdio>

#include "engine3d/core3d.h"
#include "kernel/failure.h"

void core3d_FatalExit(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
    err_Fatal(-1, "Fatal Error", text);
}

int core3d_Print(const char* text) {
    int written = printf("%s\n", text);
    fflush(stdout);
    return written;
}
