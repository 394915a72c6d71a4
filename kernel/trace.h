// trace.h -- the trace log: "CorvelAI\Data\Trace.Txt" below the folder the
// program started in, emptied at start, one line per call, indented one tab
// per level of Enter/Leave nesting.  Every line reopens and closes the file,
// so the log is whole up to its last line however the program ends.
#pragma once

#define GLEN_PRINTF(f, a) __attribute__((format(printf, f, a)))

// The build identifier, shared with the credit line and the archive check.
extern const char kBuildId[];

// Texts are formatted into buffers of this size and cut to fit.
constexpr int kTraceTextSize = 256;

// Fixes the log's path from the current folder, empties the file and writes
// the two header lines.  Called once from the program's entry point (and by
// tests, from their own folder).
void trace_Open();
const char* trace_Path();
int trace_Level();

void trace_Print(const char* format, ...) GLEN_PRINTF(1, 2);
void trace_Enter(const char* format, ...) GLEN_PRINTF(1, 2);
void trace_Leave(const char* format, ...) GLEN_PRINTF(1, 2);
void trace_Indent(int delta);
void trace_Warning(const char* format, ...) GLEN_PRINTF(1, 2);
// Logs "Error: ..." then ends the program through the failure routines.
[[noreturn]] void trace_Error(const char* format, ...) GLEN_PRINTF(1, 2);

// Appends one line without formatting or allocation; safe in a signal handler.
void trace_WriteRawLine(const char* text);
