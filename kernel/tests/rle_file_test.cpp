// Run-length compressor on whole files.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "kernel/kernel.h"
#include "kernel/rle.h"
#include "testsupport/test_env.h"

namespace {

// The fixed seed gives the same bytes on every run. About seven bytes in eight keep their zero,
// which leaves runs to compress with noise between them.
std::string SaveLikeBytes(size_t n) {
    std::mt19937 gen(3);
    std::string s(n, '\0');
    for (char& c : s)
        if (gen() % 8 == 0) c = char(gen());
    return s;
}

// Matches part of a line, so a warning that goes on with details after its fixed words is still
// found.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The three 0x80 bytes are added after the fill, so the size 0 case still compresses a three-byte
// file.
TEST(RleFile, CompressesAndExpandsFilesByteForByte) {
    TempDataDir dir;
    for (size_t n : {size_t(0), size_t(1), size_t(100000)}) {
        SCOPED_TRACE(n);
        std::string original = SaveLikeBytes(n);
        original += "\x80\x80\x80";
        dir.WriteFile("Saves\\Slot1.hp", original);
        ASSERT_EQ(rle_CompressFile("Saves\\Slot1.hp", "Saves\\Slot1.rle"), 1);
        std::string form = dir.ReadFile("Saves\\Slot1.rle");
        ASSERT_GE(form.size(), 8u);
        // The form opens with its own total size, low byte first; only the low 24 bits are
        // compared. The casts keep a byte of 0x80 or more from turning negative where char is
        // signed.
        EXPECT_EQ(uint8_t(form[0]) | uint8_t(form[1]) << 8 | uint8_t(form[2]) << 16, int(form.size()));
        ASSERT_EQ(rle_DecompressFile("Saves\\Slot1.rle", "Back.hp"), 1);
        EXPECT_EQ(dir.ReadFile("Back.hp"), original);
    }
}

// Input and output are one file here, so the whole input must be read before its name is given new
// contents.
TEST(RleFile, CompressingAFileOntoItselfReplacesItAndExpandingRestoresIt) {
    TempDataDir dir;
    std::string original = SaveLikeBytes(50000);
    dir.WriteFile("Saves\\Slot2.hp", original);
    ASSERT_EQ(rle_CompressFile("Saves\\Slot2.hp", "Saves\\Slot2.hp"), 1);
    std::string form = dir.ReadFile("Saves\\Slot2.hp");
    EXPECT_LT(form.size(), original.size());
    // Bytes 4 to 6 hold the expanded size: 50000 is 0xC350, stored as 50 C3 00.
    EXPECT_EQ(uint8_t(form[4]) | uint8_t(form[5]) << 8 | uint8_t(form[6]) << 16, int(original.size()));
    ASSERT_EQ(rle_DecompressFile("Saves\\Slot2.hp", "Saves\\Slot2.hp"), 1);
    EXPECT_EQ(dir.ReadFile("Saves\\Slot2.hp"), original);
    // Nothing is left beside it.
    auto entries = std::filesystem::directory_iterator(dir.HostPath("saves"));
    // The one entry is the slot file itself.
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
}

TEST(RleFile, FailuresWarnAnswerZeroAndLeaveEveryFileAsItWas) {
    TempDataDir dir;
    dir.WriteFile("Saves\\Keep.hp", "keep me");
    // The explicit length of 12 keeps the zero bytes, which would otherwise end the string. The
    // first field, 12, agrees with that length; the second claims 9 expanded bytes.
    dir.WriteFile("Saves\\Bad.rle", std::string("\x0c\0\0\0\x09\0\0\0\x80\x03z\x61", 12));
    struct Case {
        const char* name;
        // Both directions share this signature, so one loop can drive them.
        int (*call)(const char*, const char*);
        const char* input;
        const char* output;
        const char* warning;
    };
    const Case cases[] = {
        {"missing input", rle_CompressFile, "Saves\\None.hp", "Saves\\Keep.hp", "Warning: Cannot open file for read."},
        {"missing form", rle_DecompressFile, "Saves\\None.rle", "Saves\\Keep.hp",
         "Warning: Cannot open file for decompression."},
        {"damaged form", rle_DecompressFile, "Saves\\Bad.rle", "Saves\\Keep.hp",
         "Warning: Compressed data is damaged: "},
        {"damaged form onto itself", rle_DecompressFile, "Saves\\Bad.rle", "Saves\\Bad.rle",
         "Warning: Compressed data is damaged: "},
        {"no folder to write in", rle_CompressFile, "Saves\\Keep.hp", "Nowhere\\Out.rle",
         "Warning: Cannot open file for write."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are read before the call, since a failure must change neither, even when they
        // are the same file.
        std::string before = dir.ReadFile(c.output);
        std::string input = dir.ReadFile(c.input);
        EXPECT_EQ(c.call(c.input, c.output), 0);
        EXPECT_TRUE(Contains(dir.TraceLines(), c.warning));
        EXPECT_EQ(dir.ReadFile(c.output), before);
        EXPECT_EQ(dir.ReadFile(c.input), input);
        EXPECT_FALSE(std::filesystem::exists(dir.HostPath("Saves\\Keep.hp.rl~")));
        EXPECT_FALSE(std::filesystem::exists(dir.HostPath("Saves\\Bad.rle.rl~")));
    }
}

TEST(RleFile, AFileLargerThanAnyHeapImageIsNotCompressed) {
    TempDataDir dir;
    std::filesystem::path big = dir.HostPath("big.bin");
    dir.WriteFile("big.bin", "x");
    // Growing the one-byte file puts it a single byte over the limit without writing the contents
    // out.
    std::filesystem::resize_file(big, uint64_t(kRleMaxExpandedSize) + 1);
    EXPECT_EQ(rle_CompressFile("big.bin", "big.bin"), 0);
    EXPECT_TRUE(Contains(dir.TraceLines(), "Warning: File too large to compress."));
    EXPECT_EQ(std::filesystem::file_size(big), uint64_t(kRleMaxExpandedSize) + 1);
}

TEST(RleFile, TheImageOfAHeapFullOfBareBlocksIsCompressedAndExpanded) {
    // The worst image a save slot can hold: every block a bare header, each
    // one 8 bytes in the heap and 12 in the image.
    // Four million allocations, each walking and checking the whole heap.
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch compacts and checks the heap on every allocation";
    TempDataDir dir;
    std::string image;
    {
        // The heap lives only in this block and is released before the compressor runs; the image
        // outlives it as the reference copy.
        CKernel kernel(kKernelHeapSize, kKernelAnyBase);
        for (uint32_t n = (kKernelHeapSize - 4096) / 8; n > 0; --n) kernel.AllocUp(0);
        ASSERT_EQ(kernel.SaveHeap("Full.hp"), 1);
        image = dir.ReadFile("Full.hp");
    }
    // At 12 image bytes for every 8 of heap, a full heap comes to nearly 3/2 of its size, so
    // passing 5/4 shows that the loop really filled it.
    ASSERT_GT(image.size(), uint64_t(kKernelHeapSize) * 5 / 4);
    ASSERT_EQ(rle_CompressFile("Full.hp", "Full.hp"), 1);
    ASSERT_EQ(rle_DecompressFile("Full.hp", "Back.hp"), 1);
    // Compared as a bool so that a mismatch does not print both huge strings.
    EXPECT_TRUE(dir.ReadFile("Back.hp") == image);
}

}  // namespace
