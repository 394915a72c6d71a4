// fatal_catch.cpp -- the throwing fatal handler.
#include "testsupport/fatal_catch.h"

#include "kernel/failure.h"

// Turns a fatal error into a FatalErrorCaught that owns copies of its texts, a null one becoming
// empty, while a ScopedFatalCatch lives.
static void ThrowFatal(int status, const char* caption, const char* text) {
    throw FatalErrorCaught{status, caption ? caption : "", text ? text : ""};
}

ScopedFatalCatch::ScopedFatalCatch() : mPrevious(err_SetFatalHandler(ThrowFatal)) {}
ScopedFatalCatch::~ScopedFatalCatch() { err_SetFatalHandler(mPrevious); }
