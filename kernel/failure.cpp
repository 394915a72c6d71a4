// failure.cpp -- the failure routines and the fault handlers.
#include "kernel/failure.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "kernel/trace.h"
#include "platform/host/host.h"

// Reports failures to the user and ends the program where it must. Fatal errors funnel through
// err_Fatal, which consults the one process-wide handler kept here. Processor faults arrive as
// signals and take a separate route that does not consult it.
static FatalHandler gFatalHandler = nullptr;

FatalHandler err_SetFatalHandler(FatalHandler handler) {
    FatalHandler old = gFatalHandler;
    gFatalHandler = handler;
    return old;
}

void err_Fatal(int status, const char* caption, const char* text) {
    if (gFatalHandler) gFatalHandler(status, caption, text);
    host_MessageBox(caption, text, HOST_BOX_ERROR);
    host_Exit(status);
}

void err_FatalError(const char* text) { err_Fatal(1, "Fatal Error", text); }

void err_Warning(const char* text) { host_MessageBox("Warning", text, HOST_BOX_WARNING); }

static void FaultHandler(int signal) {
    const char* text = signal == SIGILL ? "Illegal intruction" : "General protection fault";
    // Uses write because stdio may have been interrupted while holding its own lock.
    ssize_t ignored = write(2, text, strlen(text));
    ignored = write(2, "\n", 1);
    (void)ignored;
    trace_WriteRawLine(text);
    // Unlike exit, this runs no atexit functions or destructors over state the fault may have
    // damaged.
    _exit(1);
}

void err_InstallFaultHandlers() {
    signal(SIGILL, FaultHandler);
    signal(SIGSEGV, FaultHandler);
    signal(SIGBUS, FaultHandler);
}

void err_RemoveFaultHandlers() {
    signal(SIGILL, SIG_DFL);
    signal(SIGSEGV, SIG_DFL);
    signal(SIGBUS, SIG_DFL);
}
