// model_shapes.h -- the default 3D models as plain descriptions: the sky
// dome, the arrow, four trees and a cottage in three states, each with two
// levels of detail and the textures its definitions name.  Low-poly shapes
// built from rings and boxes; every face has a mapping of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/model_write.h"

struct ShapeModel {
    std::string folder;                        // archive folder of the model
    ModelSource source;                        // raw content: the loader prepares it
    std::vector<std::vector<uint8_t>> textures;  // ".3df" files, one a definition of level 0
};

std::vector<ShapeModel> shapes_DefaultModels();
