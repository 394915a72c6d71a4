// Whole-file loads from the archive and the engine's allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine3d/core3d.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

class Core3dFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's kernel becomes the global one before the archive is opened, and the old
        // pointer is kept so that TearDown can put it back.
        previous = kernel_SetGlobal(&kernel);
        CDadBuilder builder;
        builder.AddBytes("Models\\Tree.asc", "tree data", 9);
        builder.AddBytes("Models\\empty.bin", "", 0);
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override {
        dad_CloseArchive();
        kernel_SetGlobal(previous);
    }

    // Members are destroyed in reverse order and only after TearDown, so the archive is closed
    // while the directory, host and kernel still exist.
    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel{1 << 20, kKernelAnyBase};
    CKernel* previous = nullptr;
};

}  // namespace

TEST_F(Core3dFiles, MissingPathGivesNullAndLeavesTheSizeAlone) {
    // The size and the buffer start with recognisable values, so a write on the failure path would
    // show.
    uint32_t size = 1234;
    char buffer[4] = {'k', 'e', 'e', 'p'};
    EXPECT_EQ(core3d_LoadWholeFile("Models\\Missing.asc", &size, nullptr), nullptr);
    EXPECT_EQ(core3d_LoadWholeFile("Models\\Missing.asc", &size, buffer), nullptr);
    EXPECT_EQ(size, 1234u);
    EXPECT_EQ(memcmp(buffer, "keep", 4), 0);
}

TEST_F(Core3dFiles, LoadsIntoANewBlockOrTheCallersBuffer) {
    uint32_t size = 0;
    // The archive holds Models\Tree.asc; the different case here shows that lookup ignores case.
    char* text = static_cast<char*>(core3d_LoadWholeFile("models\\TREE.ASC", &size, nullptr, true));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 9u);
    EXPECT_STREQ(text, "tree data");  // the zero behind the last byte
    EXPECT_EQ(kernel.CheckPointer(text), uint32_t(BLOCK_PLAIN));
    core3d_Free(text);

    char mine[16];
    // The file fills indexes 0 to 8, so the x at index 9 shows that a caller's buffer gets no
    // terminating zero.
    memset(mine, 'x', sizeof mine);
    core3d_ChangeDir("Models");
    EXPECT_EQ(core3d_LoadWholeFile("Tree.asc", &size, mine), mine);
    EXPECT_EQ(std::string(mine, 10), "tree datax");  // nothing written past the file
    char cwd[kCore3dDirSize];
    core3d_GetDir(cwd);
    EXPECT_STREQ(cwd, "dad:\\models\\");

    // With its capacity stated, a buffer takes a file that fits and a larger
    // one is refused before anything is written.
    memset(mine, 'x', sizeof mine);
    // A capacity of 9 equals the file's length and is enough; 8 is one byte short.
    EXPECT_EQ(core3d_LoadWholeFileInto("Tree.asc", &size, mine, 9), mine);
    EXPECT_FATAL(core3d_LoadWholeFileInto("Tree.asc", &size, mine, 8), "Tree.asc");
    EXPECT_EQ(core3d_LoadWholeFileInto("Missing.asc", &size, mine, 8), nullptr);
}

TEST_F(Core3dFiles, EmptyFileGivesAnEmptyBlock) {
    uint32_t size = 99;
    void* block = core3d_LoadWholeFile("Models\\empty.bin", &size, nullptr);
    // A non-null block tells an empty file from a missing one, which gives null.
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(kernel.CheckPointer(block), uint32_t(BLOCK_PLAIN));
}

TEST_F(Core3dFiles, AllocationIsZeroedAndComesFromTheKernelHeap) {
    uint8_t* p = static_cast<uint8_t*>(core3d_Alloc(64));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
    EXPECT_EQ(kernel.Contains(p), 1);
    core3d_Free(p);
    // Contains follows live blocks, not just the heap's address range: the same address counts
    // before the free and not after.
    EXPECT_EQ(kernel.Contains(p), 0);
}
