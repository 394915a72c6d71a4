// test_env.h -- what most tests need: a fresh folder to run in with its trace
// log, the headless host, fatal errors caught as exceptions, and a PNG writer
// for looking at 16-bit images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png/png16.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

// Runs the statement and expects it to end in a fatal error whose text
// contains the given text.
#define EXPECT_FATAL(statement, expectedText)                                         \
    do {                                                                              \
        ScopedFatalCatch glenCatch_;                                                  \
        bool glenFired_ = false;                                                      \
        try {                                                                         \
            statement;                                                                \
        } catch (const FatalErrorCaught& glenError_) {                                \
            glenFired_ = true;                                                        \
            EXPECT_NE(glenError_.text.find(expectedText), std::string::npos)          \
                << "fatal text was: " << glenError_.text;                             \
            EXPECT_NE(glenError_.status, 0);                                          \
        }                                                                             \
        EXPECT_TRUE(glenFired_) << "expected a fatal error: " << (expectedText);      \
    } while (0)

// A temporary data folder made current for the test, with "corvelai/data" in
// it and a fresh trace log; the previous folder is restored afterwards and the
// folder removed.  Every one is made inside one folder of the test process's
// own, which its children (death tests, tools it starts) inherit as their
// temporary folder: what a child that dies leaves goes when the process ends.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    const std::string& Path() const { return mPath; }
    // Absolute path of a program path below the folder.
    std::string HostPath(const char* programPath) const;
    std::string ReadFile(const char* programPath) const;
    void WriteFile(const char* programPath, const std::string& bytes) const;
    // The trace log's lines.
    std::vector<std::string> TraceLines() const;

private:
    std::string mPrevious;
    ScratchFolder mFolder;
    std::string mPath;
};

// A PNG file's pixels as 8-bit RGB, or RGBA with alpha, top row first;
// empty when it cannot be read.
std::vector<uint8_t> test_ReadPng(const std::string& file, bool alpha, int* width, int* height);

// The headless host for the test's lifetime.
class HeadlessHostScope {
public:
    HeadlessHostScope();
    ~HeadlessHostScope();
};
