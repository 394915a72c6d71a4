// model_fixture.cpp -- the model tests' shared set-up.
#include "engine3d/tests/model_fixture.h"

#include <cstring>

#include "engine3d/model_mesh.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"

// A negative d makes a triangle: SourceFace(0, 1, 3, -1, 0) sets bits[0] to 3 and stores corners
// 0, 1, 3, 0, so the fourth slot still holds a valid index.
ModelSourceFace SourceFace(uint16_t a, uint16_t b, uint16_t c, int d, uint32_t mapping, int32_t part) {
    ModelSourceFace f{};
    f.bits[0] = d < 0 ? 3 : 0;
    f.mapping = mapping;
    f.corners[0] = a;
    f.corners[1] = b;
    f.corners[2] = c;
    f.corners[3] = d < 0 ? a : uint16_t(d);
    f.part = part;
    if (part < 0) f.bits[1] = 0;
    return f;
}

TexMapping SourceMapping(uint32_t definition, float u0, float v0, float size) {
    TexMapping m{};
    m.definition = definition;
    // Corner pairs run around the square: u0 = v0 = 0.25 with size 0.5 gives (0.25, 0.25), (0.75,
    // 0.25), (0.75, 0.75), (0.25, 0.75).
    const float uv[8] = {u0, v0, u0 + size, v0, u0 + size, v0 + size, u0, v0 + size};
    memcpy(m.uv, uv, sizeof uv);
    return m;
}

TexDefinition SourceDefinition(const char* name, uint32_t key, uint32_t fileNumber) {
    TexDefinition d{};
    snprintf(d.name, sizeof d.name, "%s", name);
    d.key = key;
    d.fileNumber = fileNumber;
    // The unit square, in the corner order of SourceMapping; remapping into it leaves coordinates
    // unchanged.
    const float rect[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    memcpy(d.rect, rect, sizeof rect);
    return d;
}

namespace {

// Vertices are appended to the level, but face corners count from the object's own first vertex,
// so firstInObject is 0 for the first cube of each object. The bits of i pick the side on x, y and
// z: vertex 5 is +x, -y, +z.
void AddCube(ModelSourceLevel* level, ModelSourceObject* object, float x, float y, float z, float half,
             uint32_t firstInObject, uint32_t mapping) {
    const uint32_t base = uint32_t(level->vertices.size());
    for (int i = 0; i < 8; ++i)
        level->vertices.push_back({x + ((i & 1) ? half : -half), y + ((i & 2) ? half : -half),
                                   z + ((i & 4) ? half : -half), 1.0f});
    (void)base;
    const uint16_t f = uint16_t(firstInObject);
    // Each row walks around one side, in the order z-, z+, y-, y+, x-, x+. All wind alike: (b - a)
    // x (c - b) points into the cube.
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads)
        object->faces.push_back(SourceFace(uint16_t(f + q[0]), uint16_t(f + q[1]), uint16_t(f + q[2]),
                                           f + q[3], mapping));
}

}  // namespace

ModelSourceLevel CubeLevel(float x, float y, float z, float half, const char* texture) {
    ModelSourceLevel level;
    ModelSourceObject object{};
    object.parts.push_back({int32_t(0x80000000u), 0, 8, 0});
    AddCube(&level, &object, x, y, z, half, 0, 0);
    level.objects.push_back(object);
    level.mappings.push_back(SourceMapping(0));
    level.definitions.push_back(SourceDefinition(texture));
    return level;
}

ModelSource TwoLevelSource(uint32_t type) {
    ModelSource source;
    source.type = type;
    source.secondCount = 3;
    ModelSourceLevel level;
    // Object 0: a base (part 0) with a run of two children (parts 1, 2).
    ModelSourceObject tree{};
    // Fields are flags, first vertex, vertex count and child index, 0 for none. The sign bit ends
    // a run of siblings, so part 1 lacks it and part 2 has it. The AddCube calls must follow the
    // same order to fill vertices 0, 8 and 16 onwards.
    tree.parts.push_back({int32_t(0x80000000u), 0, 8, 1});
    tree.parts.push_back({1, 8, 8, 0});
    tree.parts.push_back({int32_t(0x80000000u), 16, 8, 0});
    AddCube(&level, &tree, 0, 1, 0, 1, 0, 0);
    AddCube(&level, &tree, 3, 1, 0, 0.5f, 8, 1);
    AddCube(&level, &tree, -3, 1, 0, 0.5f, 16, 1);
    // Two quads of the base cube name the child parts; the tree's other faces keep -1.
    tree.faces[0].part = 1;
    tree.faces[1].part = 2;
    level.objects.push_back(tree);
    // Object 1: one cube, one part.
    ModelSourceObject single{};
    // The part's first vertex counts through the whole level, hence 24, while this object's faces
    // start again at 0.
    single.parts.push_back({int32_t(0x80000000u), 24, 8, 0});
    AddCube(&level, &single, 0, 5, 0, 0.25f, 0, 2);
    single.faces.push_back(SourceFace(0, 1, 3, -1, 0));
    level.objects.push_back(single);
    level.mappings = {SourceMapping(0), SourceMapping(1, 0.25f, 0.25f), SourceMapping(0, 0.5f, 0.5f, 0.25f)};
    level.definitions = {SourceDefinition("bark", 7), SourceDefinition("leaf")};
    source.levels.push_back(level);
    // This "bark" has key 0 and level 0's has key 7, so they load as separate textures.
    source.levels.push_back(CubeLevel(0, 1, 0, 1, "bark"));
    // Types without these bits, such as 1, carry no normals.
    if (type & 0xC)
        for (ModelSourceLevel& l : source.levels) l.normals.assign(l.vertices.size(), Vector3{0, 1, 0});
    return source;
}

ModelTest::ModelTest(uint32_t heapSize) : kernel(heapSize, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
    math3d_BuildSinTable();
    tex_ResetLoaded();
    model_SetDetail(2);
}

ModelTest::~ModelTest() {
    if (opened) {
        model_FreeLists();
        model_FreeTexturePools();
        dad_CloseArchive();
    }
    tex_ResetLoaded();
    model_SetDetail(2);
    // Last, because the freeing above must still find this test's kernel; members are destroyed
    // only after this body, so the global never points at a dead one.
    kernel_SetGlobal(previous);
}

void ModelTest::AddFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    builder.AddBytes(path.c_str(), bytes.data(), bytes.size());
}

void ModelTest::AddTexture(const std::string& path) {
    // The first file added under a path stays.
    if (builder.Contains(path.c_str())) return;
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 8, &info));
    std::vector<uint8_t> texels(info.dataSize, 5);
    info.data = texels.data();
    std::vector<uint8_t> file;
    ASSERT_TRUE(tex_Write3df(info, &file));
    AddFile(path, file);
}

void ModelTest::AddModel(const std::string& folder, const std::vector<ModelCacheFile>& files) {
    for (const ModelCacheFile& f : files) {
        AddFile(folder + "\\" + f.path, f.bytes);
        const size_t slash = f.path.find('\\');
        // One texture per 128 bytes: a 256-byte "0\TEXDEFN.BIN" adds 000.3df and 001.3df beside
        // it, an empty one adds none.
        if (slash != std::string::npos && f.path.substr(slash + 1) == "TEXDEFN.BIN")
            for (size_t i = 0; i * 128 < f.bytes.size(); ++i) {
                char name[8];
                snprintf(name, sizeof name, "%03zu", i);
                AddTexture(folder + "\\" + f.path.substr(0, slash) + "\\" + name + ".3df");
            }
    }
}

// Add a test's files before this call, since the archive is written here; later additions need it
// closed, written and opened again.
void ModelTest::Open() {
    AddModel("objects\\skybox", model_WriteSource(TwoLevelSource(12)));
    AddModel("objects\\arrow", model_WriteSource(TwoLevelSource(12)));
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    ASSERT_EQ(model_AllocTexturePools(), 1);
    ASSERT_EQ(model_InitLists(), 1);
    // Set last: a failed ASSERT returns early, and the destructor then skips freeing lists that
    // were not taken.
    opened = true;
}

Model* ModelTest::Load(const std::string& folder, const char* shared, const char* anim) {
    dad_ChangeDir(folder.c_str());
    Model* model = model_Load(shared, anim);
    // Done even when the load gave null, so the next relative folder starts from the root.
    dad_ChangeDir("dad:\\");
    return model;
}

std::string FileText(const std::vector<ModelCacheFile>& files, const std::string& path) {
    for (const ModelCacheFile& f : files)
        if (f.path == path) return std::string(f.bytes.begin(), f.bytes.end());
    // Tells a missing file from an empty one.
    return "(none)";
}
