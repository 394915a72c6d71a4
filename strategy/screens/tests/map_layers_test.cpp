// The campaign map's images as the map loader reads them, and the relation
// colours between clans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/colour.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_map.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

// An 8-bit colour-mapped image, bottom row first, palette entry i = (i, i, i).
std::vector<uint8_t> Tga(int w, int h, const std::vector<uint8_t>& bottomFirst) {
    // Builds the 18-byte TGA header, the 256-entry palette of 3 bytes each and then the cells, so
    // a 3 x 2 image takes 18 + 768 + 6 = 792 bytes. Two-byte fields go low byte first: 0 and 1 in
    // bytes 5 and 6 make 256 palette entries.
    std::vector<uint8_t> out(18, 0);
    out[1] = 1, out[2] = 1, out[5] = 0, out[6] = 1, out[7] = 24;
    out[12] = uint8_t(w), out[13] = uint8_t(w >> 8), out[14] = uint8_t(h), out[15] = uint8_t(h >> 8);
    out[16] = 8;
    // Equal channels keep the palette checks independent of the order in which the file stores
    // blue, green and red.
    for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    out.insert(out.end(), bottomFirst.begin(), bottomFirst.end());
    return out;
}

TEST(MapImage, RowsAreTurnedOverAndInvertedWhenAsked) {
    std::vector<uint8_t> file = Tga(3, 2, {1, 2, 3, 4, 5, 6});
    uint8_t palette[768];
    std::vector<uint8_t> cells(6);
    const char* why = nullptr;
    ASSERT_EQ(rm_ReadMapImage(file.data(), uint32_t(file.size()), 3, 2, palette, cells.data(), 1, &why), 1);
    // The file's second row, 4 5 6, is the top one and comes first; inverting takes each cell from
    // 255, so 4 becomes 251.
    EXPECT_EQ(cells, (std::vector<uint8_t>{251, 250, 249, 254, 253, 252}));
    EXPECT_EQ(palette[3 * 7], 7);
    ASSERT_EQ(rm_ReadMapImage(file.data(), uint32_t(file.size()), 3, 2, palette, cells.data(), 0, &why), 1);
    EXPECT_EQ(cells, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

// Each case breaks one thing in a 792-byte file: 500 bytes end inside the palette, one byte less
// leaves five of six cells, and 2 x 3 has the right number of cells in the wrong shape.
TEST(MapImage, ImagesThatDoNotFitTheMapAreRefused) {
    const std::vector<uint8_t> good = Tga(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* why;
    } cases[] = {
        {"cut in the palette", std::vector<uint8_t>(good.begin(), good.begin() + 500), "too short for its header"},
        {"cut in the cells", std::vector<uint8_t>(good.begin(), good.end() - 1), "too short for its cells"},
        {"another size", Tga(2, 3, {1, 2, 3, 4, 5, 6}), "not the size of the campaign's map"},
        {"true colour", good, "not an 8-bit image"},
    };
    // Byte 2 is the TGA image type, where 2 means true colour; all else stays as in the good file.
    cases[3].file[2] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t palette[768];
        std::vector<uint8_t> cells(6);
        // Starts as an empty string because std::string cannot be built from a null pointer.
        const char* why = "";
        EXPECT_EQ(rm_ReadMapImage(c.file.data(), uint32_t(c.file.size()), 3, 2, palette, cells.data(), 1, &why), 0);
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
    }
}

class RelationColour : public StratWorld {
protected:
    RelationColour() { territory_AllocTables(); }
    ~RelationColour() override { territory_FreeTables(); }
};

TEST_F(RelationColour, ColoursFollowTheRelationOfTheFirstClan) {
    gPixelFormat = 1;
    // The index is the other clan's number less one, so relation[6] is clan 4's view of clan 7.
    clan_Get(4)->relation[6] = 1.0f;
    clan_Get(4)->relation[7] = RELATION_UNMET;
    clan_Get(7)->relation[3] = -1.0f;
    EXPECT_EQ(pix16_RelationColour(4, 7), pix16_PackRgb(15, 15, 7));
    EXPECT_EQ(pix16_RelationColour(7, 4), pix16_RelationBlend(-1.0f));
    EXPECT_NE(pix16_RelationColour(7, 4), pix16_RelationColour(4, 7));
    EXPECT_EQ(pix16_RelationColour(4, 8), 0);
    EXPECT_EQ(pix16_RelationColour(4, 4), pix16_PackRgb(30, 30, 30));
    // Numbers that name no clan read nothing and answer black.
    for (auto [a, b] : {std::pair{0, 4}, {4, 0}, {69, 4}, {4, 69}, {-1, -1}})
        EXPECT_EQ(pix16_RelationColour(a, b), 0) << a << "," << b;
}

}  // namespace
