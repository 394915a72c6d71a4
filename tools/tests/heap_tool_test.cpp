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

TEST(HeapTool, SampleImageLoadsIntoTheSampleHeap) {
    TempDataDir dir;
    std::string out = dir.Path() + "/Seed Image.HP";
    ASSERT_EQ(RunTool("heap sample '" + out + "'").status, 0);
    // The sample heap is made the global kernel while the test loads into
    // it; whatever was global before is again afterwards, so that a later
    // test in this process does not run on the sample's 64 KB.
    struct GlobalKernelBack {
        CKernel* previous = gKernel;
        ~GlobalKernelBack() { kernel_SetGlobal(previous); }
    } back;
    HeapSample* sample = nullptr;
    ASSERT_TRUE(heapSample_Get(&sample));
    CKernel& k = *sample->kernel;
    kernel_SetGlobal(&k);
    // Another process wrote it, its heap perhaps elsewhere: the root and
    // the node's pointer lead into this heap after the load.
    std::string image = sample->folder + "/loaded.hp";
    ASSERT_TRUE(Spit(image, Slurp(out)));
    ASSERT_EQ(k.LoadHeap(image.c_str()), 1);
    ASSERT_NE(gSampleRoot, nullptr);
    EXPECT_EQ(k.Contains(gSampleRoot), 1);
    ASSERT_NE(gSampleRoot->mNext, nullptr);
    EXPECT_EQ(k.Contains(gSampleRoot->mNext), 1);
    EXPECT_EQ(gSampleRoot->mNext->mNext, nullptr);
    k.CheckHeap();
    k.Reset();
    gSampleRoot = nullptr;
    remove(image.c_str());
    rmdir(sample->folder.c_str());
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
