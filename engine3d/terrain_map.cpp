// terrain_map.cpp -- the terrain's start-up and shut-down: the land
// textures, the square table, and the height map from its image.
#include <cstdio>
#include <cstring>

#include "engine3d/ai3d_services.h"
#include "engine3d/core3d.h"
#include "engine3d/model_square_table.h"
#include "engine3d/terrain_internal.h"
#include "kernel/crand.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"

namespace {

constexpr uint32_t kMapBytes = uint32_t(kTerrainColumns) * kTerrainRows * 4;
constexpr uint32_t kTerrainSeed = 3399824;

// Filled from index 0 without gaps; gLandCount is the number of textures that loaded in a row.
TexHandle gLand[kTerrainLandTextures];
int gLandCount;

// Reads the low byte first, so bytes 0x60, 0x03 give 0x0360 = 864.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void LoadLandTextures() {
    gLandCount = 0;
    for (int n = 0; n < kTerrainLandTextures; ++n) {
        char name[16];
        snprintf(name, sizeof name, "land%d", n);
        gLand[n] = tex_Load3df(name);
        // The failed handle stays in the slot just past the loaded ones, which is why
        // terrain_LandTexture may read index gLandCount.
        if (gLand[n] == kTexLoadFailed) break;
        ++gLandCount;
    }
}

}  // namespace

// The map needs room for 760 x 865 values. Every check comes before the first write, so a refusal
// leaves the map untouched and draws no random numbers; error is set only when the result is
// false.
bool terrain_ReadImage(const uint8_t* bytes, size_t size, int32_t* map, const char** error) {
    if (size < 18) {
        *error = "shorter than its header";
        return false;
    }
    const uint8_t idLength = bytes[0], mapType = bytes[1], imageType = bytes[2];
    const uint32_t mapLength = Word(bytes + 5), mapBits = bytes[7];
    const uint32_t width = Word(bytes + 12), height = Word(bytes + 14);
    const uint8_t bits = bytes[16], descriptor = bytes[17];
    if (imageType == 9 || imageType == 10 || imageType == 11) {
        *error = "run-length coded; only uncoded images are read";
        return false;
    }
    if ((imageType != 1 && imageType != 3) || bits != 8) {
        *error = "not an uncoded 8-bit colour-mapped or grey image";
        return false;
    }
    if (width != uint32_t(kTerrainColumns) || height != uint32_t(kTerrainRows)) {
        *error = "not 760 x 865 samples";
        return false;
    }
    if (descriptor & 0x10) {
        *error = "stored right to left";
        return false;
    }
    // The colour map is skipped, not applied: the raw sample is the height. Entry sizes round up
    // to whole bytes, so 15 bits take 2.
    const size_t mapBytes = mapType ? size_t(mapLength) * ((mapBits + 7) / 8) : 0;
    const size_t offset = 18 + size_t(idLength) + mapBytes;
    const size_t pixels = size_t(kTerrainColumns) * kTerrainRows;
    // The offset is tested first because the unsigned subtraction would wrap on a file shorter
    // than it.
    if (size < offset || size - offset < pixels) {
        *error = "shorter than its samples";
        return false;
    }
    const bool topDown = (descriptor & 0x20) != 0;
    const uint8_t* p = bytes + offset;
    // Every non-zero sample takes the next number as its seed, in file
    // order: where the sea lies decides every later seed.
    for (int f = 0; f < kTerrainRows; ++f) {
        // Without the top-down bit the file starts with the last row: f = 0 lands in row 864.
        const int row = topDown ? f : kTerrainRows - 1 - f;
        int32_t* out = map + static_cast<long>(row) * kTerrainColumns;
        for (int c = 0; c < kTerrainColumns; ++c) {
            // Sample 255 gives 0, 254 gives 8 x 65536 and 0 gives 2040 x 65536. The low 19 bits
            // are still clear, so the XOR drops the seed in below the height.
            int32_t value = static_cast<int32_t>((255.0 - *p++) * 8.0 * 65536.0);
            if (value != 0) value ^= crand_Next();
            out[c] = value;
        }
    }
    return true;
}

int terrain_Init() {
    char saved[kCore3dDirSize];
    dad_GetCwd(saved, kCore3dDirSize);
    // Leaves before anything is changed, so an earlier map stays in use.
    if (dad_TryChangeDir("land") != 0) return 0;
    LoadLandTextures();
    dad_ChangeDir(saved);

    model_BuildSquareTable(kSquareTableFirstSlot, 0.0f, 0.0f, 1.0f);
    // Seeded after the square table is built, so that nothing drawn before this point shifts the
    // samples' seeds.
    crand_Seed(kTerrainSeed);

    // A map left by an earlier start-up goes first; the queries of a new
    // battle never read the last battle's AI cells before its own build.
    terrain_Free();
    gTerrainAiReady = 0;
    int32_t* map = static_cast<int32_t*>(core3d_Alloc(kMapBytes));
    // The queries keep a raw pointer to it for the whole battle.
    gKernel->Pin(map);
    uint32_t size = 0;
    auto* file = static_cast<uint8_t*>(core3d_LoadWholeFile(kTerrainImagePath, &size, nullptr));
    if (!file) trace_Error("Cannot find the height map \"%s\"", kTerrainImagePath);
    const char* error = nullptr;
    if (!terrain_ReadImage(file, size, map, &error))
        trace_Error("Height map \"%s\": %s", kTerrainImagePath, error);
    core3d_Free(file);
    gTerrainMap = map;
    terrain_ForgetHeights();
    ai3D_SetGround(terrain_HeightAt);
    terrain_ClearLod();
    terrain_SetSeasonBands(400.0f);
    return 1;
}

// Can be called again with no map loaded. The ground callback is withdrawn before the memory goes,
// and the cache is reset once the pointer is null, so a new map at the same address still counts
// as a change.
int terrain_Free() {
    if (gTerrainMap) {
        ai3D_SetGround(nullptr);
        core3d_Free(gTerrainMap);
        gTerrainMap = nullptr;
    }
    terrain_ForgetHeights();
    return 1;
}

TexHandle terrain_LandTexture(int n) {
    if (n < 0 || n >= kTerrainLandTextures) return kTexLoadFailed;
    return n <= gLandCount ? gLand[n] : kTexLoadFailed;
}

int terrain_LandTextureCount() { return gLandCount; }

const int32_t* terrain_Map() { return gTerrainMap; }
