// glentool rle: compress then expand gives any file back byte for byte.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "testsupport/test_env.h"
#include "tools/tests/tool_run.h"

namespace {

// Runs the rle command on files in a temporary folder and judges it by exit status, message and
// the bytes left on disk. One test takes several contents through compress and expand, first
// between separate files and then in place; the other feeds it bad input and checks that an
// existing output file survives.
TEST(RleTool, CompressThenExpandGivesAnyFileBackByteForByte) {
    TempDataDir dir;
    std::mt19937 gen(11);
    std::string every;
    // Run lengths cycle through 1 to 4: byte 0 once, byte 1 twice, byte 3 four times, byte 4 once
    // again, 640 bytes in all.
    for (int i = 0; i < 256; ++i) every += std::string(size_t(1 + i % 4), char(i));
    std::string random(70000, '\0');
    for (char& c : random) c = char(gen());
    const std::string contents[] = {"", "\x80", every, random, std::string(100000, '\0')};
    std::string in = dir.Path() + "/Mixed Case.bin", form = dir.Path() + "/Form.RLE",
                back = dir.Path() + "/back.bin";
    for (const std::string& bytes : contents) {
        Spit(in, bytes);
        // The quotes keep the input path, which has a space in it, one argument.
        ASSERT_EQ(RunTool("rle compress '" + in + "' " + form).status, 0);
        ASSERT_EQ(RunTool("rle expand " + form + " " + back).status, 0);
        EXPECT_EQ(Slurp(back), bytes);
        // In place, both ways.
        ASSERT_EQ(RunTool("rle compress " + back + " " + back).status, 0);
        // Compressing a file onto itself must give the same bytes as compressing into another
        // file.
        EXPECT_EQ(Slurp(back), Slurp(form));
        ASSERT_EQ(RunTool("rle expand " + back + " " + back).status, 0);
        EXPECT_EQ(Slurp(back), bytes);
    }
}

TEST(RleTool, DamagedOrMissingInputIsAnErrorAndLeavesTheOutputAlone) {
    TempDataDir dir;
    std::string bad = dir.Path() + "/bad.rle", out = dir.Path() + "/out.bin";
    // The length is given because the text holds zero bytes, which would otherwise end the string
    // early.
    Spit(bad, std::string("\x0b\0\0\0\x09\0\0\0\x80\x03z", 11));
    Spit(out, "untouched");
    std::string text;
    EXPECT_EQ(RunTool("rle expand " + bad + " " + out, &text), 1);
    EXPECT_NE(text.find("is not a whole run-length form"), std::string::npos) << text;
    EXPECT_EQ(RunTool("rle compress " + dir.Path() + "/none " + out, &text), 1);
    EXPECT_NE(text.find("cannot read"), std::string::npos) << text;
    EXPECT_EQ(RunTool("rle compress " + dir.Path() + " " + out, &text), 1);  // a folder
    EXPECT_NE(text.find("cannot read"), std::string::npos) << text;
    EXPECT_EQ(Slurp(out), "untouched");
    // Nor may a failed run leave a file of this name beside the output.
    EXPECT_FALSE(std::filesystem::exists(out + ".rl~"));
    // An unknown verb gives status 2, apart from the 1 for input that cannot be used.
    EXPECT_EQ(RunTool("rle squash a b").status, 2);
}

}  // namespace
