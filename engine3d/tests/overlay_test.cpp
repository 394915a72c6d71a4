// The overlay list read back from the recording GL: queueing, anchors,
// layer order, the limits of a frame and the GL calls a flush costs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// Fixture for the overlay tests. It swaps in the recording GL and a kernel of its own, then sets
// up a small sprite table and an empty overlay. A test selects a layer, queues items and calls
// r3d_EndFrame, then reads the result from gOverlay or from glFake_Calls. The overlay, texture and
// sprite tables are globals, so SetUp and TearDown both reset what would leak from one test into
// the next.
class Overlay : public ::testing::Test {
protected:
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        glFake_Install();
        ASSERT_EQ(r3d_Init(), 1);
        memset(gSprite_defs, 0, sizeof gSprite_defs);
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        // Two pages, each a texture of the table.
        for (int p = 0; p < 2; ++p) {
            // The page handle is the address of the record, so the record must stay in
            // gTexture_table while the sprites use it. TearDown sets the count back to 0, and the
            // next test takes the same two slots.
            TextureRecord& t = gTexture_table[gTexture_count++];
            gGl.GenTextures(1, &t.name);
            gSprite_pages[p] = reinterpret_cast<TexHandle>(&t);
        }
        // The fields are page, x, y, width and height: sprite 5 lies at (16, 32) on page 0, 7 wide
        // and 9 high.
        gSprite_defs[5] = SpriteDef{0, 16, 32, 7, 9};
        gSprite_defs[6] = SpriteDef{1, 0, 0, 8, 8};
        gSprite_defs[7] = SpriteDef{900, 0, 0, 8, 8};  // no such page
        // A texture still noted as bound would let the first sprite skip its BindTexture and upset
        // the counts.
        gBound_texture = 0;
        r3d_ClearOverlay();
        gOverlay.layerCount = 0;
        // -1 means no layer is selected. Items queued in that state take a slot but are not drawn.
        gOverlay.currentLayer = -1;
        // Drops the calls made by the setup itself, so the tests count only their own.
        glFake_ClearCalls();
    }
    void TearDown() override {
        r3d_ClearOverlay();
        gOverlay.layerCount = 0;
        gTexture_count = 0;
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        gl_UseLibrary();
        // The kernel is a member and dies with the fixture, so the global must stop pointing at it
        // first.
        kernel_SetGlobal(previous);
    }

    // The red of every Color3f of the flush, in call order: lines and
    // rectangles carry their test number there.
    static std::vector<int> DrawnColours() {
        std::vector<int> out;
        // A red of 255 is skipped, so a test number has to stay below 255. Adding 0.5 before the
        // cut recovers the byte: 5 / 255 x 255 may come out just under 5.
        for (const GlCall& c : glFake_Calls())
            if (c.name == "Color3f" && c.args[0] < 0.999) out.push_back(int(c.args[0] * 255.0 + 0.5));
        return out;
    }
    // Counts the calls whose first argument is the given one, such as Enable with GL_BLEND. The
    // exact comparison holds because GL constants are whole numbers that a double stores exactly.
    static int Count(const char* name, double arg) {
        int n = 0;
        for (const GlCall& c : glFake_Calls())
            if (c.name == name && !c.args.empty() && c.args[0] == arg) ++n;
        return n;
    }

    // Declared before the kernel, so it is built first and destroyed last.
    HeadlessHostScope host;
    CKernel kernel{4 << 20, kKernelAnyBase};
    CKernel* previous = nullptr;
};

}  // namespace

TEST_F(Overlay, AnchorsPlaceTheSpritesCornerAndTexCoordsStayInsideItsRectangle) {
    // Sprite 5 is 7 x 9 at (16, 32) of page 0.
    struct Case {
        // Anchor 1 takes off the width (100 - 7 = 93), 2 the height (50 - 9 = 41) and 3 both.
        // Anchor 4 takes off the halves 3 and 4, giving (97, 46). Unknown anchors such as 9 and -1
        // behave as 0.
        int anchor;
        int x, y;
    } cases[] = {{0, 100, 50}, {1, 93, 50}, {2, 100, 41}, {3, 93, 41}, {4, 97, 46}, {9, 100, 50}, {-1, 100, 50}};
    r3d_SetOverlayLayer(1.0f);
    for (const Case& c : cases) {
        r3d_ClearOverlay();
        r3d_QueueSprite(5, 100.9f, 50.7f, 0, c.anchor);
        ASSERT_EQ(gOverlay.itemCount, 1);
        EXPECT_EQ(gOverlay.items[0].x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(gOverlay.items[0].y, c.y) << "anchor " << c.anchor;
    }
    // The item left by the last case. Its left and top are 16 and 32 less 0.5, its right and
    // bottom 23 and 41 less 0.55, each divided by 255.
    const OverlayItem& item = gOverlay.items[0];
    EXPECT_FLOAT_EQ(item.v.st[0], 15.5f / 255.0f);
    EXPECT_FLOAT_EQ(item.v.st[1], 31.5f / 255.0f);
    EXPECT_FLOAT_EQ(item.v.st[2], 22.45f / 255.0f);
    EXPECT_FLOAT_EQ(item.v.st[3], 40.45f / 255.0f);
    EXPECT_EQ(r3d_SpriteWidth(5), 7);
    EXPECT_EQ(r3d_SpriteHeight(5), 9);
    // Sprite numbers run from 0 to 799; outside that range the size is 0.
    EXPECT_EQ(r3d_SpriteWidth(800), 0);
    EXPECT_EQ(r3d_SpriteHeight(-1), 0);
}

TEST_F(Overlay, DeeperLayersDrawFirstAndALayerSelectedAgainKeepsItsPlace) {
    // Colours 0x0A0000 .. carry the order of queueing in their red.
    r3d_SetOverlayLayer(0.25f);
    r3d_QueueLine(0, 0, 10, 10, 0x010000);
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueRect(0, 0, 10, 10, 0x020000);
    r3d_SetOverlayLayer(0.25f);
    r3d_QueueLine(0, 0, 10, 10, 0x030000);
    r3d_SetOverlayLayer(0.5f);
    r3d_QueueLine(0, 0, 10, 10, 0x040000);
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueLine(0, 0, 10, 10, 0x050000);
    // Five selections but three depths: 0.25, 1.0 and 0.5 take places 0, 1 and 2, and a repeated
    // depth finds its old place.
    EXPECT_EQ(gOverlay.layerCount, 3);
    r3d_EndFrame();
    // Depth 1.0 gives 2 and 5, then 0.5 gives 4, then 0.25 gives 1 and 3. Within a layer the order
    // of queueing holds, even when other layers were selected in between.
    EXPECT_EQ(DrawnColours(), (std::vector<int>{2, 5, 4, 1, 3}));
    // Emptied: items and layers.
    EXPECT_EQ(gOverlay.itemCount, 0);
    EXPECT_EQ(gOverlay.layerCount, 0);
}

TEST_F(Overlay, LinesAndRectanglesTruncateTheirEndsAndTakeTheColourWord) {
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueLine(10.9f, -3.7f, 20.2f, 30.5f, 0x00FF8040);
    r3d_QueueRect(1.5f, 2.5f, 11.5f, 12.5f, 0x000000FF);
    r3d_EndFrame();
    std::vector<std::string> seen;
    for (const GlCall& c : glFake_Calls()) {
        if (c.name == "Begin" || c.name == "Vertex3f" || c.name == "Color3f") {
            std::string s = c.name;
            // Colours reach GL as fractions of 1, so they are scaled back to bytes to compare with
            // the colour word.
            for (double a : c.args) s += " " + std::to_string(c.name == "Color3f" ? int(a * 255.0 + 0.5) : int(a));
            seen.push_back(s);
        }
    }
    // Begin 1 is GL_LINES and Begin 2 is GL_LINE_LOOP, so the rectangle is an outline of four
    // corners that GL closes itself. The word 0x00FF8040 splits into red 255, green 128 and blue
    // 64.
    const std::vector<std::string> expected = {
        "Color3f 255 128 64", "Begin 1",          "Vertex3f 10 -3 0", "Vertex3f 20 30 0",
        "Color3f 0 0 255",    "Begin 2",          "Vertex3f 1 2 0",   "Vertex3f 11 2 0",
        "Vertex3f 11 12 0",   "Vertex3f 1 12 0",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Overlay, ItemsWithoutALayerUncolouredMarkersAndBadSpritesDrawNothing) {
    r3d_QueueLine(0, 0, 1, 1, 0x010000);      // no layer yet this frame
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueMarker(5, 5, 0);                  // kept off the radar: a slot, no pixels
    r3d_QueueSprite(7, 0, 0, 0, 0);            // its page is outside the table
    r3d_QueueSprite(800, 0, 0, 0, 0);          // refused: no such sprite
    r3d_QueueSprite(-2, 0, 0, 0, 0);
    // The line without a layer, the uncoloured marker and sprite 7 each hold a slot; sprites 800
    // and -2 are refused when queued.
    EXPECT_EQ(gOverlay.itemCount, 3);
    r3d_EndFrame();
    EXPECT_EQ(glFake_Count("Begin"), 0);
    EXPECT_EQ(glFake_Count("BindTexture"), 0);
}

// The radar's blips are dots in their side's colour round their point.
TEST_F(Overlay, AMarkerIsADotInItsColour) {
    r3d_SetOverlayLayer(0.15f);
    r3d_QueueMarker(40.7f, 20.2f, 0x2050FF);
    r3d_EndFrame();
    ASSERT_EQ(Count("Begin", GL_QUADS), 1);
    EXPECT_EQ(DrawnColours(), std::vector<int>({0x20}));
    std::vector<std::pair<double, double>> corners;
    for (const GlCall& c : glFake_Calls())
        if (c.name == "Vertex3f") corners.push_back({c.args[0], c.args[1]});
    ASSERT_EQ(corners.size(), 4u);
    // The point is cut to (40, 20), and the dot runs from one pixel before it to two after: 39 to
    // 42 and 19 to 22. Two opposite corners are enough to fix the square.
    EXPECT_EQ(corners[0], std::make_pair(39.0, 19.0));
    EXPECT_EQ(corners[2], std::make_pair(42.0, 22.0));
}

TEST_F(Overlay, AnEmptyListIsNotFlushed) {
    r3d_SetOverlayLayer(1.0f);
    r3d_EndFrame();
    // Selecting a layer is not work by itself: without an item the flush does not even touch the
    // fog state.
    EXPECT_EQ(Count("Disable", GL_FOG), 0);
    EXPECT_EQ(glFake_Count("Begin"), 0);
}

TEST_F(Overlay, The801stItemAndThe101stLayerAreRefusedWithOneWarningAFrame) {
    TempDataDir dir;
    r3d_SetOverlayLayer(1.0f);
    // The last five lines have another colour, so an overwritten slot 799 would show in its flags.
    for (int i = 0; i < 805; ++i) r3d_QueueLine(0, 0, 1, 1, i < 800 ? 0x010000 : 0x020000);
    EXPECT_EQ(gOverlay.itemCount, kOverlayMaxItems);
    EXPECT_EQ(gOverlay.items[799].flags, 0x010000);
    r3d_EndFrame();
    EXPECT_EQ(glFake_Count("Begin"), 800);

    // Depths 0 to 99 fill the layer list. Depths 100, 101 and 102 are refused, and each refusal
    // leaves no layer selected.
    for (int l = 0; l < 103; ++l) r3d_SetOverlayLayer(float(l));
    EXPECT_EQ(gOverlay.layerCount, kOverlayMaxLayers);
    // The refused layer's items are not drawn on another one.
    r3d_QueueLine(0, 0, 1, 1, 0x030000);
    EXPECT_EQ(gOverlay.items[0].layer, -1);
    // Depth 99 already has place 99, so it can be selected although the list is full.
    r3d_SetOverlayLayer(99.0f);
    EXPECT_EQ(gOverlay.currentLayer, 99);

    int itemWarnings = 0, layerWarnings = 0;
    for (const std::string& line : dir.TraceLines()) {
        if (line.find("Overlay list full") != std::string::npos) ++itemWarnings;
        if (line.find("Overlay layers full") != std::string::npos) ++layerWarnings;
    }
    // Five items and three layers were refused, yet each kind is reported once.
    EXPECT_EQ(itemWarnings, 1);
    EXPECT_EQ(layerWarnings, 1);
}

TEST_F(Overlay, RepeatedSpritesOfOnePageBindOnceAndChangeStatesOnlyOnAChange) {
    r3d_SetOverlayLayer(1.0f);
    // A grid of 80 sprites a row and 10 rows, all from page 0 with equal flags, so no state has to
    // change between them.
    for (int i = 0; i < 800; ++i) r3d_QueueSprite(5, float(i % 80) * 8, float(i / 80) * 10, 0x60, 0);
    glFake_ClearCalls();
    r3d_EndFrame();
    EXPECT_EQ(glFake_Count("BindTexture"), 1);
    EXPECT_EQ(Count("Enable", GL_BLEND), 1);
    EXPECT_EQ(Count("Enable", GL_ALPHA_TEST), 1);
    EXPECT_EQ(glFake_Count("Begin"), 800);

    // Page 0 (bound still from the frame before), page 1, a line, page 1
    // again: the line forgets the bind.
    r3d_SetOverlayLayer(1.0f);
    r3d_QueueSprite(5, 0, 0, 0, 0);
    r3d_QueueSprite(6, 0, 0, 0, 0);
    r3d_QueueSprite(6, 0, 0, 0, 0);
    r3d_QueueLine(0, 0, 1, 1, 0xFF);
    r3d_QueueSprite(6, 0, 0, 0, 0);
    glFake_ClearCalls();
    r3d_EndFrame();
    EXPECT_EQ(glFake_Count("BindTexture"), 2);
    // Blending is still on from the frame before; the first sprite with flags 0 turns it off, and
    // nothing after it needs another change.
    EXPECT_EQ(Count("Disable", GL_BLEND), 1);
}

TEST_F(Overlay, ScreenPointsAreAlignedWithTheirBytesAndTheFramesAreReset) {
    // Both frames are spoiled first, so the comparison with the identity below proves that the
    // call resets them.
    gViewer_frame.m[3][0] = 5.0f;
    gOrder_marker_frame.m[0][0] = 2.0f;
    ASSERT_EQ(r3d_InitScreenPoints(), 1);
    ASSERT_NE(gScreen_point_list, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gScreen_point_list) % 32, 0u);
    // The whole block past the aligned start is ours to write.
    memset(gScreen_point_list, 0xAB, kScreenPointBytes);
    EXPECT_EQ(memcmp(&gViewer_frame, &gMath3dIdentity, sizeof(Matrix4)), 0);
    EXPECT_EQ(memcmp(&gOrder_marker_frame, &gMath3dIdentity, sizeof(Matrix4)), 0);
    // Angles count 1024 to a quarter turn, so this sine is 1.
    EXPECT_FLOAT_EQ(math3d_Sin(1024), 1.0f);
    EXPECT_EQ(r3d_FreeScreenPoints(), 1);
    EXPECT_EQ(gScreen_point_list, nullptr);
    // Freeing again with the pointer already null still reports success.
    EXPECT_EQ(r3d_FreeScreenPoints(), 1);
}

namespace {

// Builds an 8 x 8 paletted texture file in memory. info.data only points at texels, which must
// outlive the write. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string Page() {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 8, &info));
    std::vector<uint8_t> texels(info.dataSize, 3);
    info.data = texels.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

// Records 0, 1, 2 ... each {n % 3, n, 2n, 3n + 1, n + 2}, then extra bytes.
std::string Definitions(int records, int extraBytes) {
    std::string bytes;
    for (int n = 0; n < records; ++n) {
        const int32_t field[5] = {n % 3, n, 2 * n, 3 * n + 1, n + 2};
        bytes.append(reinterpret_cast<const char*>(field), sizeof field);
    }
    // Fewer than 20 extra bytes make an incomplete record, since a record is five 32-bit numbers.
    bytes.append(size_t(extraBytes), '\x7F');
    return bytes;
}

// Writes dad.io into the test's folder and opens it. An empty txd leaves the definition file out,
// and without pages too there is no sprites folder at all. The caller closes the archive before
// building another.
void Archive(const TempDataDir& dir, const std::string& txd, bool pages = true) {
    CDadBuilder builder;
    const std::string page = Page();
    if (pages) {
        // gfx2 is missing: loading stops there, gfx3 stays unloaded.
        for (const char* name : {"sprites\\gfx0.3df", "sprites\\gfx1.3df", "sprites\\gfx3.3df"})
            builder.AddBytes(name, page.data(), page.size());
    }
    if (!txd.empty()) builder.AddBytes("sprites\\gfx.txd", txd.data(), txd.size());
    builder.AddBytes("other\\x.txt", "x", 1);
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
}

int Warnings(const TempDataDir& dir, const char* text) {
    int n = 0;
    for (const std::string& line : dir.TraceLines())
        if (line.find("Warning") != std::string::npos && line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST_F(Overlay, PagesLoadUpToTheFirstMissingOneAndTheDefinitionsAreChecked) {
    // The warning comes with a size that is not whole records or with more than 800 of them: 3
    // records and 7 bytes make 67 bytes, so three are read and the rest is reported.
    struct Case {
        int records, extraBytes;
        int read;     // records that land in the table
        bool warned;
    } cases[] = {{3, 0, 3, false}, {3, 7, 3, true}, {800, 0, 800, false}, {801, 0, 800, true},
                 {805, 13, 800, true}, {0, 19, 0, true}};
    for (const Case& c : cases) {
        TempDataDir dir;
        Archive(dir, Definitions(c.records, c.extraBytes));
        // Entries the loader does not write keep 0x11111111 as their page, which tells them from
        // loaded ones.
        memset(gSprite_defs, 0x11, sizeof gSprite_defs);
        gSprite_pages[5] = 77;  // an earlier battle's
        r3d_LoadSprites();
        char cwd[kCore3dDirSize];
        core3d_GetDir(cwd);
        EXPECT_STREQ(cwd, "dad:\\");
        EXPECT_FALSE(tex_IsNone(gSprite_pages[0]));
        EXPECT_FALSE(tex_IsNone(gSprite_pages[1]));
        EXPECT_TRUE(tex_IsNone(gSprite_pages[2]));
        EXPECT_TRUE(tex_IsNone(gSprite_pages[3]));
        EXPECT_TRUE(tex_IsNone(gSprite_pages[5]));
        // Looks at both sides of the boundary. With nothing read, c.read - 1 is -1, and with a
        // full table c.read is 800; both are skipped.
        for (int n : {0, 1, c.read - 1, c.read, 799}) {
            if (n < 0 || n >= kSpriteCount) continue;
            const SpriteDef& d = gSprite_defs[n];
            if (n < c.read) {
                EXPECT_EQ(d.page, n % 3) << c.records << " records, sprite " << n;
                EXPECT_EQ(d.height, n + 2) << c.records << " records, sprite " << n;
            } else {
                EXPECT_EQ(d.page, 0x11111111) << c.records << " records, sprite " << n;
            }
        }
        EXPECT_EQ(Warnings(dir, "gfx.txd"), c.warned ? 1 : 0) << c.records << " records";
        dad_CloseArchive();
        // Each pass loads pages into the texture table again, so its count starts over.
        gTexture_count = 0;
    }
}

TEST_F(Overlay, AMissingDefinitionFileOrFolderLeavesTheTableAsItWas) {
    TempDataDir dir;
    Archive(dir, "");
    gSprite_defs[3] = SpriteDef{1, 2, 3, 4, 5};
    r3d_LoadSprites();
    EXPECT_EQ(gSprite_defs[3].width, 4);
    dad_CloseArchive();

    Archive(dir, "", false);
    // Starting away from the root shows that a failed load keeps the current folder.
    core3d_ChangeDir("other");
    r3d_LoadSprites();
    char cwd[kCore3dDirSize];
    core3d_GetDir(cwd);
    EXPECT_STREQ(cwd, "dad:\\other\\");
    // The count covers the trace of both halves, so the first load, which found its folder, must
    // not have given this warning.
    EXPECT_EQ(Warnings(dir, "SPRITES"), 1);
    dad_CloseArchive();
}

// The last character is '0' plus the page number, with no second digit: 10 gives ':' and 17 gives
// 'A'. Five chars hold the four of the name and the closing zero.
TEST(SpritePages, NamesRunOnPastNine) {
    char name[5];
    struct Case {
        int page;
        const char* name;
    } cases[] = {{0, "gfx0"}, {9, "gfx9"}, {10, "gfx:"}, {11, "gfx;"}, {17, "gfxA"}};
    for (const Case& c : cases) {
        r3d_SpritePageName(c.page, name);
        EXPECT_STREQ(name, c.name);
    }
}
