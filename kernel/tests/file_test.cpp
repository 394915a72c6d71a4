// The file object: its state table, warn-only failures, the tumbler, and the
// disk-facing calls.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/file.h"
#include "testsupport/test_env.h"

namespace {

// Drives CFile from unnamed through named to open in one of four modes, and checks what it reports
// and what reaches the disk. kOperations lists calls with the text expected in each of six states.
// FileStateTable runs them in warn-only mode, where a misuse goes to the trace and the call
// returns, and runs the misuses again in the default mode, where they are fatal. The remaining
// tests cover the tumbler, which changes bytes on their way to disk by a chain started from the
// file name, and the calls that look at the disk itself.
const char kFileName[] = "CorvelAI\\Data\\Table.Bin";

// Puts a file object into the given state over a three-byte file.
void EnterState(TempDataDir& dir, CFile& file, int state) {
    // Written anew at each call, so that a second object finds three bytes even if an earlier
    // operation changed the file.
    dir.WriteFile(kFileName, "abc");
    if (state == CFile::STATE_UNNAMED) return;
    ASSERT_EQ(file.Name(kFileName), 1);
    // The mode numbers double as the open states, so the state asked for is passed to Open as the
    // mode and must come back from GetState.
    if (state >= CFile::MODE_READ) {
        ASSERT_EQ(file.Open(state), 1);
    }
    ASSERT_EQ(file.GetState(), state);
}

// One row of the state table. The index into messages is the object's state: 0 unnamed, 1 named
// and closed, 2 to 5 open. Two failed results are kept because a call may answer differently: Get
// gives 255 while the file is closed but 0 when it is open in a mode that can't read.
struct Operation {
    const char* name;
    std::function<long(CFile&)> call;
    long failedClosed;            // the result of a reported failure in states 0, 1
    long failedOpen;              // ... and in states 2..5
    const char* messages[6];      // per state 0..5; null: the call succeeds
};

// The rows also fix which check comes first. Open with mode 6 reports an unnamed file in state 0
// and an open one in states 2 to 5, so the mode matters only in state 1; Rename(nullptr) speaks of
// the null pointer only while the file is closed. By the Read, Write and Seek rows state 2 only
// reads, 3 and 4 only write, 5 does both, and of these four only 4 refuses Seek. Texts are
// compared letter for letter, odd spellings included.
const Operation kOperations[] = {
    {"NameOther", [](CFile& f) { return long(f.Name("Other.Bin")); }, 0, 0,
     {nullptr, nullptr, "File open on Name(Other.Bin)", "File open on Name(Other.Bin)",
      "File open on Name(Other.Bin)", "File open on Name(Other.Bin)"}},
    {"RenameNull", [](CFile& f) { return long(f.Rename(nullptr)); }, 0, 0,
     {"Null pointer on Raname(NULL)", "Null pointer on Raname(NULL)",
      "File open on Rename(NULL)", "File open on Rename(NULL)", "File open on Rename(NULL)",
      "File open on Rename(NULL)"}},
    {"Rename", [](CFile& f) { return long(f.Rename("Moved.Bin")); }, 0, 0,
     {"Rename(Moved.Bin) failed", nullptr, "File open on Rename(Moved.Bin)",
      "File open on Rename(Moved.Bin)", "File open on Rename(Moved.Bin)",
      "File open on Rename(Moved.Bin)"}},
    {"OpenRead", [](CFile& f) { return long(f.Open(CFile::MODE_READ)); }, 0, 0,
     {"Un-named on Open()", nullptr, "Already open on Open()", "Already open on Open()",
      "Already open on Open()", "Already open on Open()"}},
    {"OpenBadMode", [](CFile& f) { return long(f.Open(6)); }, 0, 0,
     {"Un-named on Open()", "Unknown mode on Open()", "Already open on Open()",
      "Already open on Open()", "Already open on Open()", "Already open on Open()"}},
    {"Close", [](CFile& f) { return long(f.Close()); }, 0, 0,
     {"Not open on Close()", "Not open on Close()", nullptr, nullptr, nullptr, nullptr}},
    {"Exists", [](CFile& f) { return long(f.Exists()); }, 0, 0,
     {"Un-named file on Exists()", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"AccessGet",
     [](CFile& f) {
         // An int pointer picks the asking form of Access, three numbers the setting form in the
         // next row. Null stands for an answer the caller does not want.
         int r = 0;
         return long(f.Access(&r, nullptr, nullptr));
     },
     0, 0, {"Undefined file on Access()", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"AccessSet", [](CFile& f) { return long(f.Access(1, 1, 0)); }, 0, 0,
     {"Undefined file on Access()", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Delete", [](CFile& f) { return long(f.Delete()); }, 0, 0,
     {"File is not named on CFile::Delete()", nullptr, "File is open on CFile::Delete()",
      "File is open on CFile::Delete()", "File is open on CFile::Delete()",
      "File is open on CFile::Delete()"}},
    {"Read",
     [](CFile& f) {
         char b[1];
         return long(f.Read(b, 1));
     },
     0, 0,
     {"Not open on Read()", "Not open on Read()", nullptr, "Not opened for reading on Read()",
      "Not opened for reading on Read()", nullptr}},
    {"Write", [](CFile& f) { return long(f.Write("x", 1)); }, 0, 0,
     {"Not open on Write()", "Not open on Write()", "File not opened for writing on Write()",
      nullptr, nullptr, nullptr}},
    {"Get", [](CFile& f) { return long(f.Get()); }, 255, 0,
     {"Not open on Get()", "Not open on Get()", nullptr, "Not opened for reading on Get()",
      "Not opened for reading on Get()", nullptr}},
    {"Put", [](CFile& f) { return long(f.Put('x')); }, 0, 0,
     {"Not open on Put()", "Not open on Put()", "File not opened for writing on Put()", nullptr,
      nullptr, nullptr}},
    {"Length", [](CFile& f) { return f.Length(); }, -1, -1,
     {"Not open", "Not open", nullptr, nullptr, nullptr, nullptr}},
    {"Position", [](CFile& f) { return f.Position(); }, -1, -1,
     {"Not open", "Not open", nullptr, nullptr, nullptr, nullptr}},
    {"Seek", [](CFile& f) { return long(f.Seek(1)); }, 0, 0,
     {"Not open", "Not open", nullptr, nullptr, "File not open for random access on Seek()",
      nullptr}},
    {"Eof", [](CFile& f) { return long(f.Eof()); }, 1, 1,
     {"Not open", "Not open", nullptr, nullptr, nullptr, nullptr}},
    {"StartTumbler", [](CFile& f) { return long(f.StartTumbler()); }, 0, 0,
     {"Un-named file on StartTumbler()", nullptr, nullptr, nullptr, nullptr, nullptr}},
};

class FileStateTable : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Each operation in each state: a misuse is reported with its own text; in
// warn-only mode as a warning with the failed result and the state kept, by
// default as a fatal error.
TEST_P(FileStateTable, OperationInStateReportsItsMessageOrSucceeds) {
    const Operation& op = kOperations[std::get<0>(GetParam())];
    int state = std::get<1>(GetParam());
    const char* message = op.messages[state];
    long failed = state >= CFile::MODE_READ ? op.failedOpen : op.failedClosed;
    TempDataDir dir;
    {
        CFile file;
        EnterState(dir, file, state);
        std::string name = file.GetName();
        // Counted only now, after the state was reached, so that lines written on the way there
        // are not taken for the operation's.
        size_t linesBefore = dir.TraceLines().size();
        file.SetWarnOnly(1);
        long result = op.call(file);
        std::vector<std::string> lines = dir.TraceLines();
        if (message) {
            EXPECT_EQ(result, failed);
            ASSERT_EQ(lines.size(), linesBefore + 1);
            EXPECT_EQ(lines.back(), "Warning: File \"" + name + "\" : " + message);
            EXPECT_EQ(file.GetState(), state);
        } else {
            EXPECT_EQ(lines.size(), linesBefore) << lines.back();
            // Only Eof falls outside this test, because its failed result 1 is also its regular
            // answer at the end of a file. For Position a failure is -1, so a success of 0 at the
            // start of the file passes.
            if (failed == 0 || failed == -1) {
                EXPECT_NE(result, failed);
            }
        }
    }
    // Takes a fresh object, which is not in warn-only mode; the first one has closed its file at
    // the end of the block above.
    if (message) {
        CFile file;
        EnterState(dir, file, state);
        std::string expected = "File \"" + std::string(file.GetName()) + "\" : " + message;
        EXPECT_FATAL(op.call(file), expected);
    }
}

// 19 operations in 6 states give 114 tests; Range leaves out its upper end.
INSTANTIATE_TEST_SUITE_P(
    AllOperations, FileStateTable,
    ::testing::Combine(::testing::Range(0, int(std::size(kOperations))), ::testing::Range(0, 6)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
        // gtest allows only letters, digits and underscores in such a name and needs it to be
        // unique: Read in state 2 becomes Read_State2.
        return std::string(kOperations[std::get<0>(info.param)].name) + "_State" +
               std::to_string(std::get<1>(info.param));
    });

// Gives 768 bytes, each value three times. 255 is among them, which is also what Get answers at
// the end of a file, and it has to come back as data.
std::string AllBytes() {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i) bytes += char(i);
    return bytes;
}

TEST(FileTumbler, PutGetAndWriteReadRoundTripScrambledOnDisk) {
    TempDataDir dir;
    const std::string plain = AllBytes();
    struct Case { const char* name; bool blockWise; } cases[] = {
        {"CorvelAI\\Data\\Put.tas", false},
        {"CorvelAI\\Data\\Write.tas", true},
    };
    for (const Case& c : cases) {
        CFile out;
        out.Name(c.name);
        ASSERT_EQ(out.Open(CFile::MODE_WRITE), 1);
        out.SetTumbler(1);
        if (c.blockWise) {
            // Two blocks: the running byte carries over between calls.
            ASSERT_EQ(out.Write(plain.data(), 100), 1);
            ASSERT_EQ(out.Write(plain.data() + 100, int(plain.size()) - 100), 1);
        } else {
            for (unsigned char b : plain) ASSERT_EQ(out.Put(b), 1);
        }
        ASSERT_EQ(out.Close(), 1);

        std::string stored = dir.ReadFile(c.name);
        ASSERT_EQ(stored.size(), plain.size()) << c.name;
        EXPECT_NE(stored, plain) << c.name;

        // Tumbler on before naming: naming starts the chain.
        CFile in;
        in.SetTumbler(1);
        in.Name(c.name);
        ASSERT_EQ(in.Open(CFile::MODE_READ), 1);
        std::string back(plain.size(), '\0');
        if (c.blockWise) {
            // Split at 7 where the writer split at 100: the chain follows the bytes, not the
            // calls.
            ASSERT_EQ(in.Read(back.data(), 7), 1);
            ASSERT_EQ(in.Read(back.data() + 7, int(back.size()) - 7), 1);
        } else {
            for (char& b : back) b = char(in.Get());
        }
        EXPECT_EQ(back, plain) << c.name;
        // The last byte of the data was 255 as well; only Eof tells the end from such a byte.
        EXPECT_EQ(in.Get(), 255);
        EXPECT_EQ(in.Eof(), 1);
    }
}

// The chain starts from the name, so a file is read back under the name it was written with; only
// letter case may differ.
TEST(FileTumbler, NameSpellingDoesNotChangeTheStartByte) {
    TempDataDir dir;
    CFile out;
    out.Name("CorvelAI\\Data\\Mixed.TAS");
    out.Open(CFile::MODE_WRITE);
    out.SetTumbler(1);
    for (char c : std::string("BeginStronghold")) out.Put(c);
    out.Close();
    CFile in;
    in.Name("corvelai\\data\\mixed.tas");
    in.Open(CFile::MODE_READ);
    in.SetTumbler(1);
    std::string back;
    for (int i = 0; i < 15; ++i) back += char(in.Get());
    EXPECT_EQ(back, "BeginStronghold");
}

// The chain starts from the name at every open, whichever order the caller
// named, switched and opened in, so one object can write a file and read it
// back, and readers that set up differently agree.
TEST(FileTumbler, EveryOpenStartsTheChainFromTheName) {
    TempDataDir dir;
    const std::string plain = "BeginStronghold";
    CFile file;
    file.Name("Order.tas");
    file.SetTumbler(1);  // named and closed: opening starts the chain
    ASSERT_EQ(file.Open(CFile::MODE_WRITE), 1);
    for (char c : plain) file.Put(c);
    ASSERT_EQ(file.Close(), 1);
    ASSERT_EQ(file.Open(CFile::MODE_READ), 1);  // the same object reads it back
    std::string back;
    for (size_t i = 0; i < plain.size(); ++i) back += char(file.Get());
    EXPECT_EQ(back, plain);
    file.Close();

    CFile other;  // switched on only once open
    other.Name("Order.tas");
    ASSERT_EQ(other.Open(CFile::MODE_READ), 1);
    other.SetTumbler(1);
    back.clear();
    for (size_t i = 0; i < plain.size(); ++i) back += char(other.Get());
    EXPECT_EQ(back, plain);
}

TEST(FileTumbler, GetAtTheEndAnswers255WithoutMovingTheRunningByte) {
    TempDataDir dir;
    {
        CFile out;
        out.Name("End.tas");
        out.Open(CFile::MODE_WRITE);
        out.SetTumbler(1);
        out.Put(1);
        out.Put(2);
        out.Close();
    }
    dir.WriteFile("Plain.bin", "z");
    CFile plain;
    plain.Name("Plain.bin");
    plain.Open(CFile::MODE_READ);
    EXPECT_EQ(plain.Get(), 'z');
    EXPECT_EQ(plain.Get(), 255);
    EXPECT_EQ(plain.Get(), 255);

    // Read to the end and past it, then go on writing with the same chain: a
    // fresh reader unchains all three bytes, so the end did not advance it.
    {
        // Not closed by hand: the object closes the file as the block ends, before the reader
        // below opens it.
        CFile both;
        both.Name("End.tas");
        both.Open(CFile::MODE_UPDATE);
        both.SetTumbler(1);
        EXPECT_EQ(both.Get(), 1);
        EXPECT_EQ(both.Get(), 2);
        EXPECT_EQ(both.Get(), 255);
        EXPECT_EQ(both.Eof(), 1);
        EXPECT_EQ(both.Put(3), 1);
    }
    CFile in;
    in.Name("End.tas");
    in.Open(CFile::MODE_READ);
    in.SetTumbler(1);
    EXPECT_EQ(in.Get(), 1);
    EXPECT_EQ(in.Get(), 2);
    EXPECT_EQ(in.Get(), 3);
    EXPECT_EQ(in.Get(), 255);
}

TEST(File, ReadPastTheEndIsAReadErrorAndTheFileStaysOpen) {
    TempDataDir dir;
    dir.WriteFile("Short.bin", "abc");
    CFile file;
    file.SetWarnOnly(1);
    file.Name("Short.bin");
    ASSERT_EQ(file.Open(CFile::MODE_READ), 1);
    char buffer[8] = {};
    // Eight bytes are asked of a file of three. The call fails, yet the three that exist have
    // arrived in the buffer, as the check below shows.
    EXPECT_EQ(file.Read(buffer, 8), 0);
    EXPECT_EQ(dir.TraceLines().back(), "Warning: File \"Short.bin\" : Read error");
    EXPECT_EQ(file.GetState(), CFile::MODE_READ);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // A negative count or a null buffer is refused, never handed to the stream.
    EXPECT_EQ(file.Read(buffer, -1), 0);
    EXPECT_EQ(file.Read(nullptr, 4), 0);
    EXPECT_EQ(file.Write(nullptr, 4), 0);
}

TEST(File, UpdateModeAllowsReadsAndWritesInTurnAndSeeks) {
    TempDataDir dir;
    dir.WriteFile("Update.bin", "0123456789");
    CFile file;
    file.Name("Update.bin");
    ASSERT_EQ(file.Open(CFile::MODE_UPDATE), 1);
    // From 0123456789, Get takes byte 0, Put replaces byte 1, Get takes byte 2, Write replaces 3
    // and 4, and Read takes 5 and 6, which leaves the position at 7. After the seek the last Put
    // replaces byte 9, so the length stays 10. One position serves reading and writing alike.
    EXPECT_EQ(file.Get(), '0');
    EXPECT_EQ(file.Put('X'), 1);  // overwrites '1' without a seek between
    EXPECT_EQ(file.Get(), '2');
    EXPECT_EQ(file.Write("YZ", 2), 1);
    char two[2];
    EXPECT_EQ(file.Read(two, 2), 1);
    EXPECT_EQ(std::string(two, 2), "56");
    EXPECT_EQ(file.Position(), 7);
    EXPECT_EQ(file.Seek(9), 1);
    EXPECT_EQ(file.Put('!'), 1);
    EXPECT_EQ(file.Length(), 10);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(dir.ReadFile("Update.bin"), "0X2YZ5678!");
}

TEST(File, SeekToANegativeOffsetIsASeekError) {
    TempDataDir dir;
    dir.WriteFile("Seek.bin", "abc");
    CFile file;
    file.Name("Seek.bin");
    file.Open(CFile::MODE_READ);
    // Seek counts from the start of the file, so -4 lies before it; without warn-only mode the
    // refusal is fatal.
    EXPECT_FATAL(file.Seek(-4), "File \"Seek.bin\" : Seek error");
}

TEST(File, ProgramPathsReachTheDiskInHostSpelling) {
    TempDataDir dir;
    CFile file;
    // The object keeps the spelling it was given, while on disk the path is in lower case with
    // forward slashes. GetName gives the first, ReadFile finds the second.
    file.Name("CorvelAI\\Data\\Written.BIN");
    ASSERT_EQ(file.Open(CFile::MODE_WRITE), 1);
    ASSERT_EQ(file.Write("hello", 5), 1);
    ASSERT_EQ(file.Close(), 1);
    EXPECT_EQ(dir.ReadFile("corvelai/data/written.bin"), "hello");
    EXPECT_STREQ(file.GetName(), "CorvelAI\\Data\\Written.BIN");

    ASSERT_EQ(file.Rename("CorvelAI\\Data\\Moved.Bin"), 1);
    EXPECT_STREQ(file.GetName(), "CorvelAI\\Data\\Moved.Bin");
    EXPECT_EQ(dir.ReadFile("corvelai/data/moved.bin"), "hello");
    EXPECT_EQ(file.Exists(), 1);

    // Deleting removes the file but not the name, so the object can still be asked about it
    // afterwards.
    ASSERT_EQ(file.Delete(), 1);
    EXPECT_EQ(file.Exists(), 0);
    EXPECT_EQ(file.GetState(), CFile::STATE_NAMED);
}

TEST(File, ExistsAnswersFromTheDiskWhenClosedAndOneWhenOpen) {
    TempDataDir dir;
    CFile file;
    file.Name("Gone.bin");
    EXPECT_EQ(file.Exists(), 0);
    ASSERT_EQ(file.Open(CFile::MODE_WRITE), 1);
    // The file is taken away under the open object, which a POSIX host permits. Exists still
    // answers 1, because while open it does not go by the disk; after Close it does.
    std::remove(dir.HostPath("Gone.bin").c_str());
    EXPECT_EQ(file.Exists(), 1);
    file.Close();
    EXPECT_EQ(file.Exists(), 0);
}

TEST(File, OpenOfAMissingFileFailsAndStaysNamed) {
    TempDataDir dir;
    CFile file;
    file.Name("Missing.bin");
    EXPECT_FATAL(file.Open(CFile::MODE_READ), "File \"Missing.bin\" : Open failure");
    file.SetWarnOnly(1);
    EXPECT_EQ(file.Open(CFile::MODE_READ), 0);
    EXPECT_EQ(file.GetState(), CFile::STATE_NAMED);
    EXPECT_EQ(dir.TraceLines().back(), "Warning: File \"Missing.bin\" : Open failure");
}

TEST(File, NameNullReturnsToUnnamedAndLongNamesAreRefused) {
    TempDataDir dir;
    CFile file;
    // An unnamed object gives this text in place of null, and its messages carry it as the file
    // name.
    EXPECT_STREQ(file.GetName(), "NULL FILE");
    file.Name("Short.bin");
    EXPECT_EQ(file.Name(nullptr), 1);
    EXPECT_STREQ(file.GetName(), "NULL FILE");
    EXPECT_EQ(file.GetState(), CFile::STATE_UNNAMED);

    // The name field keeps one byte for the terminator, so kNameSize - 1 letters are the most it
    // takes.
    std::string longest(CFile::kNameSize - 1, 'a');
    EXPECT_EQ(file.Name(longest.c_str()), 1);
    EXPECT_EQ(file.GetName(), longest);

    // One more character does not fit the name field: refused, old name kept.
    std::string tooLong(CFile::kNameSize, 'b');
    file.SetWarnOnly(1);
    EXPECT_EQ(file.Name(tooLong.c_str()), 0);
    EXPECT_EQ(file.GetName(), longest);
    EXPECT_EQ(file.Rename(tooLong.c_str()), 0);
    EXPECT_EQ(file.GetName(), longest);
    file.SetWarnOnly(0);
    file.Name("Short.bin");
    EXPECT_FATAL(file.Name(tooLong.c_str()), "File \"Short.bin\" : Name too long on Name(bbb");

    // The object's own name given back to it (the copy overlaps itself).
    dir.WriteFile("Short.bin", "s");
    EXPECT_EQ(file.Name(file.GetName()), 1);
    EXPECT_STREQ(file.GetName(), "Short.bin");
    EXPECT_EQ(file.Rename(file.GetName()), 1);
    EXPECT_STREQ(file.GetName(), "Short.bin");
    EXPECT_EQ(dir.ReadFile("short.bin"), "s");
}

TEST(File, AccessSetterKeepsReadAndFollowsTheWriteRequest) {
    TempDataDir dir;
    dir.WriteFile("Image.swp", "data");
    CFile file;
    file.Name("Image.swp");
    // -1 is neither of the answers 0 and 1, so a value that Access did not fill in would show.
    int r = -1, w = -1, x = -1;

    // Asking for write only must not make the file unreadable.
    ASSERT_EQ(file.Access(0, 1, 0), 1);
    ASSERT_EQ(file.Access(&r, &w, &x), 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(w, 1);

    ASSERT_EQ(file.Access(1, 0, 0), 1);
    ASSERT_EQ(file.Access(&r, &w, nullptr), 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(w, 0);
    // Looks at the mode bits on the host directly: the write bits of owner, group and others must
    // all be clear.
    struct stat info;
    ASSERT_EQ(stat(dir.HostPath("Image.swp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);

    // A request other than 1 leaves write clear; the open stream answers too.
    ASSERT_EQ(file.Access(1, 2, 0), 1);
    ASSERT_EQ(file.Open(CFile::MODE_READ), 1);
    ASSERT_EQ(file.Access(nullptr, &w, nullptr), 1);
    EXPECT_EQ(w, 0);
    file.Close();

    CFile missing;
    missing.Name("NoSuch.bin");
    EXPECT_FATAL(missing.Access(1, 1, 0), "File \"NoSuch.bin\" : Access failure");
    EXPECT_FATAL(missing.Access(&r, &w, &x), "File \"NoSuch.bin\" : Access failure");
}

TEST(File, ModesSurviveRenamingAndReopeningAndTheDestructorCloses) {
    TempDataDir dir;
    {
        CFile file;
        file.SetWarnOnly(1);
        file.SetTumbler(1);
        file.Name("First.tas");
        file.Open(CFile::MODE_WRITE);
        file.Put('q');
        file.Close();
        // Rename is refused on an open file, so the Close before it is needed.
        file.Rename("Second.tas");
        EXPECT_EQ(file.GetWarnOnly(), 1);
        EXPECT_EQ(file.GetTumbler(), 1);
        file.Open(CFile::MODE_APPEND);
        file.Write("later", 5);
        // No Close: the destructor flushes and closes.
    }
    // One byte from the first open and five appended make six. Only the size is compared, because
    // the tumbler is on and the bytes are stored scrambled.
    EXPECT_EQ(dir.ReadFile("second.tas").size(), 6u);
}

}  // namespace
