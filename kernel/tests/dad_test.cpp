// The data archive: lookups, handles, reads, the current directory, the
// header check, damaged archives, and the builder that writes them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/trace.h"
#include "platform/host/headless.h"
#include "testsupport/test_env.h"

namespace {

// Builds small archives in a temporary folder and checks what the dad_ calls give back from them.
// The Dad fixture writes one through CDadBuilder and opens it before its tests, DadRaw opens
// archives that RawArchive spells out byte by byte, and DadBuild makes them from scripts and host
// folders. The open archive, its handles, the current directory and the word table belong to the
// dad_ functions and not to an object, so dad_Init comes before an archive is served and TearDown
// closes it. Misuse is expected as a fatal error through EXPECT_FATAL, after which a test goes on
// with the same state.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    // Byte i gets the low eight bits of i * 7 + seed: with seed 3 the bytes run 3, 10, 17 and so
    // on. Seven is odd, so the run repeats only after 256 bytes, and data read from a slightly
    // shifted position does not match.
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + size_t(seed)) & 0xFF);
    return bytes;
}

// Reads a whole file of the archive through a handle.
std::string ReadAll(const char* path) {
    int h = dad_Open(path);
    if (h < 0) return "<missing>";
    // The size has to be known before the read, because asking for more than the file holds is a
    // fatal error and not a short read.
    std::string bytes(dad_FileSize(h), '\0');
    dad_Read(h, int(bytes.size()), bytes.data());
    dad_Close(h);
    return bytes;
}

// Writes a host file with its name spelled as given (the test folder's own
// helper spells names as the game does, in lower case).
void WriteHost(const TempDataDir& dir, const std::string& relative, const std::string& bytes) {
    std::filesystem::path p = std::filesystem::path(dir.Path()) / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string Cwd() {
    char buffer[256];
    return dad_GetCwd(buffer, sizeof buffer);
}

// Serves an archive of six files to tests that only read from it. gtest runs TearDown before the
// members are destroyed, so the archive is closed while its folder still exists.
class Dad : public ::testing::Test {
protected:
    void SetUp() override {
        CDadBuilder builder;
        // Added out of tree order on purpose: the data must still be found.
        builder.AddBytes("Z\\Late.bin", Pattern(5000, 3).data(), 5000);
        builder.AddBytes("lines.txt", "ab\r\ncd", 6);
        builder.AddBytes("a\\b\\data.txt", "deep data", 9);
        builder.AddBytes("a\\top.txt", "top", 3);
        builder.AddBytes("Flagged.bin", "xy\rz", 4, 1);
        builder.AddBytes("empty.txt", "", 0);
        builder.Write(mDir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override { dad_CloseArchive(); }

    TempDataDir mDir;
    HeadlessHostScope mHost;
};

TEST_F(Dad, CaseAndAbsoluteOrRelativePathsNameTheSameFile) {
    // The single dot and the doubled backslash add nothing to a path, and .. drops the folder
    // before it: a\b\..\b\data.txt comes down to a\b\data.txt.
    const char* fromRoot[] = {
        "a\\b\\data.txt", "A\\B\\DATA.TXT", "dad:\\a\\b\\data.txt", "DAD:\\A\\b\\Data.Txt",
        "a\\.\\b\\\\data.txt", "a\\b\\..\\b\\data.txt",
    };
    for (const char* path : fromRoot) EXPECT_EQ(ReadAll(path), "deep data") << path;

    dad_ChangeDir("A");
    const char* fromA[] = {"b\\data.txt", "B\\Data.TXT", "..\\a\\b\\data.txt", "dad:\\a\\b\\data.txt"};
    for (const char* path : fromA) EXPECT_EQ(ReadAll(path), "deep data") << path;
    EXPECT_EQ(ReadAll("top.txt"), "top");
    EXPECT_EQ(dad_Open("a\\b\\data.txt"), -1);  // relative to a, there is no a\a
    EXPECT_EQ(dad_Open("b\\missing.txt"), -1);
    EXPECT_EQ(dad_Open("nowhere\\data.txt"), -1);
    EXPECT_EQ(dad_Open("b"), -1);  // a directory is not a file
}

TEST_F(Dad, DataComesBackWhateverTheOrderFilesWereAddedIn) {
    EXPECT_EQ(ReadAll("z\\late.bin"), Pattern(5000, 3));
    EXPECT_EQ(ReadAll("lines.txt"), "ab\r\ncd");
    EXPECT_EQ(ReadAll("flagged.bin"), "xy\rz");
    EXPECT_EQ(ReadAll("empty.txt"), "");
}

// Reads that follow on from the last skip the seek: handles read in turn,
// a seek back, a flagged file held in memory between them and the archive
// opened again must each still get their own bytes.
TEST_F(Dad, HandlesReadInTurnGetTheirOwnBytes) {
    const std::string late = Pattern(5000, 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int a = dad_Open("z\\late.bin"), b = dad_Open("z\\late.bin"), c = dad_Open("a\\top.txt");
        std::string fromA, fromB;
        char buffer[64];
        for (int i = 0; i < 40; ++i) {
            // a a byte at a time, as the texture header reader goes
            ASSERT_NE(dad_ReadLine(a, 1, buffer), nullptr);
            fromA += buffer[0];
            ASSERT_EQ(dad_Read(b, 7, buffer), 1);
            fromB.append(buffer, 7);
            if (i == 20) {
                EXPECT_EQ(ReadAll("flagged.bin"), "xy\rz");
                // Goes back to byte 3 from the start. fromB then restarts as the three bytes
                // before that position, so what the later passes append still lines up with the
                // file: 3 + 19 * 7 = 136 bytes at the end.
                dad_Seek(b, 3, 0);
                fromB = late.substr(0, 3);
            }
            // True for i of 0, 9 and 18, which take t, o and p of top.txt in turn; the second
            // condition stops c at its third and last byte.
            if (i % 9 == 0 && i / 9 < 3) {
                ASSERT_EQ(dad_Read(c, 1, buffer), 1);
                EXPECT_EQ(buffer[0], "top"[i / 9]);
            }
        }
        EXPECT_EQ(fromA, late.substr(0, fromA.size()));
        EXPECT_EQ(fromB, late.substr(0, fromB.size()));
        dad_Close(a);
        dad_Close(b);
        dad_Close(c);
        // The second round repeats the reads on a reopened archive, where a position remembered
        // from the first one must not be relied on.
        dad_CloseArchive();
        dad_Init();
        dad_OpenArchive();
    }
}

TEST_F(Dad, TwentyHandlesThenNoneLeft) {
    // Handles are given out from 0 upwards, so the loop counter is also the expected handle. Once
    // all kDadHandles are taken the next open is fatal; it does not answer -1 as for a file not
    // found.
    for (int i = 0; i < kDadHandles; ++i) EXPECT_EQ(dad_Open("lines.txt"), i);
    EXPECT_FATAL(dad_Open("lines.txt"), "No file handles available");
    // A freed handle is the lowest free one and is taken again.
    dad_Close(7);
    EXPECT_EQ(dad_Open("flagged.bin"), 7);
    EXPECT_FATAL(dad_Open("flagged.bin"), "No file handles available");
}

TEST_F(Dad, ReadsEndExactlyAtTheEndOfTheFile) {
    for (const char* path : {"lines.txt", "flagged.bin"}) {
        SCOPED_TRACE(path);
        int h = dad_Open(path);
        uint32_t size = dad_FileSize(h);
        char buffer[16];
        EXPECT_EQ(dad_Read(h, int(size), buffer), 1);
        EXPECT_FATAL(dad_Read(h, 1, buffer), "Read passed end of file");
        EXPECT_EQ(dad_Read(h, 0, buffer), 1);

        // From the end, from here, and outside the file on either side.
        dad_Seek(h, 1, 2);
        // Origin 2 counts backwards from the end, unlike fseek: with 1 the position is size - 1,
        // which is byte 5, the d, in lines.txt and byte 3, the z, in flagged.bin.
        EXPECT_EQ(dad_Read(h, 1, buffer), 1);
        EXPECT_EQ(buffer[0], path[0] == 'l' ? 'd' : 'z');
        dad_Seek(h, -2, 1);
        EXPECT_EQ(dad_Read(h, 2, buffer), 1);
        // A seek may leave the file on either side; it is the next read that is refused.
        dad_Seek(h, int(size) + 1, 0);
        EXPECT_FATAL(dad_Read(h, 1, buffer), "Read passed end of file");
        dad_Seek(h, -1, 0);
        EXPECT_FATAL(dad_Read(h, 1, buffer), "Read passed end of file");
        EXPECT_FATAL(dad_ReadLine(h, 4, buffer), "Read passed end of file");
        dad_Seek(h, 0, 0);
        EXPECT_FATAL(dad_Read(h, -1, buffer), "Read passed end of file");
        dad_Close(h);
    }
}

TEST_F(Dad, ReadLineKeepsTheCarriageReturnAndGivesNullAtAnUnfinishedLine) {
    struct Case { const char* path; const char* first; const char* rest; } cases[] = {
        {"lines.txt", "ab\r", "\ncd"},
        {"flagged.bin", "xy\r", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int h = dad_Open(c.path);
        char buffer[16];
        // Filled with a mark so that a terminator written after the line would show: three bytes
        // of line, then the # that was there before.
        memset(buffer, '#', sizeof buffer);
        ASSERT_EQ(dad_ReadLine(h, int(sizeof buffer), buffer), buffer);
        EXPECT_EQ(std::string(buffer, 4), std::string(c.first) + "#");  // no terminator
        // No carriage return follows in the rest, so there is no line to give although bytes are
        // left.
        EXPECT_EQ(dad_ReadLine(h, int(sizeof buffer), buffer), nullptr);
        // The failed line left the position where it was.
        std::string rest(strlen(c.rest), '\0');
        EXPECT_EQ(dad_Read(h, int(rest.size()), rest.data()), 1);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(dad_ReadLine(h, int(sizeof buffer), buffer), nullptr);
        dad_Close(h);
    }
    // A line longer than the buffer stops at max bytes.
    int h = dad_Open("lines.txt");
    char two[2];
    // A line cut at max bytes succeeds just as a whole one does, with the same pointer as result,
    // so a caller who must tell them apart has to look for the carriage return as the last byte.
    ASSERT_EQ(dad_ReadLine(h, 2, two), two);
    EXPECT_EQ(std::string(two, 2), "ab");
    dad_Close(h);
}

TEST_F(Dad, ExistsAnswersZeroForFoundAndKeepsTheCurrentDirectory) {
    // The answer is 0 for found and -1 for not found. With directoriesOnly set a file counts as
    // not found, and without it a folder is found too; an empty path and a null one give -1.
    struct Case { const char* path; int directoriesOnly; int answer; } cases[] = {
        {"a", 0, 0},          {"a", 1, 0},       {"A\\B", 1, 0},       {"dad:\\a\\b", 1, 0},
        {"a\\b\\data.txt", 0, 0}, {"a\\b\\data.txt", 1, -1}, {"missing", 0, -1},
        {"a\\missing", 1, -1}, {"", 0, -1},       {nullptr, 0, -1},      {"dad:\\", 1, 0},
    };
    // Moves away from the root, so that a lookup that walks the tree would show if it left the
    // current directory changed.
    dad_ChangeDir("z");
    for (const Case& c : cases) {
        std::string path = c.path ? c.path : "(null)";
        // Relative paths here start from z; absolute ones from the root.
        std::string asked = c.path && c.path[0] && strncmp(c.path, "dad:", 4) != 0
                                ? "dad:\\" + path : path;
        const char* p = c.path ? asked.c_str() : nullptr;
        EXPECT_EQ(dad_Exists(p, c.directoriesOnly), c.answer) << path;
        EXPECT_EQ(dad_PathExists(p, c.directoriesOnly != 0), c.answer == 0) << path;
        EXPECT_EQ(Cwd(), "dad:\\z\\");
    }
    EXPECT_EQ(dad_Exists("late.bin", 0), 0);
    EXPECT_EQ(dad_Exists("..\\a", 1), 0);
}

TEST_F(Dad, CurrentDirectoryMovesAndGetCwdNamesIt) {
    EXPECT_EQ(Cwd(), "dad:\\");
    EXPECT_EQ(dad_ChangeDir("a"), 0);
    EXPECT_EQ(dad_ChangeDir("b"), 0);
    EXPECT_EQ(Cwd(), "dad:\\a\\b\\");
    char small[8];
    EXPECT_STREQ(dad_GetCwd(small, sizeof small), "dad:\\a\\");
    EXPECT_EQ(dad_ChangeDir("..\\.."), 0);
    EXPECT_EQ(Cwd(), "dad:\\");

    EXPECT_FATAL(dad_ChangeDir("missing"), "Cannot Find Directory");
    EXPECT_FATAL(dad_ChangeDir(".."), "Illegal Directory Change");
    EXPECT_FATAL(dad_ChangeDir(nullptr), "Illegal Directory String");
    EXPECT_FATAL(dad_ChangeDir("lines.txt"), "Cannot Find Directory");
    EXPECT_EQ(Cwd(), "dad:\\");

    // The answering form, for callers that look before they leap.
    EXPECT_NE(dad_TryChangeDir("missing"), 0);
    EXPECT_NE(dad_TryChangeDir(".."), 0);
    EXPECT_NE(dad_TryChangeDir(nullptr), 0);
    EXPECT_EQ(Cwd(), "dad:\\");
    EXPECT_EQ(dad_TryChangeDir("dad:\\A\\B"), 0);
    EXPECT_EQ(Cwd(), "dad:\\a\\b\\");
}

TEST_F(Dad, PathsTooLongForTheComponentTableAreNotFound) {
    std::string deep;
    // With x.txt this makes kDadComponents + 2 components, two more than the table takes. Such a
    // path is answered as not found, not as a fatal error.
    for (int i = 0; i < kDadComponents + 1; ++i) deep += "a\\";
    deep += "x.txt";
    EXPECT_EQ(dad_Open(deep.c_str()), -1);
    EXPECT_EQ(dad_Exists(deep.c_str(), 0), -1);
    std::string wide(kDadNameSize + 10, 'q');
    EXPECT_EQ(dad_Open(wide.c_str()), -1);
    EXPECT_FATAL(dad_ChangeDir(wide.c_str()), "Cannot Find Directory");
}

TEST_F(Dad, HandleMisuseIsFatal) {
    char buffer[4];
    // Handle 3 is in range but was not opened; -1 and kDadHandles lie just outside the range at
    // either end.
    EXPECT_FATAL(dad_Read(3, 1, buffer), "Invalid file handle");
    EXPECT_FATAL(dad_Read(-1, 1, buffer), "Invalid file handle");
    EXPECT_FATAL(dad_Read(kDadHandles, 1, buffer), "Invalid file handle");
    EXPECT_FATAL(dad_ReadLine(3, 4, buffer), "Invalid file handle");
    EXPECT_FATAL(dad_Close(3), "File is already closed");
    EXPECT_FATAL(dad_Close(99), "Invalid file handle");
    EXPECT_FATAL(dad_FileSize(3), "Invalid filehandle");
    EXPECT_FATAL(dad_FileSize(-5), "Invalid filehandle");
    EXPECT_FATAL(dad_Seek(3, 0, 0), "Invalid file handle");
}

// Archives made byte by byte, to say exactly what is wrong with each.
class RawArchive {
public:
    RawArchive& Header(const char* id) {
        std::string h(kDadHeaderSize, '\0');
        memcpy(h.data(), id, strlen(id));
        mBytes += h;
        return *this;
    }
    // Appends v with its lowest byte first, whatever the byte order of the machine: 0x0102 becomes
    // 02 01 00 00.
    RawArchive& Word(uint32_t v) {
        for (int i = 0; i < 4; ++i) mBytes += char(v >> (8 * i));
        return *this;
    }
    RawArchive& Text(const std::string& s) {
        mBytes += s;
        return *this;
    }
    // Appends one folder record: name length including the terminator, number of files, number of
    // subfolders, name. The caller adds the records of its files next and then those of its
    // subfolders. The counts are written as given, so they may disagree with what follows.
    RawArchive& Directory(const char* name, uint32_t files, uint32_t directories) {
        // The terminator is passed as a string of length one, because the literal "\0" would
        // convert to an empty string and add nothing.
        return Word(uint32_t(strlen(name) + 1)).Word(files).Word(directories).Text(name).Text(std::string(1, '\0'));
    }
    // offset counts from the end of the tree, where the data begins, and not from the start of the
    // archive.
    RawArchive& File(const char* name, uint32_t offset, uint32_t stored, uint32_t unpacked,
                     uint32_t flag) {
        return Word(uint32_t(strlen(name) + 1)).Word(offset).Word(stored).Word(unpacked).Word(flag)
            .Text(name).Text(std::string(1, '\0'));
    }
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
};

class DadRaw : public ::testing::Test {
protected:
    // Puts the bytes in place and opens them. For damaged bytes the fatal error comes out of this
    // call, so the cases wrap Open itself.
    void Open(const std::string& bytes) {
        mDir.WriteFile("dad.io", bytes);
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override { dad_CloseArchive(); }
    TempDataDir mDir;
    HeadlessHostScope mHost;
};

TEST_F(DadRaw, IdentifierNeedsOnlyItsFirstThreeCharacters) {
    Open(RawArchive().Header("v0Dxyz").Directory("", 1, 0).File("f", 0, 2, 2, 0).Text("hi").Bytes());
    EXPECT_TRUE(hostHeadless_Boxes().empty());
    EXPECT_EQ(ReadAll("f"), "hi");
    EXPECT_STREQ(dad_HeaderText(), "v0Dxyz");

    Open(RawArchive().Header("v0E:07").Directory("", 1, 0).File("f", 0, 2, 2, 0).Text("hi").Bytes());
    ASSERT_EQ(hostHeadless_Boxes().size(), 1u);
    EXPECT_STREQ(hostHeadless_Boxes()[0], "Warning: DAD file ID does not match build ID");
    EXPECT_EQ(ReadAll("f"), "hi");  // a warning only: the archive is served
}

TEST_F(DadRaw, DamagedArchivesEndInACleanFatal) {
    // 200 folders, each holding the next, and a last empty one: the counts agree with the records,
    // so only the depth is at issue.
    std::string nested = RawArchive().Header("v0D:07").Bytes();
    for (int i = 0; i < 200; ++i) nested += RawArchive().Directory("d", 0, 1).Bytes();
    nested += RawArchive().Directory("d", 0, 0).Bytes();

    // The tree takes 13 + 22 + 16 + 22 bytes after the 304 of the header, so the data starts at
    // byte 377. g lies at offset 4 with two bytes and ends at 383, which is the size of the
    // archive.
    const std::string whole =
        RawArchive().Header("v0D:07").Directory("", 1, 1).File("f", 0, 4, 4, 0)
            .Directory("sub", 1, 0).File("g", 4, 2, 2, 1).Text("abcdxy").Bytes();

    const std::string cutAt = std::to_string(whole.size() - 1), end = std::to_string(whole.size());
    // Byte 317 in the messages is the header's 304 plus the 13 of the root record. The stored size
    // 0xFFFFFFF0, added in 32 bits to the data start 339, would wrap to 323 and seem to fit in the
    // 341-byte file. A flagged file must have equal stored and unpacked sizes, so a difference
    // either way is refused.
    struct Case { const char* what; std::string bytes; std::string message; } cases[] = {
        {"no file", "", "Could not read DAD header: \"ARCHIVE\" is empty"},
        {"short header", std::string(100, 'v'),
         "Could not complete read of DAD header: \"ARCHIVE\" holds 100 bytes, fewer than the header's 304"},
        {"header only", RawArchive().Header("v0D:07").Bytes(),
         "Could not read file \"ARCHIVE\": it ends inside its directory tree"},
        {"cut in the tree", whole.substr(0, kDadHeaderSize + 6),
         "Could not complete read of \"ARCHIVE\": it ends inside its directory tree"},
        {"cut in the data", whole.substr(0, whole.size() - 1),
         "DAD directory tree is corrupt in \"ARCHIVE\": its files reach byte " + end + ", but it ends at byte " +
             cutAt},
        {"more files than bytes",
         RawArchive().Header("v0D:07").Directory("", 1000000, 0).Bytes(),
         "DAD directory tree is corrupt in \"ARCHIVE\": its records run past its end at byte 317"},
        {"more folders than bytes",
         RawArchive().Header("v0D:07").Directory("", 0, 0xFFFFFFFFu).Bytes(),
         "DAD directory tree is corrupt"},
        {"empty name field",
         RawArchive().Header("v0D:07").Word(0).Word(0).Word(0).Text(std::string(64, '\0')).Bytes(),
         "DAD directory tree is corrupt"},
        {"name longer than the field",
         RawArchive().Header("v0D:07").Word(1000).Word(0).Word(0).Text(std::string(1200, 'n')).Bytes(),
         "DAD directory tree is corrupt"},
        {"name without its NUL",
         RawArchive().Header("v0D:07").Word(3).Word(0).Word(0).Text("abc").Bytes(),
         "DAD directory tree is corrupt"},
        {"data offset past the end",
         RawArchive().Header("v0D:07").Directory("", 1, 0).File("f", 100, 2, 2, 0).Text("hi").Bytes(),
         "DAD directory tree is corrupt"},
        {"stored size past the end",
         RawArchive().Header("v0D:07").Directory("", 1, 0).File("f", 0, 0xFFFFFFF0u, 2, 0).Text("hi").Bytes(),
         "DAD directory tree is corrupt"},
        {"flagged, stored larger than unpacked",
         RawArchive().Header("v0D:07").Directory("", 1, 0).File("f", 0, 4, 2, 1).Text("hiho").Bytes(),
         "DAD directory tree is corrupt"},
        {"flagged, unpacked larger than stored",
         RawArchive().Header("v0D:07").Directory("", 1, 0).File("f", 0, 2, 0x7FFFFFFF, 1).Text("hi").Bytes(),
         "DAD directory tree is corrupt"},
        {"nesting without end", nested, "DAD directory tree is corrupt"},
    };
    // Each names the archive as the folder holds it: which file of which
    // folder to mend.
    const std::string archive = std::filesystem::current_path().string() + "/dad.io";
    const auto named = [&](const std::string& message) {
        std::string text = message;
        const size_t at = text.find("ARCHIVE");
        return at == std::string::npos ? text : text.replace(at, 7, archive);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands for two failures: first no dad.io at all, then one of no bytes. It has to be the
        // first case, because the later ones leave a dad.io in the folder.
        if (c.bytes.empty()) {
            EXPECT_FATAL(dad_OpenArchive(), "Could not open dad file \"" + archive + "\": No such file or directory");
            mDir.WriteFile("dad.io", "");
            dad_Init();
            EXPECT_FATAL(dad_OpenArchive(), named(c.message));
            continue;
        }
        EXPECT_FATAL(Open(c.bytes), named(c.message));
    }
    // The whole archive itself is sound.
    Open(whole);
    EXPECT_EQ(ReadAll("f"), "abcd");
    EXPECT_EQ(ReadAll("sub\\g"), "xy");
}

TEST(DadText, CleanPathAndSplitWords) {
    // A writable array, because the path is changed in place. Tab and line feed each become a
    // space, letters go to lower case, and the byte 0xA3, outside ASCII, stays as it is.
    char text[] = "Models\\\tShip.BIN\n\xA3";
    dad_CleanPath(text);
    EXPECT_STREQ(text, "models\\ ship.bin \xA3");

    dad_ClearWords();
    dad_SplitWords("  -window  -nosound\r\n-level 3");
    ASSERT_EQ(dad_WordCount(), 4);
    EXPECT_STREQ(dad_Word(0), "-window");
    EXPECT_STREQ(dad_Word(3), "3");
    EXPECT_EQ(dad_Word(4), nullptr);

    // The table holds nine words of 254 characters: the rest is dropped or cut.
    dad_SplitWords((std::string(300, 'w') + " a b c d e f").c_str());
    // The new words join the four already there: the long one becomes word 4, a to d fill 5 to 8,
    // and e and f find no room.
    ASSERT_EQ(dad_WordCount(), kDadWords);
    EXPECT_EQ(std::string(dad_Word(4)), std::string(254, 'w'));
    EXPECT_STREQ(dad_Word(8), "d");
    dad_ClearWords();
    EXPECT_EQ(dad_WordCount(), 0);
}

class DadBuild : public ::testing::Test {
protected:
    // The report callback takes only the text, with no context to carry an object as Visit has, so
    // the lines go to a static list.
    static void Collect(const char* text) { sReports.push_back(text); }
    static void Visit(const char* path, uint32_t size, uint32_t flag, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            std::string(path) + " " + std::to_string(size) + " " + std::to_string(flag));
    }
    std::vector<std::string> Listing() {
        std::vector<std::string> lines;
        dad_ForEachFile(Visit, &lines);
        return lines;
    }
    void TearDown() override { dad_CloseArchive(); }

    TempDataDir mDir;
    HeadlessHostScope mHost;
    static std::vector<std::string> sReports;
};
std::vector<std::string> DadBuild::sReports;

TEST_F(DadBuild, ScriptLinesAddMatchingFilesWithTheirOptions) {
    WriteHost(mDir, "art/Sprites/X.SPR", "x");
    WriteHost(mDir, "art/Sprites/deep/y.spr", "yy");
    WriteHost(mDir, "art/Sprites/note.txt", "not matched");
    mDir.WriteFile("art/readme.txt", "read me");
    mDir.WriteFile("art/z.spr", "zzz");
    mDir.WriteFile("top.spr", "t");
    mDir.WriteFile("build.scr",
                   "DAD build script\r\n"
                   "art\\*.txt\r\n"       // the first two lines are never read
                   "art\\*.spr -s -c\r\n"
                   "art\\*.txt\r\n"
                   "art\\z.spr\r\n"       // already present: kept once
                   "\r\n"
                   "*.spr\n");
    sReports.clear();
    dadBuild_FromScript("build.scr", "out.io", Collect);

    EXPECT_EQ(sReports.front(), "Adding art\\*.spr ... ");
    // x, y and z come from the first pattern, readme.txt from the second and top.spr from the
    // last: five files. note.txt stays out, because the *.txt line has no options and does not
    // reach below art.
    EXPECT_EQ(sReports.back(), "DAD file creation complete 5 files added");
    std::string archive = mDir.ReadFile("out.io");
    ASSERT_GT(archive.size(), size_t(kDadHeaderSize));
    EXPECT_EQ(uint8_t(archive[kDadHeaderCountAt]), 5);

    dad_Init();
    dad_OpenArchiveHost("out.io");
    // A folder's files come before its subfolders, in the order they were added: z.spr came in
    // with the third script line, readme.txt with the fourth.
    std::vector<std::string> expected = {
        "top.spr 1 0",
        "art\\z.spr 3 1",
        "art\\readme.txt 7 0",
        "art\\sprites\\x.spr 1 1",
        "art\\sprites\\deep\\y.spr 2 1",
    };
    EXPECT_EQ(Listing(), expected);
    EXPECT_EQ(ReadAll("art\\sprites\\deep\\y.spr"), "yy");
    EXPECT_EQ(ReadAll("art\\readme.txt"), "read me");
}

TEST_F(DadBuild, PackedFolderListsAndReadsBackByteForByte) {
    WriteHost(mDir, "src/Textures/Grass.3DF", Pattern(3000, 1));
    WriteHost(mDir, "src/Textures/a/b/c/Deep.bin", Pattern(17, 2));
    mDir.WriteFile("src/readme.txt", "hello\r\n");
    mDir.WriteFile("src/empty.dat", "");
    dadBuild_PackFolder("src", "packed.io", nullptr);
    std::string first = mDir.ReadFile("packed.io");
    dadBuild_PackFolder("src", "packed.io", nullptr);
    EXPECT_EQ(mDir.ReadFile("packed.io"), first);  // builds repeat byte for byte

    dad_Init();
    dad_OpenArchiveHost("packed.io");
    std::vector<std::string> expected = {
        "empty.dat 0 0",
        "readme.txt 7 0",
        "textures\\grass.3df 3000 0",
        "textures\\a\\b\\c\\deep.bin 17 0",
    };
    EXPECT_EQ(Listing(), expected);
    EXPECT_EQ(ReadAll("Textures\\Grass.3df"), Pattern(3000, 1));
    EXPECT_EQ(ReadAll("textures\\a\\b\\c\\deep.bin"), Pattern(17, 2));
}

TEST_F(DadBuild, NamesThatOnlyDifferInCaseOrCannotBeReadBackAreRefused) {
    // The two names are distinct only on a host file system that tells upper from lower case,
    // which this test needs.
    WriteHost(mDir, "twins/A.txt", "1");
    WriteHost(mDir, "twins/a.txt", "2");
    EXPECT_FATAL(dadBuild_PackFolder("twins", "twins.io", nullptr),
                 "Two files would share the archive name a.txt");

    CDadBuilder builder;
    EXPECT_TRUE(builder.AddBytes("x\\y.bin", "1", 1));
    // A name already present is turned down with false and no fatal error, and different case does
    // not make it new.
    EXPECT_FALSE(builder.AddBytes("X\\Y.BIN", "2", 1));
    EXPECT_TRUE(builder.Contains("dad:\\x\\y.bin"));
    EXPECT_FATAL(builder.AddBytes("..\\escape.bin", "1", 1), "Illegal Directory String");
    EXPECT_FATAL(builder.AddBytes("folder\\", "1", 1), "Illegal Directory String");
    EXPECT_FATAL(builder.AddBytes("", "1", 1), "Illegal Directory String");
    EXPECT_FATAL(builder.AddBytes(std::string(kDadNameSize, 'n').c_str(), "1", 1),
                 "Illegal Directory String");
    EXPECT_FATAL(dadBuild_FromScript("no-such-script", "x.io", nullptr), "Can not open script file");
    EXPECT_FATAL(builder.Write("no/such/folder/x.io"), "DAD Write has failed");
}

}  // namespace
