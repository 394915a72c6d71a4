// glentool heap sample: the seed of the heap image fuzz target is an image
// that loads into the target's sample heap, whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "testsupport/test_env.h"
#include "tools/heapsample/heap_sample.h"
#include "tools/tests/tool_run.h"

namespace {

// Loads the image into the sample heap and checks it there; what is wrong,
// or nothing.  Another process wrote it, its heap perhaps elsewhere: the
// root and the node's pointer must lead into this heap after the load.
std::string LoadIntoTheSample(const std::string& written) {
    HeapSample* sample = nullptr;
    if (!heapSample_Get(&sample)) return "no sample heap";
    CKernel& k = *sample->kernel;
    kernel_SetGlobal(&k);
    std::string image = sample->folder + "/loaded.hp";
    if (!Spit(image, Slurp(written))) return "cannot copy the image";
    std::string wrong;
    if (k.LoadHeap(image.c_str()) != 1) wrong = "the image does not load";
    else if (!gSampleRoot || !k.Contains(gSampleRoot)) wrong = "the root is not in the heap";
    else if (!gSampleRoot->mNext || !k.Contains(gSampleRoot->mNext)) wrong = "the node is not in the heap";
    else if (gSampleRoot->mNext->mNext) wrong = "the last node leads somewhere";
    if (wrong.empty()) k.CheckHeap();
    k.Reset();
    gSampleRoot = nullptr;
    remove(image.c_str());
    rmdir(sample->folder.c_str());
    return wrong;
}

TEST(HeapTool, SampleImageLoadsIntoTheSampleHeap) {
    TempDataDir dir;
    std::string out = dir.Path() + "/Seed Image.HP";
    ASSERT_EQ(RunTool("heap sample '" + out + "'").status, 0);
    // An image carries the layout of every class its process registered,
    // and the fuzz target registers only the sample's: earlier tests here
    // register the game's, so the load runs in a fresh process of this
    // program (which leaves this one's global kernel alone, too).
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = LoadIntoTheSample(out);
            fprintf(stderr, "%s\n", wrong.c_str());
            _exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(HeapTool, BadUsageOrAnUnwritablePlaceIsAnError) {
    TempDataDir dir;
    std::string text;
    EXPECT_EQ(RunTool("heap sample", &text), 2);
    EXPECT_EQ(RunTool("heap dump x", &text), 2);
    EXPECT_EQ(RunTool("heap sample " + dir.Path() + "/no/such/folder/x.hp", &text), 1);
    EXPECT_NE(text.find("cannot write"), std::string::npos) << text;
}

}  // namespace
