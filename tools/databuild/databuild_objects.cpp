// databuild_objects.cpp -- the buildings' and vehicles' 3D objects, and the
// AI's reading of them.
#include "tools/databuild/databuild_objects.h"


#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "kernel/dad_builder.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/databuild/shape_maker.h"


namespace {

constexpr float kToWorld = 3.125f;  // an AI length in world units

bool IsVehicle(const ModelTypeRecord& r) { return r.style == 6 || r.style == 7; }
bool Named(const ModelTypeRecord& r, const char* name) { return strcmp(r.name, name) == 0; }

struct State {
    const char* folder;
    float height;  // of the shell, as a share of the type's height
};

std::vector<State> StatesOf(const ModelTypeRecord& r) {
    if (Named(r, "Great Hall"))
        return {{"Construct0", 0.3f}, {"Construct1", 0.65f}, {"Default", 1.0f}, {"Destruct0", 0.55f},
                {"Destruct1", 0.25f}};
    return {{"Construct0", 0.35f}, {"Default", 1.0f}, {"Destruct0", 0.5f}};
}

std::string TextureStem(const ModelTypeRecord& r, const char* state, const char* season) {
    std::string stem = std::string(r.name) + "_" + state + "_" + season;
    for (char& c : stem) c = c == ' ' ? '_' : char(tolower(static_cast<unsigned char>(c)));
    return stem;
}

// A siege engine's moving part, as a box in model space about its bone's
// joint (world units, y up, z the engine's front).
struct MovingPart {
    float x0, y0, z0, x1, y1, z1;
};

// The shell's run of children: one part a bone of the engine's skeleton,
// part b + 1 bone b, each moved into its bone's space at rest, as the mesh
// set-up of a loaded set expects of a cached model.  The shell itself stays
// part 0 and unanimated, so the AI's footprint (read from part 0) and floor
// (the next object) are what they were.
void EngineParts(LevelMaker& make, ModelSourceLevel* level, const Skeleton& skeleton, uint32_t texture,
                 float halfX, float height, float halfZ) {
    const float reach = std::max(halfX, halfZ);
    for (size_t b = 0; b < skeleton.bones.size(); ++b) {
        make.Part(b + 1 == skeleton.bones.size());
        if (skeleton.bones[b].parent < 0) continue;  // the root: the shell carries it
        const SkeletonBone& j = skeleton.bones[b];
        // Catapult arm: up and back from its axle; ram beam: along the
        // frame, out past its front; tower ramp: a plank forward of its
        // hinge.
        MovingPart box{};
        if (skeleton.name == std::string("catapult"))
            box = {j.x - 0.15f, j.y, j.z - 0.3f, j.x + 0.15f, j.y + 0.8f * height, j.z};
        else if (skeleton.name == std::string("ram"))
            box = {j.x - 0.2f, j.y - 0.15f, -0.9f * halfZ, j.x + 0.2f, j.y + 0.15f, 1.15f * halfZ};
        else
            box = {-0.8f * halfX, j.y, j.z, 0.8f * halfX, j.y + 0.1f, j.z + 0.3f * reach};
        const uint32_t first = uint32_t(level->vertices.size());
        make.Box(texture, box.x0, box.y0, box.z0, box.x1, box.y1, box.z1, true, true);
        for (uint32_t v = first; v < level->vertices.size(); ++v) {
            level->vertices[v].x -= j.x * kShapeFileScale;
            level->vertices[v].y -= j.y * kShapeFileScale;
            level->vertices[v].z -= j.z * kShapeFileScale;
        }
    }
}

// One state in one season: level 0 the shell, the floor (or stations) and,
// standing, a roof; level 1 the shell with the roof in its object.  A siege
// engine's shell also carries its moving parts, and the model names the
// engine's set.
ShapeModel StateModel(int type, const ModelTypeRecord& r, const State& state, const char* season) {
    ShapeModel m;
    m.folder = databuild_ObjectFolder(r) + "\\" + state.folder + "\\" + season;
    m.source.type = 1;
    m.source.levels.resize(2);
    // AI x (width) is world z, AI y (depth) is minus world x.
    const float halfX = r.depth * kToWorld * 0.5f, halfZ = r.width * kToWorld * 0.5f;
    const float height = databuild_ModelHeight(type, r) * kToWorld * state.height;
    const bool standing = state.height >= 1.0f;
    const bool winter = season[0] == 'W';
    const std::string stem = TextureStem(r, state.folder, season);
    ModelTypeRecord centred = r;
    centred.origin[0] = centred.origin[1] = 0.0f;
    const SyntheticModelNodes floor = databuild_ModelNodes(type, centred);
    const char* set = databuild_VehicleSet(r);
    if (set) m.source.animName = set;
    for (int level = 0; level < 2; ++level) {
        LevelMaker make(&m.source.levels[size_t(level)]);
        const uint32_t wall = make.Texture(stem + "_wall");
        const uint32_t ground = make.Texture(stem + "_floor");
        const uint32_t roof = make.Texture(stem + "_roof");
        make.Object();
        make.Part(true, set ? 1 : 0);
        make.Box(wall, -halfX, 0.0f, -halfZ, halfX, height, halfZ, !standing, false);
        if (set)
            EngineParts(make, &m.source.levels[size_t(level)], skeleton_ForSet(set), ground, halfX,
                        databuild_ModelHeight(type, r) * kToWorld, halfZ);
        // The coarser level leaves out the floor but keeps the roof, which
        // the renderer shows for anything further than a few units off.  It
        // goes into the shell's own object there: an object more for every
        // house filled the renderer's object list in a large battle.
        if (level == 0 && !floor.internal.empty()) {
            make.Object();
            make.Part(true);
            // Each quad as the AI lists it, (x, height, y) a corner.
            const std::vector<float>& q = floor.internal;
            for (size_t i = 0; i + 12 <= q.size(); i += 12) {
                uint16_t corner[4];
                for (int c = 0; c < 4; ++c) {
                    const float* p = &q[i + size_t(3 * c)];
                    corner[c] = make.Vertex(-p[2] * kToWorld, p[1] * kToWorld, p[0] * kToWorld);
                }
                make.Face(ground, corner[0], corner[1], corner[2], corner[3]);
            }
        }
        if (standing && !IsVehicle(r) && r.style != 5) {
            if (level == 0) {
                make.Object();
                make.Part(true);
            }
            // A ridge along the longer side.
            const float rise = std::min(halfX, halfZ) * 0.8f;
            const bool alongZ = halfZ >= halfX;
            const uint16_t a = make.Vertex(-halfX, height, -halfZ), b = make.Vertex(halfX, height, -halfZ);
            const uint16_t c = make.Vertex(halfX, height, halfZ), d = make.Vertex(-halfX, height, halfZ);
            const uint16_t r0 = alongZ ? make.Vertex(0, height + rise, -halfZ) : make.Vertex(-halfX, height + rise, 0);
            const uint16_t r1 = alongZ ? make.Vertex(0, height + rise, halfZ) : make.Vertex(halfX, height + rise, 0);
            // Wound as the walls are, outward: the renderer culls a face
            // turned away, and a slope wound the other way left the roof
            // open to anyone looking at it.
            if (alongZ) {
                make.Face(roof, d, r1, r0, a);
                make.Face(roof, b, r0, r1, c);
                make.Face(wall, a, r0, b);
                make.Face(wall, c, r1, d);
            } else {
                make.Face(roof, b, a, r0, r1);
                make.Face(roof, d, c, r1, r0);
                make.Face(wall, r0, a, d);
                make.Face(wall, r1, c, b);
            }
        }
    }
    const bool stone = r.style == 4 || r.style == 5;
    m.textures.push_back(shapes_Texture(stone ? SHAPE_STONE : IsVehicle(r) ? SHAPE_TIMBER : SHAPE_PLASTER));
    m.textures.push_back(shapes_Texture(IsVehicle(r) ? SHAPE_TIMBER : SHAPE_STONE));
    m.textures.push_back(shapes_Texture(winter ? SHAPE_PLASTER : stone ? SHAPE_STONE : SHAPE_THATCH));
    return m;
}

}  // namespace

const char* databuild_VehicleSet(const ModelTypeRecord& r) {
    if (!IsVehicle(r)) return nullptr;
    if (Named(r, "Catapult")) return "Catapult";
    if (Named(r, "Battering Ram")) return "Ram";
    if (Named(r, "Siege Tower")) return "Tower";
    return nullptr;
}

std::vector<std::string> databuild_VehicleSetFolders(const std::string& set) {
    std::vector<std::string> folders;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        const char* named = r.object == MODEL_TYPE_UNDEFINED ? nullptr : databuild_VehicleSet(r);
        if (named && set == named) folders.push_back(databuild_ObjectFolder(r) + "\\" + set);
    }
    return folders;
}

std::string databuild_ObjectFolder(const ModelTypeRecord& r) {
    return std::string("Objects\\") + (IsVehicle(r) ? "Vehicles\\" : "Buildings\\") + r.name;
}

bool databuild_ObjectHasWinter(const ModelTypeRecord& r) {
    return Named(r, "Cottage") || Named(r, "Great Hall") || Named(r, "Keep") || Named(r, "Wagon");
}

std::vector<ShapeModel> databuild_ObjectShapes(int type, const ModelTypeRecord& r) {
    std::vector<ShapeModel> shapes;
    for (const State& s : StatesOf(r)) {
        shapes.push_back(StateModel(type, r, s, "Summer"));
        if (databuild_ObjectHasWinter(r)) shapes.push_back(StateModel(type, r, s, "Winter"));
    }
    return shapes;
}

bool databuild_ObjectFiles(std::vector<DataFile>* files, std::string* error) {
    // One type at a time: the loader's lists hold a few types' worth.
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        if (!databuild_ShapeFiles(databuild_ObjectShapes(t, r), files, error)) return false;
    }
    return true;
}

bool databuild_ObjectNodes(int type, const ModelTypeRecord& r, SyntheticModelNodes* nodes, std::string* error) {
    if (ai3DFake_AnswersObjects()) {
        *error = "the 3D objects are answered by the test back end";
        return false;
    }
    std::vector<DataFile> files;
    if (!databuild_ShapeFiles(databuild_ObjectShapes(type, r), &files, error)) return false;
    CDadBuilder archive;
    for (const DataFile& f : files) archive.AddBytes(f.first.c_str(), f.second.data(), f.second.size());
    DataModelSession session(archive, "objects");
    objDb_Clear();

    const int object = objDb_LoadObject(IsVehicle(r) ? OBJDB_VEHICLE : OBJDB_BUILDING, r.name, -1);
    if (r.geometry == 1) {
        ai3D_ScaleObject(object, ai3D_AIToWorldHeight(r.width), ai3D_AIToWorldHeight(r.depth));
        ai3D_AlignObject(object, 1, 0, 1);
    }
    std::vector<float> external(2 * 4096), internal(3 * 2048);
    const int pairs = ai3D_GetObjectExternalNodes(object, external.data(), 4096);
    const int floats = ai3D_GetObjectInternalNodes(object, internal.data(), int(internal.size()));
    float* g = nodes->groundBounds;
    ai3D_GetObjectBounds(object, 0.0032f, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]);
    float* f = nodes->fullBounds;
    ai3D_GetObjectBounds(object, -1.0f, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const bool fits = pairs <= 4096 && floats <= int(internal.size());
    if (fits) {
        nodes->external.assign(external.begin(), external.begin() + 2 * pairs);
        nodes->internal.assign(internal.begin(), internal.begin() + floats);
    }

    objDb_Clear();
    if (!fits) *error = std::string("the object of ") + r.name + " has more points than the AI takes";
    return fits;
}
