// Model folders: the cached form read, written back and read again; levels,
// part trees, sharing textures, and the lists the models live in.
#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/model.h"
#include "engine3d/model_mesh.h"
#include "engine3d/model_write.h"
#include "engine3d/tests/model_fixture.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"

namespace {

std::vector<ModelCacheFile> Without(std::vector<ModelCacheFile> files, const std::string& path) {
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].path == path) files.erase(files.begin() + ptrdiff_t(i));
    return files;
}

}  // namespace

TEST_F(ModelTest, WrittenLoadedAndWrittenAgainGivesTheSameBytes) {
    AddModel("models\\source", model_WriteSource(TwoLevelSource(1)));
    Open();
    Model* first = Load("models\\source");
    ASSERT_NE(first, nullptr);
    // Raw content: prepared at load, then marked as such.
    EXPECT_EQ(first->type, 12u);
    EXPECT_EQ(first->levelCount, 2u);
    EXPECT_EQ(first->secondCount, 3u);
    for (int i = 2; i < kModelLevels; ++i) EXPECT_EQ(first->levels[i], first->levels[1]);
    EXPECT_NE(first->levels[0], first->levels[1]);
    EXPECT_EQ(first->animation, nullptr);

    // The part tree: a base whose child run holds two parts.
    ModelObject* tree = first->levels[0];
    ASSERT_EQ(tree->partCount, 3u);
    ModelPart* parts = model_ObjectParts(tree);
    EXPECT_EQ(parts[0].child, &parts[1]);
    EXPECT_EQ(parts[1].child, nullptr);
    EXPECT_LT(parts[2].flags, 0);
    EXPECT_EQ(tree->vertexCount, 24u);
    EXPECT_FALSE(model_IsLastObject(tree));
    ModelObject* single = model_NextObject(tree);
    EXPECT_TRUE(model_IsLastObject(single));
    // Vertices of content that was not prepared come out four times larger.
    EXPECT_FLOAT_EQ(model_ObjectParts(single)[0].vertices[0].y, (5 - 0.25f) * 4);
    EXPECT_EQ(model_CheckVertexTotals(tree), 32);

    const std::vector<ModelCacheFile> once = model_WriteCache(first);
    ASSERT_EQ(once.size(), 1u + 2u * 6u);
    AddModel("models\\cached", once);
    dad_CloseArchive();
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_OpenArchive();
    Model* second = Load("models\\cached");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, first + 1);
    const std::vector<ModelCacheFile> twice = model_WriteCache(second);
    ASSERT_EQ(twice.size(), once.size());
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(twice[i].path, once[i].path);
        EXPECT_TRUE(twice[i].bytes == once[i].bytes) << once[i].path;
    }
    // The prepared form keeps its vertices as they are.
    EXPECT_FLOAT_EQ(model_ObjectParts(model_NextObject(second->levels[0]))[0].vertices[0].y, (5 - 0.25f) * 4);
}

TEST_F(ModelTest, SixtyFourByteFacesLoadAsTheNewFaces) {
    const std::vector<ModelCacheFile> files = model_WriteSource(TwoLevelSource(12));
    AddModel("models\\new", files);
    std::vector<ModelCacheFile> wide = Without(files, "0\\FACES_NEW.BIN");
    const std::string faces = FileText(files, "0\\FACES_NEW.BIN");
    wide.push_back({"0\\FACES.BIN", model_WideFaces(std::vector<uint8_t>(faces.begin(), faces.end()))});
    AddModel("models\\wide", wide);
    Open();
    const Model* a = Load("models\\new");
    const Model* b = Load("models\\wide");
    ASSERT_TRUE(a && b);
    const ModelLevelSpan* sa = model_LevelSpan(a, 0);
    const ModelLevelSpan* sb = model_LevelSpan(b, 0);
    ASSERT_EQ(sa->faceCount, sb->faceCount);
    for (uint32_t i = 0; i < sa->faceCount; ++i) {
        const ModelFace& fa = sa->faces[i];
        const ModelFace& fb = sb->faces[i];
        EXPECT_EQ(memcmp(fa.bits, fb.bits, 4), 0) << i;
        EXPECT_EQ(memcmp(fa.corners, fb.corners, sizeof fa.corners), 0) << i;
        EXPECT_EQ(fa.mapping - sa->mappings, fb.mapping - sb->mappings) << i;
        EXPECT_EQ(fa.normal, fb.normal) << i;  // same geometry, same shared normal
    }
}

TEST_F(ModelTest, ModelsSharingNameAndKeyLoadTheTextureOnce) {
    ModelSource a{12, 0, "", {CubeLevel(0, 0, 0, 1, "stone")}};
    ModelSource b = a;
    const float rect[8] = {0.5f, 0.25f, 0.75f, 0.25f, 0.75f, 0.5f, 0.5f, 0.5f};
    memcpy(a.levels[0].definitions[0].rect, rect, sizeof rect);
    ModelSource c = a;
    c.levels[0].definitions[0].key = 1;  // same name, other key: a texture of its own
    AddModel("models\\a", model_WriteSource(a));
    AddModel("models\\b", model_WriteSource(b));
    AddModel("models\\c", model_WriteSource(c));
    Open();
    const int before = tex_LoadedCount();
    const Model* ma = Load("models\\a");
    const Model* mb = Load("models\\b");
    EXPECT_EQ(tex_LoadedCount(), before + 1);
    const TexMapping* ta = model_LevelSpan(ma, 0)->mappings;
    const TexMapping* tb = model_LevelSpan(mb, 0)->mappings;
    EXPECT_FALSE(tex_IsNone(ta->texture));
    EXPECT_EQ(tb->texture, ta->texture);
    // The second takes the first's rectangle: (u - 0) x 0.25 + 0.5.
    EXPECT_FLOAT_EQ(tb->uv[2], 0.5f * 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(tb->uv[5], 0.5f * 0.25f + 0.25f);
    Load("models\\c");
    EXPECT_EQ(tex_LoadedCount(), before + 2);
}

TEST_F(ModelTest, EachMappingIsResolvedOnceWhateverTheTextureNumbers) {
    // "wood" loads as the battle's fourth texture (the sky box and arrow
    // brought three), so its number equals definition index 4 of the next
    // model, which shares "wood" as its definition 0: a mapping must not be
    // taken for definition 4's because of the number it holds.
    ModelSource first{12, 0, "", {CubeLevel(0, 0, 0, 1, "wood")}};
    ModelSource second = first;
    ModelSourceLevel& l = second.levels[0];
    l.definitions = {SourceDefinition("wood"), SourceDefinition("moss"), SourceDefinition("clay"),
                     SourceDefinition("sand"), SourceDefinition("peat")};
    l.mappings.clear();
    for (uint32_t j = 0; j < 5; ++j) l.mappings.push_back(SourceMapping(j, 0.25f, 0.25f));
    for (size_t i = 0; i < l.objects[0].faces.size(); ++i) l.objects[0].faces[i].mapping = uint32_t(i % 5);
    const float half[8] = {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f};
    memcpy(l.definitions[4].rect, half, sizeof half);
    AddModel("models\\first", model_WriteSource(first));
    AddModel("models\\second", model_WriteSource(second));
    Open();
    const Model* m1 = Load("models\\first");
    const TexHandle wood = model_LevelSpan(m1, 0)->mappings[0].texture;
    ASSERT_EQ(wood, 4);
    const Model* m2 = Load("models\\second");
    const TexMapping* maps = model_LevelSpan(m2, 0)->mappings;
    EXPECT_EQ(maps[0].texture, wood);
    EXPECT_EQ(maps[4].texture, 8);
    // Remapped once, into wood's unit rectangle: its coordinates stay.
    EXPECT_FLOAT_EQ(maps[0].uv[0], 0.25f);
    EXPECT_FLOAT_EQ(maps[0].uv[2], 0.75f);
    EXPECT_FLOAT_EQ(maps[4].uv[2], 0.375f);
}

TEST_F(ModelTest, TheListsArePinnedAndTheSkyBoxAndArrowPrepared) {
    Open();
    Model* sky = model_SkyBox();
    Model* arrow = model_Arrow();
    ASSERT_TRUE(sky && arrow);
    EXPECT_EQ(arrow, sky + 1);
    EXPECT_TRUE(arrow->levels[0]->firstFace->bits[1] & kFaceSmooth);
    const ModelFace* face = sky->levels[0]->firstFace;
    EXPECT_EQ(face->bits[0] & 0xC0, 0xC0);
    EXPECT_TRUE(face->bits[1] & kFaceSmooth);
    // The base of the source's first cube: x and z x 0.08, y 0 -> -50, else x 0.2.
    const ModelVertex* v = model_ObjectParts(sky->levels[0])[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, -1 * 0.08f);
    EXPECT_FLOAT_EQ(v[0].y, -50.0f);
    EXPECT_FLOAT_EQ(v[2].y, 2 * 0.2f);
    // The arrow's coordinates are as the file gave them.
    EXPECT_FLOAT_EQ(model_ObjectParts(arrow->levels[0])[0].vertices[2].y, 2.0f);
    // Pinned: compaction leaves every list where it is.
    kernel.Compact();
    EXPECT_EQ(model_SkyBox(), sky);
    EXPECT_EQ(model_SkyBox()->levels[0]->firstFace, face);
    EXPECT_EQ(model_ListUse().models, 2u);

    Instance3D* scenery = model_TakeSceneryInstance();
    CellObjectNode* node = model_TakeCellNode();
    EXPECT_NE(scenery, nullptr);
    EXPECT_NE(node, nullptr);
    model_ReturnCellNode(node);
    model_ReturnSceneryInstance(scenery);
    EXPECT_EQ(model_TakeCellNode(), node);
    model_ReturnCellNode(node);

    model_ResetAll();
    EXPECT_EQ(model_ListUse().models, 0u);
    EXPECT_EQ(model_ListUse().definitions, 0u);
    EXPECT_EQ(tex_LoadedCount(), 0);
}

TEST_F(ModelTest, AFolderWithoutAModelGivesNullAndTheFolderIsKept) {
    AddFile("models\\empty\\readme.txt", {'x'});
    Open();
    dad_ChangeDir("models\\empty");
    EXPECT_EQ(model_Load(nullptr, nullptr), nullptr);
    char cwd[260];
    dad_GetCwd(cwd, sizeof cwd);
    EXPECT_STREQ(cwd, "dad:\\models\\empty\\");
    EXPECT_EQ(model_ListUse().models, 2u);
}

TEST_F(ModelTest, SharedTextureFolderTakesTheCallersDefinitions) {
    ModelSource unit{12, 0, "", {CubeLevel(0, 0, 0, 1, "ignored")}};
    unit.levels[0].definitions.clear();
    AddModel("units\\soldier", model_WriteSource(unit));
    AddTexture("units\\skins\\004.3df");
    Open();
    TexDefinition shared[5];
    for (int i = 0; i < 5; ++i) shared[i] = SourceDefinition(("skin" + std::to_string(i)).c_str(), 0, uint32_t(i == 0 ? 4 : 9));
    model_SetSharedDefinitions(shared, 1);
    const Model* m = Load("units\\soldier", "dad:\\units\\skins");
    ASSERT_NE(m, nullptr);
    const TexMapping* map = model_LevelSpan(m, 0)->mappings;
    EXPECT_FALSE(tex_IsNone(map->texture));
    EXPECT_STREQ(tex_LoadedName(tex_LoadedCount() - 1), "004");
}
