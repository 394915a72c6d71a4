// trace.cpp -- the trace log.
#include "kernel/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel/failure.h"
#include "kernel/path.h"

// Appends text lines to a log file whose path trace_Open sets; while the path is empty, lines are
// dropped. The formatting calls cut their text to a fixed buffer and hand it on to trace_Print,
// which writes it through WriteLine at the shared nesting level. trace_Error logs the same way and
// then ends in err_Fatal.
const char kBuildId[] = "v0D:07";

static std::string gTracePath;
static int gTraceLevel = 0;

// Formats a routine's own arguments into a text buffer of the one size,
// cutting what does not fit.
#define TRACE_FORMAT(text, format)                     \
    char text[kTraceTextSize];                         \
    do {                                               \
        va_list args_;                                 \
        va_start(args_, format);                       \
        vsnprintf(text, sizeof text, format, args_);   \
        va_end(args_);                                 \
    } while (0)

void trace_Open() {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) strcpy(cwd, ".");
    // Built on the full path of the current folder, so a later change of folder does not move the
    // log; only the "." fallback stays relative.
    gTracePath = std::string(cwd) + "/" + path_ToHost("CorvelAI\\Data\\Trace.Txt");
    gTraceLevel = 0;
    if (FILE* f = fopen(gTracePath.c_str(), "w+")) fclose(f);
    trace_Print("Release build ID %s", kBuildId);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[64];
    asctime_r(&local, date);
    // asctime_r ends its text with a line feed, so an empty line follows the date.
    trace_Print("Executed at %s", date);
}

const char* trace_Path() { return gTracePath.c_str(); }
int trace_Level() { return gTraceLevel; }

static void WriteLine(const char* text) {
    if (gTracePath.empty()) return;
    FILE* f = fopen(gTracePath.c_str(), "a+");
    if (!f) return;
    for (int i = 0; i < gTraceLevel; ++i) fputc('\t', f);
    fputs(text, f);
    fputc('\n', f);
    fclose(f);
}

void trace_Print(const char* format, ...) {
    TRACE_FORMAT(text, format);
    WriteLine(text);
}

void trace_Enter(const char* format, ...) {
    TRACE_FORMAT(text, format);
    trace_Print("Enter:  %s", text);
    // Raised after printing, as trace_Leave lowers before printing, so a pair stands at one depth:
    // from level 1, Enter and Leave get one tab and the lines between them two.
    ++gTraceLevel;
}

void trace_Leave(const char* format, ...) {
    if (gTraceLevel <= 0) trace_Error("Trace indent is negative");
    --gTraceLevel;
    TRACE_FORMAT(text, format);
    trace_Print("Leave:  %s", text);
}

void trace_Indent(int delta) {
    if (gTraceLevel + delta < 0) trace_Error("Trace indent is negative");
    gTraceLevel += delta;
}

void trace_Warning(const char* format, ...) {
    TRACE_FORMAT(text, format);
    trace_Print("Warning: %s", text);
}

void trace_Error(const char* format, ...) {
    TRACE_FORMAT(text, format);
    // The prefix takes room in trace_Print's buffer: a 255-character text loses its last 7 in the
    // log, while err_Fatal is handed it whole.
    trace_Print("Error: %s", text);
    // A failure is never reported as success: the program ends non-zero.
    err_Fatal(1, "Error", text);
}

void trace_WriteRawLine(const char* text) {
    if (gTracePath.empty()) return;
    // No tabs are written here, so the line starts at the margin whatever the nesting.
    int fd = open(gTracePath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, text, strlen(text));
    ignored = write(fd, "\n", 1);
    (void)ignored;
    close(fd);
}
