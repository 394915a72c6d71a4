// tex_Load3df before the renderer: handles in load order from the archive's
// current folder, -1 for a missing or refused file with nothing counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/test_env.h"

namespace {

// Writes a small archive for each test and loads textures from it by name, with no renderer
// started, so that a load just reads the file and returns its place in the load order, from 1. The
// archive has to be written before dad_Init and dad_OpenArchive, and names are looked up in the
// archive's current folder. The list of loaded textures is shared by the whole process, so it is
// emptied before and after each test.
std::string Texture(int32_t size) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, size, size, 1, &info));
    std::vector<uint8_t> texels(info.dataSize, 3);
    info.data = texels.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

class TexLoad : public ::testing::Test {
protected:
    void SetUp() override {
        tex_ResetLoaded();
        CDadBuilder builder;
        const std::string land0 = Texture(32), land1 = Texture(8);
        // The format name is refused from the header alone. Nothing follows the header, so an
        // attempt to read texels would be fatal instead of giving kTexLoadFailed.
        const std::string bad = "3df v1.0\nargb8888\nlod range: 1 8\naspect ratio: 1 1\n";
        // A good header with the last texel missing.
        const std::string shortFile = land0.substr(0, land0.size() - 1);
        builder.AddBytes("land\\land0.3df", land0.data(), land0.size());
        builder.AddBytes("land\\land1.3df", land1.data(), land1.size());
        builder.AddBytes("land\\bad.3df", bad.data(), bad.size());
        builder.AddBytes("land\\short.3df", shortFile.data(), shortFile.size());
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }
    void TearDown() override {
        dad_CloseArchive();
        tex_ResetLoaded();
    }

    // A member, because the archive file must exist until TearDown closes it. The builder is
    // finished once it has written the file.
    TempDataDir dir;
};

}  // namespace

TEST_F(TexLoad, HandlesCountUpInLoadOrderFromTheCurrentFolder) {
    // Not in the root: callers change folders themselves.
    EXPECT_EQ(tex_Load3df("land0"), kTexLoadFailed);
    dad_ChangeDir("land");
    std::vector<TexHandle> loaded;
    // Names are tried in turn until one is missing, here land2. The limit of 4000 ends the loop if
    // loads never fail.
    for (int n = 0; n < 4000; ++n) {
        TexHandle t = tex_Load3df(("land" + std::to_string(n)).c_str());
        if (t == kTexLoadFailed) break;
        loaded.push_back(t);
    }
    EXPECT_EQ(loaded, (std::vector<TexHandle>{1, 2}));
    ASSERT_EQ(tex_LoadedCount(), 2);
    EXPECT_STREQ(tex_LoadedName(0), "land0");
    EXPECT_STREQ(tex_LoadedName(1), "land1");
    // An index equal to the count gives null, not an empty name.
    EXPECT_EQ(tex_LoadedName(2), nullptr);
    EXPECT_FALSE(tex_IsNone(loaded[0]));
    EXPECT_TRUE(tex_IsNone(0));
    EXPECT_TRUE(tex_IsNone(kTexLoadFailed));
    // Each load closed its file: all handles are free again.
    for (int i = 0; i < kDadHandles; ++i) EXPECT_GE(dad_Open("land0.3df"), 0);
}

TEST_F(TexLoad, MissingOrRefusedFilesCountNothing) {
    dad_ChangeDir("land");
    EXPECT_EQ(tex_Load3df("land7"), kTexLoadFailed);
    EXPECT_EQ(tex_Load3df("bad"), kTexLoadFailed);
    EXPECT_EQ(tex_Load3df(nullptr), kTexLoadFailed);
    EXPECT_EQ(tex_LoadedCount(), 0);
    // The three failures used up no number, so the first good load still gets handle 1.
    EXPECT_EQ(tex_Load3df("land1"), 1);
    // A file shorter than its header promises is the archive's fatal error.
    EXPECT_FATAL(tex_Load3df("short"), "Read passed end of file");
    // The fatal load is not counted: the one texture is land1.
    EXPECT_EQ(tex_LoadedCount(), 1);
}
