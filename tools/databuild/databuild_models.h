// databuild_models.h -- the "3D models" step: the default models, each
// loaded once as the game loads it (normals, bounds and face order by the
// program's own functions) and written in the prepared cached form, with
// its textures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kernel/kernel.h"
#include "tools/databuild/databuild_step.h"
#include "tools/databuild/model_shapes.h"

using DataFile = std::pair<std::string, std::vector<uint8_t>>;

class CDadBuilder;

// The builder's own model loading: the archive written to a scratch file and
// opened in a kernel of its own with the model system up, as the game loads
// models; all of it taken down, the previous kernel made global again and
// the scratch file removed on destruction.
class DataModelSession {
public:
    DataModelSession(CDadBuilder& archive, const char* tag);
    ~DataModelSession();
    DataModelSession(const DataModelSession&) = delete;
    DataModelSession& operator=(const DataModelSession&) = delete;

private:
    std::string mScratch;
    CKernel mKernel;
    CKernel* mPrevious = nullptr;
};

// Every file of the default model set at its archive path.
bool databuild_ModelFiles(std::vector<DataFile>* files, std::string* error);
bool databuild_Models(DataBuild& build, std::string* error);
// The files of models described in plain records, each loaded once and
// written in the prepared cached form, its textures in its level folder 0.
bool databuild_ShapeFiles(const std::vector<ShapeModel>& shapes, std::vector<DataFile>* files, std::string* error);
