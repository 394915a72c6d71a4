// databuild_aimodels.h -- the AI model data files: for every model type
// that "AIModels" defines, the regeneration over nodes made from the type's
// width, depth, origin and style, written by the program's own writer to
// "corvelai/data/<name in lower case>.bin".
#pragma once

#include <string>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "tools/databuild/databuild_step.h"

// The nodes of the type's footprint and floor in AI units: the footprint
// rectangle (with its side midpoints), and the floor the 3D object is made
// with.  An enterable building gets a
// grid of floor tiles behind one door on its low y side; a wall none; a
// vehicle four crew stations on its long sides (the siege tower eight).
struct SyntheticModelNodes {
    std::vector<float> external;
    std::vector<float> internal;
    float groundBounds[6];
    float fullBounds[6];
};
SyntheticModelNodes databuild_ModelNodes(int type, const ModelTypeRecord& record);

// The height of the type's 3D object in AI units.
float databuild_ModelHeight(int type, const ModelTypeRecord& record);

// The type's file bytes, regenerated from the nodes of its 3D object
// (databuild_objects.h); empty, with the reason, when the object cannot be
// read.
std::vector<uint8_t> databuild_ModelFile(int type, const ModelTypeRecord& record, std::string* error = nullptr);

// The model types and strongholds as the program reads them at its start,
// from a data folder; any: whether its sources define model types at all.
bool databuild_LoadModelTypes(const std::string& dataDir, bool* any, std::string* error);

// Reads the model types from the data folder, writes every file, reads each
// back and checks that the largest stronghold and a battle's vehicles fit
// the pools.
bool databuild_AiModels(DataBuild& build, std::string* error);
