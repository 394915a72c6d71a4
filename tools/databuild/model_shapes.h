// model_shapes.h -- the default 3D models as plain descriptions: the sky
// dome, the arrow and four trees, each with two levels of detail and the
// textures its definitions name (the buildings and vehicles are made from
// their types, databuild_objects.h).  Low-poly shapes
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

// The textures' patterns.
enum ShapePattern { SHAPE_BARK, SHAPE_LEAVES, SHAPE_NEEDLES, SHAPE_PLASTER, SHAPE_THATCH, SHAPE_STONE, SHAPE_TIMBER };
// A 32 x 32 p8 ".3df" texture of the pattern through the game palette.
std::vector<uint8_t> shapes_Texture(ShapePattern pattern);
