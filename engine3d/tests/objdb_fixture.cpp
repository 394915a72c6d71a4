// objdb_fixture.cpp -- the object database tests' shared set-up.
#include "engine3d/tests/objdb_fixture.h"

#include "engine3d/ai3d_fake.h"
#include "kernel/dad.h"

// Builds box-shaped model sources in memory, writes them as model folders into a test's archive,
// and resets the object database around each test. Folders are added first, then OpenObjects is
// called, and loads come after that. In BoxLevel, bits 0, 1 and 2 of a shell corner's number
// choose x1, y1 and z1, so corner 5 is (x1, y0, z1). The database's hooks and tables outlive a
// test object, which is why the constructor and destructor reset them.
ModelSourceLevel BoxLevel(const BoxSize& b, const std::vector<FloorQuad>& floor, int triangles) {
    ModelSourceLevel level;
    ModelSourceObject shell{};
    const bool inside = !floor.empty() || triangles > 0;
    // The high bit marks the last object of a level, so the shell carries it only when no inside
    // follows.
    shell.flags = inside ? 0 : int32_t(0x80000000u);
    shell.parts.push_back({int32_t(0x80000000u), 0, 8, 0});
    for (int i = 0; i < 8; ++i)
        level.vertices.push_back({(i & 1) ? b.x1 : b.x0, (i & 2) ? b.y1 : b.y0, (i & 4) ? b.z1 : b.z0, 1.0f});
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) shell.faces.push_back(SourceFace(q[0], q[1], q[2], q[3]));
    level.objects.push_back(shell);
    if (inside) {
        ModelSourceObject in{};
        in.flags = int32_t(0x80000000u);
        // Face corners count from the part's first vertex: n starts at 0 although the inside's
        // vertices start at 8.
        const uint32_t first = uint32_t(level.vertices.size());
        uint16_t n = 0;
        for (const FloorQuad& q : floor) {
            for (const auto& c : q.corners) level.vertices.push_back({c[0], c[1], c[2], 1.0f});
            in.faces.push_back(SourceFace(n, uint16_t(n + 1), uint16_t(n + 2), n + 3));
            n = uint16_t(n + 4);
        }
        for (int t = 0; t < triangles; ++t) {
            level.vertices.push_back({0, 0, 0, 1});
            level.vertices.push_back({1, 0, 0, 1});
            level.vertices.push_back({0, 0, 1, 1});
            in.faces.push_back(SourceFace(n, uint16_t(n + 1), uint16_t(n + 2)));
            n = uint16_t(n + 3);
        }
        // Pushed after both loops because the count is known only now: one tile and two triangles
        // give 4 + 6 = 10 vertices from vertex 8.
        in.parts.push_back({int32_t(0x80000000u), first, uint32_t(level.vertices.size()) - first, 0});
        level.objects.push_back(in);
    }
    level.mappings.push_back(SourceMapping(0));
    level.definitions.push_back(SourceDefinition("wall"));
    return level;
}

ModelSource BoxSource(const BoxSize& box, int levels, const std::vector<FloorQuad>& floor) {
    ModelSource source;
    source.type = 4;
    for (int i = 0; i < levels; ++i) source.levels.push_back(BoxLevel(box, floor));
    return source;
}

ObjDbTest::ObjDbTest() {
    ai3DFake_Reset();
    objDb_SetSeasonQuery(nullptr);
    objDb_SetBridgeClear(nullptr);
}

ObjDbTest::~ObjDbTest() {
    objDb_SetSeasonQuery(nullptr);
    objDb_Clear();
}

void ObjDbTest::AddModelFolder(const std::string& folder, const ModelSource& source) {
    std::vector<ModelCacheFile> files = model_WriteSource(source);
    for (const ModelCacheFile& f : files)
        if (f.path == "0\\FACES_NEW.BIN") AddFile(folder + "\\0\\FACES.BIN", model_WideFaces(f.bytes));
    AddModel(folder, files);
}

void ObjDbTest::AddState(int type, const std::string& name, const std::string& state, const std::string& season,
                         const ModelSource& source) {
    // The type indexes the folder table unchecked, so it must be a real one.
    std::string folder = std::string("Objects\\") + kObjDbTypeFolder[type] + "\\" + name;
    if (!state.empty()) folder += "\\" + state;
    if (!season.empty()) folder += "\\" + season;
    AddModelFolder(folder, source);
}

void ObjDbTest::OpenObjects() {
    Open();
    objDb_Clear();
}

std::string ObjDbTest::Cwd() {
    char cwd[1024];
    return dad_GetCwd(cwd, sizeof cwd);
}
