// map_layers.cpp -- the campaign map's layers and palettes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx2d/colour.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

// Reads the campaign's map images and resource file from the archive into the screen link's cell
// layers and the shared palettes, and draws the random clan colours. rm_LoadMapLayers sizes the
// map if needed, allocates the layers for a new campaign and passes each image through
// rm_ReadMapImage; for a loaded game the layers are already filled and only palettes are read.
// rm_LoadResourceLayer fills one of those layers, so it must come after the allocation. A file
// that fails a check ends the program through BadMapFile.
uint16_t* gMapImage = nullptr;

namespace {

uint16_t sClanColours[CLAN_LAST + 1];

// Does not return, so callers use their data straight after a check with no error path of their
// own.
[[noreturn]] void BadMapFile(const char* path, const char* why) {
    char text[320];
    std::snprintf(text, sizeof text, "Map file \"%s\": %s", path, why);
    err_FatalError(text);
}

std::vector<uint8_t> ReadArchiveFile(const char* path) {
    int h = dad_Open(path);
    if (h < 0) BadMapFile(path, "not in the archive");
    uint32_t size = dad_FileSize(h);
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and gives an empty vector, which the callers' size checks then
    // reject.
    if (size) dad_Read(h, int(size), bytes.data());  // a short read is fatal there
    dad_Close(h);
    return bytes;
}

uint16_t U16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }

// One image into its palette and (unless loading) a layer.
// The palette image is any size: 0 for the map size.
void LoadImage(const char* path, int palette, uint8_t* layer, int invert, int mapSized = 1) {
    std::vector<uint8_t> bytes = ReadArchiveFile(path);
    const char* why = nullptr;
    if (!rm_ReadMapImage(bytes.data(), uint32_t(bytes.size()), mapSized ? gScreenLink.mapWidth : 0,
                         mapSized ? gScreenLink.mapHeight : 0, gPalettes[palette], layer, invert, &why))
        BadMapFile(path, why);
}

}  // namespace

// Returns 1, or 0 with *why set. A zero width skips the size check and makes the cell count 0, so
// a palette-only image of any size passes.
int rm_ReadMapImage(const uint8_t* bytes, uint32_t size, int width, int height, uint8_t* palette,
                    uint8_t* cells, int invert, const char** why) {
    const size_t cellCount = size_t(width) * size_t(height);
    if (size < MAP_TGA_HEADER + MAP_TGA_PALETTE) {
        *why = "too short for its header and palette";
        return 0;
    }
    // An 8-bit colour-mapped image of 256 blue-green-red entries.
    if (bytes[1] != 1 || bytes[2] != 1 || U16(bytes + 5) != 256 || bytes[7] != 24 || bytes[16] != 8) {
        *why = "not an 8-bit image with a 256-colour palette";
        return 0;
    }
    if (width && (U16(bytes + 12) != width || U16(bytes + 14) != height)) {
        *why = "not the size of the campaign's map";
        return 0;
    }
    if (size - (MAP_TGA_HEADER + MAP_TGA_PALETTE) < cellCount) {
        *why = "too short for its cells";
        return 0;
    }
    // Copied only once every check has passed, so a rejected file leaves the palette as it was.
    std::memcpy(palette, bytes + MAP_TGA_HEADER, MAP_TGA_PALETTE);
    if (!cells) return 1;
    const uint8_t* in = bytes + MAP_TGA_HEADER + MAP_TGA_PALETTE;
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = in + size_t(row) * size_t(width);
        // The file's rows run bottom up: with a height of 400, file row 0 lands in cell row 399.
        uint8_t* dst = cells + size_t(height - 1 - row) * size_t(width);
        if (invert)
            for (int x = 0; x < width; ++x) dst[x] = uint8_t(255 - src[x]);
        else
            std::memcpy(dst, src, size_t(width));
    }
    return 1;
}

// rm_LoadMapLayers calls this only while a size is not positive; a size already set is kept.
void rm_SetCampaignMapSize() {
    gScreenLink.mapWidth = territory_MapWidth(gScreenLink.campaign);
    gScreenLink.mapHeight = territory_MapHeight(gScreenLink.campaign);
    // The second copy the slot file carries, and the scale beside it.
    gRmState.mapWidth2 = gScreenLink.mapWidth;
    gRmState.mapHeight2 = gScreenLink.mapHeight;
    gRmState.mapScale = 1.0f;
}

void rm_LoadMapLayers(int loading) {
    if (gScreenLink.mapWidth <= 0 || gScreenLink.mapHeight <= 0) rm_SetCampaignMapSize();
    const uint32_t cells = uint32_t(gScreenLink.mapWidth) * uint32_t(gScreenLink.mapHeight);
    if (!loading)
        for (uint8_t*& layer : gScreenLink.mapLayers) layer = static_cast<uint8_t*>(gKernel->AllocUp(cells));
    const char* const* paths = kMapImagePaths[gScreenLink.campaign ? 1 : 0];
    uint8_t** layers = gScreenLink.mapLayers;
    // Inverted, so a file value of 255 becomes territory 0 and 187 becomes 68, the highest the
    // check below lets through.
    LoadImage(paths[1], 0, loading ? nullptr : layers[MAP_LAYER_TERRITORY], 1);
    if (!loading)
        for (uint32_t i = 0; i < cells; ++i)
            if (layers[MAP_LAYER_TERRITORY][i] > CLAN_LAST)
                BadMapFile(paths[1], "a cell names a territory above 68");
    LoadImage(kResourcePalettePath, 1, nullptr, 0, 0);
    LoadImage(paths[0], 3, loading ? nullptr : layers[MAP_LAYER_HEIGHT], 1);
    LoadImage(paths[2], 2, loading ? nullptr : layers[2], 0);
    // The image is coloured when a map screen is entered; a loaded heap
    // image already holds it.
    if (!loading) gMapImage = static_cast<uint16_t*>(gKernel->AllocUp(cells * 2));
    // Runs on a load too, so the generator advances by the same number of draws either way.
    mapView_RandomClanColours();
}

void mapView_RandomClanColours() {
    // Nothing reads the colours, but the draws are part of the strategic
    // generator's sequence: the start relations come after them.
    for (int clan = CLAN_FIRST; clan <= CLAN_LAST; ++clan) {
        // Three separate draws in red, green, blue order; merging or reordering them would change
        // what later draws give.
        const uint32_t r = rm_Random() & 31, g = rm_Random() & 63, b = rm_Random() & 31;
        sClanColours[clan] = uint16_t(r << 11 | g << 5 | b);
    }
}

uint16_t mapView_RandomClanColour(int clan) {
    return clan >= CLAN_FIRST && clan <= CLAN_LAST ? sClanColours[clan] : 0;
}

void rm_LoadResourceLayer() {
    const char* path = kResourcePaths[gScreenLink.campaign ? 1 : 0];
    std::vector<uint8_t> bytes = ReadArchiveFile(path);
    const size_t cells = size_t(gScreenLink.mapWidth) * size_t(gScreenLink.mapHeight);
    uint8_t* layer = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    if (!layer || cells == 0) BadMapFile(path, "the map layers are not there");
    // One byte per cell with no header, so the file's size must equal the cell count exactly.
    if (bytes.size() != cells) BadMapFile(path, "not the size of the campaign's map");
    // All values are checked before the copy; ResourceColour later uses them as palette indices
    // without a check of its own.
    for (uint8_t v : bytes)
        if (v > LAND_TYPE_MAX) BadMapFile(path, "a land type is above 10");
    std::memcpy(layer, bytes.data(), cells);
}
