// flat_terrain_samples.h -- a map of samples all at height 0 that the ground
// queries read for as long as it lives.  The queries keep the corners they
// work out, so a map taking another's place (or going) must say so: a new
// array may land where the last one was.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/terrain_internal.h"

struct FlatTerrainSamples {
    std::vector<int32_t> samples = std::vector<int32_t>(size_t(kTerrainColumns) * kTerrainRows, 0);
    FlatTerrainSamples() {
        gTerrainMap = samples.data();
        terrain_ForgetHeights();
    }
    ~FlatTerrainSamples() {
        gTerrainMap = nullptr;
        terrain_ForgetHeights();
    }
    FlatTerrainSamples(const FlatTerrainSamples&) = delete;
    FlatTerrainSamples& operator=(const FlatTerrainSamples&) = delete;
};
