// model_fixture.h -- what the model tests share: a kernel of their own with
// the model lists, an archive made from model descriptions, and small
// models to load.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/model.h"
#include "engine3d/model_write.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

// A face of a source model.
ModelSourceFace SourceFace(uint16_t a, uint16_t b, uint16_t c, int d = -1, uint32_t mapping = 0,
                           int32_t part = -1);
TexMapping SourceMapping(uint32_t definition, float u0 = 0.0f, float v0 = 0.0f, float size = 0.5f);
TexDefinition SourceDefinition(const char* name, uint32_t key = 0, uint32_t fileNumber = 0);

// A cube of eight vertices as six quads in one part, centred at (x, y, z).
ModelSourceLevel CubeLevel(float x, float y, float z, float half, const char* texture);
// Two levels: level 0 two objects, the first a part tree (a base with a run
// of two children), level 1 one cube.
ModelSource TwoLevelSource(uint32_t type);

class ModelTest : public ::testing::Test {
public:
    // heapSize: the kernel heap (the animation pools need a larger one).
    explicit ModelTest(uint32_t heapSize = 1u << 24);
    ~ModelTest() override;

    // Adds the files below an archive folder, and a texture for each
    // definition number named in TEXDEFN.BIN of each level.
    void AddModel(const std::string& folder, const std::vector<ModelCacheFile>& files);
    void AddFile(const std::string& path, const std::vector<uint8_t>& bytes);
    void AddTexture(const std::string& path);
    // Writes the archive with the sky box and arrow, opens it, takes the
    // lists.
    void Open();
    // Changes to the folder, loads, and goes back to the root.
    Model* Load(const std::string& folder, const char* shared = nullptr, const char* anim = nullptr);

    CKernel kernel;
    CKernel* previous;
    TempDataDir dir;
    CDadBuilder builder;
    bool opened = false;
};

// Every file a writer made, by path.
std::string FileText(const std::vector<ModelCacheFile>& files, const std::string& path);
