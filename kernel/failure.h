// failure.h -- the failure routines.  None of them throws: the fatal ones end
// the program, through one replaceable handler so that tests can turn a fatal
// error into a test failure or an expected death.
#pragma once

// Shows the text in a box captioned "Fatal Error", then ends with status 1.
[[noreturn]] void err_FatalError(const char* text);
// Shows the text in a box captioned "Warning" and returns.
void err_Warning(const char* text);

// The one fatal path: the handler runs first (a test's handler may throw and
// never return); then the box, then the process ends without destructors.
[[noreturn]] void err_Fatal(int status, const char* caption, const char* text);

using FatalHandler = void (*)(int status, const char* caption, const char* text);
// Installs a handler (null restores the default) and returns the previous one.
FatalHandler err_SetFatalHandler(FatalHandler handler);

// Illegal instruction and protection fault: one line to standard error and
// the trace log, then exit non-zero.  Installed from main, never statically.
void err_InstallFaultHandlers();
void err_RemoveFaultHandlers();
