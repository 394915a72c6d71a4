// ground_choice.cpp -- the AI map's grounds for the commands.
#include "tools/glentool/ground_choice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/runtime/ai_map.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "tools/glentool/host_file.h"

// The kind is picked by prefix, and the whole rest of the word must then parse. A refused "flat:"
// word may already have changed the choice, so use it only after true.
bool glentool_ParseGround(const char* text, GroundChoice* choice) {
    if (strcmp(text, "terrain") == 0) {
        choice->kind = GroundChoice::TERRAIN;
        return true;
    }
    if (strncmp(text, "flat:", 5) == 0) {
        char* end = nullptr;
        choice->kind = GroundChoice::FLAT;
        choice->flatHeight = strtof(text + 5, &end);
        // An empty height, trailing letters, "inf", "nan" and a number too large for a float are
        // refused; "flat:12.5" gives 12.5.
        return text[5] && !*end && std::isfinite(choice->flatHeight);
    }
    if (strncmp(text, "test:", 5) == 0) {
        const char* digits = text + 5;
        char* end = nullptr;
        const unsigned long v = strtoul(digits, &end, 10);
        // strtoul accepts a leading minus and wraps the value round, hence the test for '-'. Where
        // unsigned long has 64 bits, 4294967296 parses but is refused as too large for the seed.
        if (!*digits || *end || *digits == '-' || v > UINT32_MAX) return false;
        choice->kind = GroundChoice::TEST;
        choice->seed = static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

// Flat and test grounds need no files and leave the centre as the caller set it; the terrain case
// alone may write it.
bool glentool_InstallGround(const char* command, const GroundChoice& choice, bool haveCentre, float* centreX,
                            float* centreY) {
    switch (choice.kind) {
    case GroundChoice::FLAT: ai3DGround_InstallFlat(choice.flatHeight); return true;
    case GroundChoice::TEST: ai3DGround_InstallTest(choice.seed); return true;
    case GroundChoice::TERRAIN:
        // Both spellings are tried because a host file system may tell upper from lower case.
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
            fprintf(stderr, "glentool %s: no DAD.IO here (run it in a data folder)\n", command);
            return false;
        }
        // The archive has to be open before terrain_Init, which reads the land from it.
        dad_Init();
        dad_OpenArchive();
        if (!terrain_Init()) {
            fprintf(stderr, "glentool %s: the archive has no folder \"land\"\n", command);
            return false;
        }
        if (!haveCentre) {  // the middle of the battle terrain
            *centreX = static_cast<float>(kTerrainColumns) * kTerrainSampleSpacing * 5.0f;
            *centreY = static_cast<float>(kTerrainRows) * kTerrainSampleSpacing * 5.0f;
        }
        return true;
    }
    return false;
}

void glentool_AiMapHeightRange(int* lo, int* hi) {
    // Starting from the first cell keeps the range within heights really present. A level map
    // gives lo equal to hi, so a caller dividing by the difference must allow for zero.
    const ai_map_cell* cells = aiMap_Cells();
    *lo = *hi = cells[0].height;
    for (int i = 1; i < kAiMapCells; ++i) {
        *lo = cells[i].height < *lo ? cells[i].height : *lo;
        *hi = cells[i].height > *hi ? cells[i].height : *hi;
    }
}
