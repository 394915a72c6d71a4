// Trace log and failure routines.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "kernel/failure.h"
#include "kernel/trace.h"
#include "testsupport/test_env.h"

// Enter writes its line before it raises the level and Leave lowers the level before it writes, so
// a pair stands in the same column with one more tab for what lies between.
TEST(Trace, LogStartsWithBuildAndDateLinesThenNestsEnterPrintLeave) {
    TempDataDir dir;
    trace_Enter("Kernel: %s", "front end");
    trace_Print("value %d", 42);
    trace_Enter("inner");
    trace_Leave("inner");
    trace_Leave("Kernel: %s", "front end");
    trace_Print("after");

    std::vector<std::string> lines = dir.TraceLines();
    // This has to stop the test on failure, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Release build ID v0D:07");
    EXPECT_EQ(lines[1].rfind("Executed at ", 0), 0u);
    EXPECT_EQ(lines[2], "");  // the date text brings its own line end
    EXPECT_EQ(lines[3], "Enter:  Kernel: front end");
    EXPECT_EQ(lines[4], "\tvalue 42");
    EXPECT_EQ(lines[5], "\tEnter:  inner");
    EXPECT_EQ(lines[6], "\tLeave:  inner");
    EXPECT_EQ(lines[7], "Leave:  Kernel: front end");
    EXPECT_EQ(lines[8], "after");
    EXPECT_EQ(trace_Level(), 0);
}

TEST(Trace, LogLivesBelowTheStartFolderWithHostSpelling) {
    TempDataDir dir;
    EXPECT_EQ(std::string(trace_Path()), dir.Path() + "/corvelai/data/trace.txt");
}

TEST(Trace, WarningLeavesLevelAndProgramRunning) {
    TempDataDir dir;
    trace_Enter("a");
    trace_Warning("disk %s", "full");
    EXPECT_EQ(trace_Level(), 1);
    EXPECT_EQ(dir.TraceLines().back(), "\tWarning: disk full");
    trace_Leave("a");
}

// The text is cut to one less than the buffer, which leaves room for the terminator. In an Enter
// line the 8 characters of the prefix count as well, so less of the text remains.
TEST(Trace, LongTextIsCutToTheBuffer) {
    TempDataDir dir;
    std::string longText(600, 'x');
    trace_Print("%s", longText.c_str());
    EXPECT_EQ(dir.TraceLines().back(), std::string(kTraceTextSize - 1, 'x'));
    trace_Enter("%s", longText.c_str());
    // "Enter:  " plus the cut text is cut again to one buffer.
    EXPECT_EQ(dir.TraceLines().back().size(), size_t(kTraceTextSize - 1));
    // Lowers the level that the Enter above raised. The text need not match it.
    trace_Leave("x");
}

TEST(Trace, MissingFolderDropsLinesSilently) {
    TempDataDir dir;
    // The path is taken while the folder still exists, then used to show that printing doesn't
    // create the folder and file again.
    std::string path = trace_Path();
    std::filesystem::remove_all(dir.Path() + "/corvelai");
    trace_Print("lost");  // must not fail the caller
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The level is 0 at the start, so a single Leave would take it to -1. That ends the program with
// status 1, and the reason goes both to the error output and to the log.
TEST(TraceDeath, LeaveAtLevelZeroEndsWithErrorLineAndNonZeroStatus) {
    // "fast" forks in place, so the child writes to this test's log.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDataDir dir;
    std::string path = trace_Path();
    EXPECT_EXIT(trace_Leave("unbalanced"), testing::ExitedWithCode(1), "Trace indent is negative");
    std::vector<std::string> lines = dir.TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Error: Trace indent is negative");
}

TEST(TraceDeath, NegativeIndentIsFatal) {
    TempDataDir dir;
    EXPECT_FATAL(trace_Indent(-1), "Trace indent is negative");
    // The refused change was not applied.
    EXPECT_EQ(trace_Level(), 0);
}

TEST(FailureDeath, FatalErrorAndTraceErrorEndNonZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    EXPECT_EXIT(err_FatalError("Too many soldiers in unit"), testing::ExitedWithCode(1),
                "Fatal Error: Too many soldiers in unit");
    EXPECT_EXIT(trace_Error("Out of %s", "memory"), testing::ExitedWithCode(1), "Error: Out of memory");
}

// The catcher turns the end of the program into an exception that carries the status, caption and
// text. FAIL is reached only if the failure routine returns to its caller, which it must not do.
TEST(Failure, HandlerSeesCaptionAndText) {
    TempDataDir dir;
    ScopedFatalCatch catcher;
    try {
        err_FatalError("Unknown vehicle");
        FAIL();
    } catch (const FatalErrorCaught& e) {
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.caption, "Fatal Error");
        EXPECT_EQ(e.text, "Unknown vehicle");
    }
    try {
        trace_Error("File \"%s\" : %s", "a.txt", "Could not open");
        FAIL();
    } catch (const FatalErrorCaught& e) {
        EXPECT_EQ(e.caption, "Error");
        EXPECT_EQ(e.text, "File \"a.txt\" : Could not open");
        EXPECT_EQ(dir.TraceLines().back(), "Error: File \"a.txt\" : Could not open");
    }
}

TEST(FailureDeath, FaultHandlerWritesOneLineAndExitsNonZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    EXPECT_EXIT(
        {
            err_InstallFaultHandlers();
            raise(SIGILL);
        },
        testing::ExitedWithCode(1), "Illegal intruction");
}
