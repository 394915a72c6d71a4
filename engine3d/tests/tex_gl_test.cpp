// Textures in GL: the file's levels and the completed chain as GL holds
// them, read back from a real headless GL; the table, the bind cache and the
// refusals on the recording GL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/gl_scene.h"
#include "engine3d/tex3df_decode.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "platform/host/gl_surface.h"
#include "testsupport/test_env.h"

namespace {

// A palette where entry i is (i, 255 - i, i / 2 + 7): only entry 0 is black
// in the game palette; the sprite palette also has black at 7.
void SetPalettes() {
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i == 0 ? 0u : uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2 + 7);
        gGame_palette.colours[i] = c;
        gSprite_palette.colours[i] = i == 7 ? 0u : c;
    }
    r3d_BuildPaletteForms(&gGame_palette);
    r3d_BuildPaletteForms(&gSprite_palette);
    r3d_UsePalette(&gGame_palette);
}

// Texels of a chain whose value is (level x 50 + texel index) mod 256, so
// that every level and texel is told apart.
std::string P8File(int32_t width, int32_t height, int32_t smallest, std::vector<uint8_t>* texels = nullptr) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, width, height, smallest, &info));
    std::vector<uint8_t> data(info.dataSize);
    for (int level = 0, at = 0; level < tex_LevelCount(info); ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        for (int i = 0; i < w * h; ++i, ++at) data[size_t(at)] = uint8_t(level * 50 + i);
    }
    info.data = data.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    if (texels) *texels = data;
    return std::string(file.begin(), file.end());
}

std::string File16(const std::vector<uint16_t>& largest, int32_t size) {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_ARGB1555, size, size, size, &info));
    std::vector<uint8_t> data(info.dataSize);
    memcpy(data.data(), largest.data(), data.size());
    info.data = data.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

// What GL should hold for a p8 texel through the current palette, read back
// as RGBA bytes.
std::vector<uint8_t> Expected(uint8_t index, bool packed) {
    if (!packed) {
        const uint8_t* c = gCurrent_palette.rgba[index];
        return {c[0], c[1], c[2], c[3]};
    }
    const uint16_t p = gCurrent_palette.packed[index];
    return {tex_Widen(p >> 11 & 31u, 5), tex_Widen(p >> 6 & 31u, 5), tex_Widen(p >> 1 & 31u, 5),
            uint8_t((p & 1) ? 255 : 0)};
}

struct Level {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Level ReadLevel(TexHandle texture, int level) {
    Level l;
    const TextureRecord* record = reinterpret_cast<const TextureRecord*>(texture);
    gGl.BindTexture(GL_TEXTURE_2D, record->name);
    gBound_texture = 0;
    gGl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.width);
    gGl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.height);
    l.rgba.resize(size_t(l.width) * size_t(l.height) * 4);
    if (!l.rgba.empty()) {
        gGl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gGl.GetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
    }
    return l;
}

class TexGlBase : public ::testing::Test {
protected:
    TexGlBase() : kernel(1u << 24, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {}
    ~TexGlBase() override {
        dad_CloseArchive();
        kernel_SetGlobal(previous);
    }
    void Add(const std::string& path, const std::string& bytes) { builder.AddBytes(path.c_str(), bytes.data(), bytes.size()); }
    void OpenArchive() {
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
    }

    CKernel kernel;
    CKernel* previous;
    TempDataDir dir;
    CDadBuilder builder;
};

class TexGl : public TexGlBase {
protected:
    void SetUp() override {
        gl_UseLibrary();
        ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
        SetDisplayMode();
        SetPalettes();
    }
    void TearDown() override {
        glScene_SaveIfFailed();
        hostGl_SetCapture(false);
        r3d_FreeTextures();
        r3d_Shutdown();
    }
    HeadlessHostScope host;
};

}  // namespace

TEST_F(TexGl, FileLevelsThenTheChainCompletedFromTheLastLevelsFirstTexels) {
    std::vector<uint8_t> texels;
    Add("t\\sixtyfour.3df", P8File(64, 64, 8, &texels));
    OpenArchive();
    dad_ChangeDir("t");
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed pixels" : "32-bit");
        gPacked_pixels = packed ? 1 : 0;
        const int before = gTexture_count;
        const TexHandle t = tex_Load3df("sixtyfour");
        ASSERT_FALSE(tex_IsNone(t));
        EXPECT_EQ(gTexture_count, before + 1);
        EXPECT_EQ(t, reinterpret_cast<TexHandle>(&gTexture_table[before]));
        // Seven levels: the file's 64, 32, 16, 8 and then 4, 2, 1 made from
        // the start of the 8 x 8 level; none beyond.
        const int sizes[] = {64, 32, 16, 8, 4, 2, 1};
        const uint32_t starts[] = {0, 4096, 4096 + 1024, 4096 + 1024 + 256, 5376, 5376, 5376};
        for (int level = 0; level < 7; ++level) {
            SCOPED_TRACE(level);
            const Level l = ReadLevel(t, level);
            ASSERT_EQ(l.width, sizes[level]);
            ASSERT_EQ(l.height, sizes[level]);
            for (int i = 0; i < l.width * l.height; ++i) {
                const std::vector<uint8_t> want = Expected(texels[starts[level] + uint32_t(i)], packed);
                ASSERT_EQ(std::vector<uint8_t>(l.rgba.begin() + i * 4, l.rgba.begin() + i * 4 + 4), want) << "texel " << i;
            }
        }
        EXPECT_EQ(ReadLevel(t, 7).width, 0);
    }
}

TEST_F(TexGl, AChainDownTo1x1IsTheFileAlone) {
    std::vector<uint8_t> texels;
    Add("eight.3df", P8File(8, 8, 1, &texels));
    OpenArchive();
    const TexHandle t = tex_Load3df("eight");
    ASSERT_FALSE(tex_IsNone(t));
    // The 1 x 1 level is the file's last texel, not the 2 x 2 level's first.
    const Level last = ReadLevel(t, 3);
    ASSERT_EQ(last.width, 1);
    EXPECT_EQ(std::vector<uint8_t>(last.rgba.begin(), last.rgba.begin() + 4), Expected(texels.back(), gPacked_pixels));
    EXPECT_EQ(ReadLevel(t, 4).width, 0);
}

TEST_F(TexGl, ANonSquareChainHalvesEachSideToOneAndDrawsTextured) {
    // 64 x 32 down to 2 x 1, then 1 x 1: a chain GL finds complete.
    Add("wide.3df", P8File(64, 32, 1));
    OpenArchive();
    const TexHandle t = tex_Load3df("wide");
    const int widths[] = {64, 32, 16, 8, 4, 2, 1}, heights[] = {32, 16, 8, 4, 2, 1, 1};
    for (int level = 0; level < 7; ++level) {
        const Level l = ReadLevel(t, level);
        EXPECT_EQ(l.width, widths[level]) << level;
        EXPECT_EQ(l.height, heights[level]) << level;
    }
    EXPECT_EQ(ReadLevel(t, 7).width, 0);

    // Drawn far smaller than the texture, minification takes a small level:
    // a complete chain shows texels, an incomplete one would be black.
    hostGl_SetCapture(true);
    r3d_SetViewport(&gBattle_viewport, 0x00FFFFFFu);
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r3d_BindTexture(reinterpret_cast<TextureRecord*>(t));
    glScene_Quad(100, 100, 104, 102, 10, 1, 1, 1);
    r3d_EndFrame();
    const Rgb drawn = glScene_Pixel(101, 100);
    EXPECT_NE(drawn, (Rgb{0, 0, 0}));
    EXPECT_NE(drawn, (Rgb{255, 255, 255}));
}

TEST_F(TexGl, TexelZeroIsCutThroughTheGamePaletteAndEveryBlackThroughTheSprites) {
    Add("cuts.3df", P8File(8, 8, 8));  // level 0 holds the indexes 0..63
    OpenArchive();
    gPacked_pixels = 0;
    const TexHandle game = tex_Load3df("cuts");
    const TexHandle sprite = tex_LoadSprite3df("cuts");
    ASSERT_FALSE(tex_IsNone(game));
    ASSERT_FALSE(tex_IsNone(sprite));
    // The game palette is current again after the sprite load.
    EXPECT_EQ(gCurrent_palette.rgba, gGame_palette.rgba);
    const Level g = ReadLevel(game, 0), s = ReadLevel(sprite, 0);
    EXPECT_EQ(g.rgba[3], 255);       // index 0: cut
    EXPECT_EQ(g.rgba[7 * 4 + 3], 0);  // index 7 kept in the game palette ...
    EXPECT_EQ(s.rgba[7 * 4 + 3], 255);  // ... cut as the sprite palette's black
    EXPECT_EQ(s.rgba[0 * 4 + 3], 255);
    EXPECT_EQ(s.rgba[8 * 4 + 3], 0);
}

TEST_F(TexGl, SixteenBitTexelsKeepWhereTheirAlphaBitIsSet) {
    // ARGB1555: alpha bit set and pure red; alpha bit clear and blue.
    std::vector<uint16_t> texels(16 * 16, uint16_t(0x8000u | 31u << 10));
    texels[1] = uint16_t(31u);
    Add("argb.3df", File16(texels, 16));
    OpenArchive();
    const TexHandle t = tex_Load3df("argb");
    ASSERT_FALSE(tex_IsNone(t));
    const Level l = ReadLevel(t, 0);
    EXPECT_EQ(std::vector<uint8_t>(l.rgba.begin(), l.rgba.begin() + 8), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 255, 255}));
    // Completed down to 1 x 1 from the file's one level.
    EXPECT_EQ(ReadLevel(t, 4).width, 1);
    EXPECT_EQ(ReadLevel(t, 5).width, 0);
}

// ---- On the recording GL -------------------------------------------------------

namespace {

class TexFake : public TexGlBase {
protected:
    void SetUp() override {
        glFake_Install();
        ASSERT_EQ(r3d_Init(), 1);
        SetPalettes();
        Add("ok.3df", P8File(8, 8, 8));
        const std::string yiq = "3df v1.0\nyiq\nlod range: 8 8\naspect ratio: 1 1\n" + std::string(80 + 64, '\0');
        Add("yiq.3df", yiq);
        OpenArchive();
        glFake_ClearCalls();
    }
    void TearDown() override {
        gTexture_count = 0;
        gl_UseLibrary();
    }
    HeadlessHostScope host;
};

}  // namespace

TEST_F(TexFake, MissingOrRefusedFilesTakeNoRecord) {
    EXPECT_EQ(tex_Load3df("absent"), kTexLoadFailed);
    EXPECT_EQ(tex_LoadSprite3df("absent"), 0);
    // An 8-bit format other than p8 has no path to GL.
    EXPECT_EQ(tex_Load3df("yiq"), kTexLoadFailed);
    EXPECT_EQ(gTexture_count, 0);
    EXPECT_EQ(glFake_Count("GenTextures"), 0);
}

TEST_F(TexFake, ALoadBetweenTwoBindsMakesTheNextBindReachGl) {
    TextureRecord* a = reinterpret_cast<TextureRecord*>(tex_Load3df("ok"));
    r3d_BindTexture(a);
    glFake_ClearCalls();
    r3d_BindTexture(a);
    EXPECT_EQ(glFake_Count("BindTexture"), 0);
    const TexHandle b = tex_Load3df("ok");
    EXPECT_NE(b, reinterpret_cast<TexHandle>(a));
    glFake_ClearCalls();
    r3d_BindTexture(a);
    EXPECT_EQ(glFake_Count("BindTexture"), 1);
}

TEST_F(TexFake, TheLoadTakesTheNextRecordWithPriorityZeroAndTheFullChain) {
    const TexHandle t = tex_Load3df("ok");
    const TextureRecord* r = reinterpret_cast<const TextureRecord*>(t);
    EXPECT_EQ(r, &gTexture_table[0]);
    EXPECT_EQ(r->priority, 0.0f);
    EXPECT_EQ(glFake_Priority(r->name), 0.0f);
    EXPECT_EQ(glFake_Count("TexImage2D"), 4);  // 8, then 4, 2, 1
    EXPECT_EQ(gBound_texture, 0u);
}

TEST_F(TexFake, The4001stTextureIsFatalNamingIt) {
    gTexture_count = kTextureTableSize - 1;
    EXPECT_FALSE(tex_IsNone(tex_Load3df("ok")));
    EXPECT_FATAL(tex_Load3df("ok"), "\"ok.3df\" would be texture 4001");
    EXPECT_EQ(gTexture_count, kTextureTableSize);
}

TEST_F(TexFake, WithNoSurfaceOpenTexturesAreOnlyRead) {
    r3d_Shutdown();
    tex_ResetLoaded();
    EXPECT_EQ(tex_Load3df("ok"), 1);
    EXPECT_EQ(tex_LoadedCount(), 1);
    EXPECT_EQ(gTexture_count, 0);
    tex_ResetLoaded();
}
