// databuild_campaign_maps.cpp -- both campaigns' maps into the archive.  The
// territory files are made from the territory layer written beside them,
// so the two always agree.
#include "tools/databuild/databuild_campaign_maps.h"

#include <filesystem>

#include "strategy/screens/map_view.h"
#include "strategy/sim/map_files.h"
#include "strategy/sim/territory.h"
#include "tools/databuild/campaign_map.h"
#include "tools/databuild/tga_writer.h"

namespace {

// The map images are the builder's 8-bit colour-mapped TGA files; the map
// palettes are kept as blue, green, red bytes, as the files store them.
std::string Tga8(int width, int height, const uint8_t* palette, const uint8_t* topDownCells) {
    uint32_t words[256];
    for (int i = 0; i < 256; ++i)
        words[i] = uint32_t(palette[3 * i]) | uint32_t(palette[3 * i + 1]) << 8 |
                   uint32_t(palette[3 * i + 2]) << 16;
    std::vector<uint8_t> file = tga_WritePaletted(width, height, words, topDownCells);
    return std::string(file.begin(), file.end());
}

// The program turns the first two images upside down and inverts them.
std::string Inverted(const CampaignMap& map, const std::vector<uint8_t>& layer, const uint8_t* palette) {
    std::vector<uint8_t> cells(layer.size());
    for (size_t i = 0; i < layer.size(); ++i) cells[i] = uint8_t(255 - layer[i]);
    return Tga8(map.width, map.height, palette, cells.data());
}

// The map's wall texture: 32 x 32 courses of stone, 555, kept by the game
// though nothing draws it.
std::string WallTexture() {
    std::vector<uint16_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int course = y / 8, shift = course % 2 ? 8 : 0;
            const bool mortar = y % 8 == 7 || (x + shift) % 16 == 15;
            // Each stone a little lighter or darker than the next.
            const int tone = mortar ? 6 : 14 + ((x + shift) / 16 * 3 + course * 5) % 7;
            pixels[size_t(y * 32 + x)] = uint16_t(tone << 10 | tone << 5 | (tone - 2));
        }
    std::vector<uint8_t> file = tga_Write555(32, 32, pixels.data());
    return std::string(file.begin(), file.end());
}

}  // namespace

bool databuild_CampaignMaps(DataBuild& build, std::string* error) {
    std::error_code ec;
    // A source tree without the campaign's texts asks for no campaign.
    if (!std::filesystem::exists(build.sourceDir + "/textdb.txt", ec)) return true;
    uint8_t palettes[4][768];
    for (int p = 0; p < 4; ++p) campaignMap_Palette(p, palettes[p]);
    const uint8_t swatch = 0;
    bool ok = build.AddToArchive(kResourcePalettePath,
                                 Tga8(1, 1, palettes[1], &swatch));
    ok = build.AddToArchive(kWallTexturePath, WallTexture()) && ok;
    for (int campaign = 0; campaign < 2; ++campaign) {
        CampaignMap map;
        campaignMap_Generate(campaign, &map);
        const char* const* paths = kMapImagePaths[campaign];
        ok = build.AddToArchive(paths[0], Inverted(map, map.heights, palettes[3])) && ok;
        ok = build.AddToArchive(paths[1], Inverted(map, map.territories, palettes[0])) && ok;
        ok = build.AddToArchive(paths[2], Tga8(map.width, map.height, palettes[2], map.colours.data())) && ok;
        ok = build.AddToArchive(kResourcePaths[campaign],
                                std::string(map.resources.begin(), map.resources.end())) && ok;
        ok = build.AddToArchive(campaign ? kTerritoryInfoPath2 : kTerritoryInfoPath1,
                                std::string(map.info.begin(), map.info.end())) && ok;
    }
    if (!ok) *error = "a campaign map file is already in the archive";
    return ok;
}
