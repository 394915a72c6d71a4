// The default model set: every model loads as a battle loads them, within
// half of each list, and the program's own simplification finds nothing
// left to do in what the builder wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine3d/model.h"
#include "engine3d/model_files.h"
#include "engine3d/model_mesh.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_models.h"

namespace {

// Loads the generated models through the engine's own loader and checks what arrives in its shared
// lists. The fixture makes a kernel of its own the global one and generates the files in memory;
// each test then fills an archive builder from them. The order is fixed: fill the builder, call
// Open, set up the model lists, and only then call Load. One test measures how full the lists are
// after several models, the other simplifies each level again and compares it with a copy taken
// before.
const char* const kStateFolders[] = {
    "Objects\\Scenery\\Ash\\Default\\Summer",         "Objects\\Scenery\\Bush 2\\Default\\Summer",
    "Objects\\Scenery\\Pine\\Default\\Summer",        "Objects\\Scenery\\Spruce\\Default\\Summer"};

class DefaultModels : public ::testing::Test {
protected:
    DefaultModels() : kernel(1u << 24, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        math3d_BuildSinTable();
        tex_ResetLoaded();
        std::string error;
        EXPECT_TRUE(databuild_ModelFiles(&files, &error)) << error;
    }
    // The old kernel goes back last, so the freeing and closing above it run while the test's
    // kernel is still global. The kernel member is destroyed only after this body, so the global
    // pointer is not left on a dead object.
    ~DefaultModels() override {
        model_FreeLists();
        model_FreeTexturePools();
        dad_CloseArchive();
        tex_ResetLoaded();
        kernel_SetGlobal(previous);
    }
    // The builder must hold all its files by now, since the archive is written here and then
    // opened.
    void Open(CDadBuilder& builder) {
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        model_AllocTexturePools();
    }
    // model_Load is given no path, so the folder is chosen by changing the archive's current
    // directory, which is put back to the root afterwards. The result can be null, and callers
    // assert on it before use.
    Model* Load(const std::string& folder) {
        dad_ChangeDir(("dad:\\" + folder).c_str());
        Model* m = model_Load(nullptr, nullptr);
        dad_ChangeDir("dad:\\");
        return m;
    }

    CKernel kernel;
    // Must stay declared after kernel: members are initialised in declaration order, and
    // kernel_SetGlobal needs the address of a constructed kernel. It keeps the one that was global
    // before.
    CKernel* previous;
    TempDataDir dir;
    std::vector<DataFile> files;
};

}  // namespace

TEST_F(DefaultModels, TheSetLoadsAsABattleLoadsItWithinHalfOfEachList) {
    CDadBuilder builder;
    for (const DataFile& f : files) builder.AddBytes(f.first.c_str(), f.second.data(), f.second.size());
    for (const char* folder : kStateFolders) {
        // What the object database asks of a state folder.
        EXPECT_TRUE(builder.Contains((std::string(folder) + "\\0\\FACES.BIN").c_str())) << folder;
        EXPECT_TRUE(builder.Contains((std::string(folder) + "\\0\\000.3df").c_str())) << folder;
        // The models have levels 0 and 1 only, so a folder named 2 would be a third level.
        EXPECT_FALSE(builder.Contains((std::string(folder) + "\\2\\OBJECTS.BIN").c_str())) << folder;
    }
    Open(builder);
    ASSERT_EQ(model_InitLists(), 1);
    for (const char* folder : kStateFolders) {
        SCOPED_TRACE(folder);
        const Model* m = Load(folder);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->type, 12u);
        EXPECT_EQ(m->levelCount, 2u);
        // With two levels, slot 4 must repeat slot 1, the last real level.
        EXPECT_EQ(m->levels[4], m->levels[1]);
        // Every mapping found its texture.
        for (int level = 0; level < 2; ++level) {
            const ModelLevelSpan* span = model_LevelSpan(m, level);
            for (uint32_t i = 0; i < span->mappingCount; ++i) EXPECT_FALSE(tex_IsNone(span->mappings[i].texture));
        }
    }
    // A tree's crown is its trunk's child.
    const ModelListUse use = model_ListUse();
    EXPECT_EQ(use.models, 6u);
    // Nothing is freed between the loads above, so these are running totals. The bound is strict:
    // a list with room for 1000 records passes at 499 and fails at 500.
    EXPECT_LT(use.objectBytes, kModelObjectListBytes / 2);
    EXPECT_LT(use.bounds, kModelBoundsRecords / 2);
    EXPECT_LT(use.faces, kModelFaceRecords / 2);
    EXPECT_LT(use.vertices, kModelVertexRecords / 2);
    EXPECT_LT(use.faceNormals, kModelFaceNormals / 2);
    EXPECT_LT(use.mappings, kModelMappingRecords / 2);
    EXPECT_LT(use.definitions, kModelDefinitionRecords / 2);
}

TEST_F(DefaultModels, SimplifyingWhatTheBuilderWroteChangesNothing) {
    // Each level of each model as a model of its own, so that the level is
    // the last one loaded when it is simplified again.
    std::map<std::string, std::vector<uint8_t>> byPath(files.begin(), files.end());
    CDadBuilder builder;
    std::vector<std::string> singles;
    for (const DataFile& f : files) {
        const std::string& path = f.first;
        // The suffix is 10 characters long. The size test comes first because size() - 10 would
        // wrap round on a shorter path and substr would throw.
        if (path.size() < 10 || path.substr(path.size() - 10) != "\\MODEL.BIN") continue;
        const std::string folder = path.substr(0, path.size() - 10);
        for (int level = 0; level < 2; ++level) {
            // Numbered by how many are stored so far: the first model's levels become single\0 and
            // single\1, the next model's single\2 and single\3.
            const std::string single = "single\\" + std::to_string(singles.size());
            // A copy is patched, so the other level starts again from the builder's own bytes.
            std::vector<uint8_t> record = f.second;
            record[24] = 1;
            builder.AddBytes((single + "\\MODEL.BIN").c_str(), record.data(), record.size());
            // The closing backslash keeps the prefix to this one level folder. Its files are
            // renamed to level 0 of the single model, so the first model's 1\FACES.BIN goes in as
            // single\1\0\FACES.BIN.
            const std::string from = folder + "\\" + std::to_string(level) + "\\";
            for (const auto& [p, bytes] : byPath)
                if (p.compare(0, from.size(), from) == 0)
                    builder.AddBytes((single + "\\0\\" + p.substr(from.size())).c_str(), bytes.data(), bytes.size());
            // Level 1 shares level 0's textures by name.
            for (const auto& [p, bytes] : byPath)
                if (p.compare(0, folder.size() + 3, folder + "\\0\\") == 0 && p.find(".3df") != std::string::npos &&
                    !builder.Contains((single + "\\0\\" + p.substr(folder.size() + 3)).c_str()))
                    builder.AddBytes((single + "\\0\\" + p.substr(folder.size() + 3)).c_str(), bytes.data(), bytes.size());
            singles.push_back(single);
        }
    }
    Open(builder);
    model_TakeLists();
    for (const std::string& single : singles) {
        SCOPED_TRACE(single);
        Model* m = Load(single);
        ASSERT_NE(m, nullptr);
        // This copies the counts and pointers, not the records they point to. The two vectors
        // below copy the records, since a change made in place would otherwise be compared with
        // itself.
        const ModelLevelSpan before = *model_LevelSpan(m, 0);
        std::vector<ModelFace> faces(before.faces, before.faces + before.faceCount);
        std::vector<ModelVertex> vertices(before.vertices, before.vertices + before.vertexCount);
        m->type = 1;
        model_Simplify(m, 0);
        m->type = 12;
        const ModelLevelSpan* after = model_LevelSpan(m, 0);
        ASSERT_EQ(after->faceCount, before.faceCount);
        // The counts are asserted, not just expected, because the loop and the last memcmp read as
        // many records from the new span as the old one had.
        ASSERT_EQ(after->vertexCount, before.vertexCount);
        EXPECT_EQ(after->mappingCount, before.mappingCount);  // no corner dropped, no quad split
        for (uint32_t i = 0; i < before.faceCount; ++i) {
            EXPECT_EQ(memcmp(after->faces[i].bits, faces[i].bits, 4), 0) << i;
            EXPECT_EQ(memcmp(after->faces[i].corners, faces[i].corners, 8), 0) << i;
            EXPECT_EQ(after->faces[i].mapping, faces[i].mapping) << i;
        }
        // Compares bytes, with no tolerance: even a coordinate that went from 0.0 to -0.0 would
        // fail.
        EXPECT_EQ(memcmp(after->vertices, vertices.data(), vertices.size() * sizeof(ModelVertex)), 0);
    }
}
