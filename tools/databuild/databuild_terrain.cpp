// databuild_terrain.cpp -- the battle terrain's files.
#include "tools/databuild/databuild_terrain.h"

#include <cstdio>
#include <vector>

#include "engine3d/terrain.h"
#include "tools/databuild/terrain_gen.h"

// Makes the height map, then the land textures one by one, and adds each to the archive once it
// has passed its check. The first failure ends the step with *error set, after earlier files have
// already been handed to build.
bool databuild_Terrain(DataBuild& build, std::string* error) {
    const std::vector<uint8_t> image = terrainGen_Image();
    if (image.size() != kTerrainImageSize) {
        *error = "cannot make the height map";
        return false;
    }
    // One written by hand into data/dad wins.
    build.AddToArchive(kTerrainImagePath, std::string(image.begin(), image.end()));
    for (int n = 0; n < kTerrainGenLandTextures; ++n) {
        char path[32];
        // The number is not padded: n = 7 gives "land\land7.3df".
        snprintf(path, sizeof path, "land\\land%d.3df", n);
        const std::vector<uint8_t> bytes = terrainGen_LandTexture(n);
        if (bytes.empty()) {
            *error = std::string("cannot make ") + path;
            return false;
        }
        build.AddToArchive(path, std::string(bytes.begin(), bytes.end()));
    }
    return true;
}
