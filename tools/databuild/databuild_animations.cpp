// databuild_animations.cpp -- the animation sets over the skeletons, and the
// timing file built over the table of frame counts and strides.
#include "tools/databuild/databuild_animations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine3d/anim_set.h"
#include "engine3d/anim_text.h"
#include "engine3d/math3d.h"
#include "kernel/path.h"
#include "tools/databuild/databuild_objects.h"
#include "tools/databuild/databuild_skeletons.h"

namespace {

const char* const kKindNames[] = {"stand", "gait", "strike", "parry", "shoot", "die", "turn", "crank", "push"};
constexpr int kKinds = int(sizeof kKindNames / sizeof kKindNames[0]);

// The text path's units: pivots are read x 0.00289 x 4 (x 10 x 4 for the
// horse), matrix files x 4 (x 10 x 4).
float PivotUnit(const std::string& set) { return set == "Horse" ? 40.0f : 0.00289f * 4.0f; }
float FrameUnit(const std::string& set) { return set == "Horse" ? 40.0f : 4.0f; }

// The rows of a rotation about an axis (0 x, 1 y, 2 z) by radians, in the
// engine's row form, at a position.
Matrix4 Turn(int axis, float radians, float x, float y, float z) {
    Matrix4 m{};
    const float c = std::cos(radians), s = std::sin(radians);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m.m[axis][axis] = 1.0f;
    m.m[a][a] = c;
    m.m[a][b] = s;
    m.m[b][a] = -s;
    m.m[b][b] = c;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    m.m[3][3] = 1.0f;
    return m;
}

// A dying man is down at this share of his animation, and lies still after.
constexpr float kDieDown = 0.8f;
// How far he has fallen at phase t: 0 standing, 1 down; a fall gathers
// speed.
float DieFall(float t) {
    const float u = std::min(1.0f, t / kDieDown);
    return u * u;
}

// How far a bone turns about x at phase t (0 to 1) of an animation of a kind.
float Swing(const Skeleton& sk, size_t slot, int kind, float t) {
    const std::string bone = sk.bones[slot].name;
    const float cycle = std::sin(t * 6.2831853f);
    const bool left = bone.compare(0, 4, "left") == 0;
    const float side = left ? 1.0f : -1.0f;
    switch (kind) {
    case ANIM_GAIT:
        if (bone.find("thigh") != std::string::npos || bone.find("leg") != std::string::npos)
            return 0.5f * cycle * side * (bone.find("hind") != std::string::npos ? -1.0f : 1.0f);
        if (bone.find("shin") != std::string::npos) return 0.3f + 0.3f * cycle * side;
        if (bone.find("upper arm") != std::string::npos) return -0.4f * cycle * side;
        return 0.0f;
    case ANIM_STRIKE:
        if (bone == "right upper arm") return -2.2f * std::sin(t * 3.1415927f);
        return 0.0f;
    case ANIM_PARRY:
        if (bone == "right upper arm" || bone == "left upper arm") return -1.2f * std::sin(t * 3.1415927f);
        return 0.0f;
    case ANIM_SHOOT:
        if (bone.find("upper arm") != std::string::npos) return -1.5f * std::min(1.0f, 3.0f * t);
        return 0.0f;
    case ANIM_DIE: {
        // The knees give and the arms fly up as he topples over; once
        // down he lies straight.  The root's turn is the fall itself.
        const float u = DieFall(t), give = std::sin(3.1415927f * std::min(1.0f, t / kDieDown));
        if (slot == 0) return -1.5707963f * u;
        if (bone.find("thigh") != std::string::npos) return -0.7f * give;
        if (bone.find("shin") != std::string::npos) return 1.1f * give;
        if (bone.find("upper arm") != std::string::npos) return -1.3f * give;
        if (bone == "head") return 0.4f * give;
        return 0.0f;
    }
    case ANIM_CRANK:
    case ANIM_PUSH:
        if (slot == 1) return (kind == ANIM_CRANK ? 1.2f : 0.4f) * std::sin(t * 3.1415927f);
        return 0.0f;
    default:
        return slot == 0 ? 0.03f * cycle : 0.0f;
    }
}

// Every slot's world frame at phase t, the root carried `along` forward.
std::vector<Matrix4> Pose(const Skeleton& sk, int kind, float t, float along) {
    std::vector<Matrix4> world(sk.bones.size());
    for (size_t s = 0; s < sk.bones.size(); ++s) world[s] = Matrix4{};
    // Parents come before children only in the breadth-first order.
    std::vector<uint32_t> order, firstChild;
    skeleton_BreadthFirst(sk, &order, &firstChild);
    for (const uint32_t s : order) {
        const SkeletonBone& b = sk.bones[s];
        const float swing = Swing(sk, s, kind, t);
        if (b.parent < 0) {
            const float lift = kind == ANIM_DIE ? sk.lying * DieFall(t) : 0.0f;
            const int axis = kind == ANIM_TURN ? 1 : kind == ANIM_DIE ? sk.fallAxis : 0;
            Matrix4 m = Turn(axis, kind == ANIM_TURN ? 0.8f * t : swing, b.x, b.y + lift, b.z + along);
            world[s] = m;
            continue;
        }
        const SkeletonBone& p = sk.bones[size_t(b.parent)];
        const Matrix4 local = Turn(0, swing, b.x - p.x, b.y - p.y, b.z - p.z);
        math3d_MultiplyTo(&local, &world[size_t(b.parent)], &world[s]);
    }
    return world;
}

// A matrix line of the sources: second and third axes exchanged, position
// in the file's units.
std::string Line(Matrix4 m, float unit) {
    static const int kExchange[4] = {0, 2, 1, 3};
    for (int c = 0; c < 3; ++c) m.m[3][c] /= unit;
    std::string s = "Matrix:";
    char number[32];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            snprintf(number, sizeof number, " %.9g", double(m.m[kExchange[i]][kExchange[j]]));
            s += number;
        }
    return s + "\n";
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::vector<uint8_t> U32s(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> out;
    for (const uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

}  // namespace

const char* animKind_Name(int kind) { return kind >= 0 && kind < kKinds ? kKindNames[kind] : "none"; }

int animKind_Parse(const std::string& name) {
    for (int k = 0; k < kKinds; ++k)
        if (name == kKindNames[k]) return k;
    return -1;
}

bool animSource_Read(const std::string& path, std::vector<AnimSourceSet>* sets, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    sets->clear();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, kindName, extra;
        if (!(words >> name)) continue;
        long index = -1;
        float frames = 0, stride = 0;
        const auto fail = [&](const std::string& why) {
            *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(words >> index >> frames >> stride >> kindName) || (words >> extra))
            return fail("expected SET NUMBER FRAMES STRIDE KIND");
        if (!std::isfinite(frames) || !std::isfinite(stride) || frames < 2.0f || frames > 1000.0f ||
            frames != std::floor(frames))
            return fail("frames must be a whole number from 2 to 1000, stride a number");
        const int kind = animKind_Parse(kindName);
        if (kind < 0) return fail("\"" + kindName + "\" is no motion kind");
        AnimSourceSet* set = nullptr;
        for (AnimSourceSet& s : *sets)
            if (s.name == name) set = &s;
        if (!set) {
            sets->push_back({name, {}, {}, {}});
            set = &sets->back();
        }
        if (index != static_cast<long>(set->frames.size()))
            return fail("animation " + std::to_string(index) + " of " + name + " should be number " +
                        std::to_string(set->frames.size()));
        set->frames.push_back(frames);
        set->strides.push_back(stride);
        set->kinds.push_back(kind);
    }
    return true;
}

std::vector<AnimSetSource> animSource_Sources(const std::vector<AnimSourceSet>& sets) {
    std::vector<AnimSetSource> sources;
    for (const AnimSourceSet& s : sets)
        sources.push_back({s.name.c_str(), static_cast<int32_t>(s.frames.size()), s.frames.data(), s.strides.data()});
    return sources;
}

bool animSet_Make(const AnimSourceSet& set, const std::string& hostFolder, std::vector<DataFile>* files,
                  std::string* error) {
    const Skeleton& sk = skeleton_ForSet(set.name);
    std::vector<uint32_t> order, firstChild;
    skeleton_BreadthFirst(sk, &order, &firstChild);
    const uint32_t bones = uint32_t(order.size());
    mkdir(hostFolder.c_str(), 0755);
    const auto host = [&](const std::string& name) { return hostFolder + "/" + path_ToHost(name.c_str()); };

    // Rest frames, breadth first: the joints.
    std::string pivots;
    for (const uint32_t s : order) {
        const SkeletonBone& b = sk.bones[s];
        pivots += Line(Turn(0, 0.0f, b.x, b.y, b.z), PivotUnit(set.name));
    }
    if (!WriteText(host("pivots.txt"), pivots, error)) return false;

    // One matrix file an animation; gaits and standing loop on themselves.
    std::string inf;
    for (size_t a = 0; a < set.frames.size(); ++a) {
        const int kind = set.kinds[a];
        const bool loops = a != 0 && (kind == ANIM_GAIT || kind == ANIM_STAND);
        const int frames = int(set.frames[a]);
        char file[32];
        snprintf(file, sizeof file, "anim%03zu.mcm", a);
        char entry[128];
        // Flags 2: the travel is taken out, the character is moved by the game.
        snprintf(entry, sizeof entry, "%zu %s %s 2 -1 %zu %zu\n", a, animKind_Name(kind), file, loops ? a : 0,
                 loops ? a : 0);
        inf += entry;
        std::string mcm = std::to_string(frames) + "\n";
        for (int f = 0; f < frames; ++f) {
            const float t = float(f) / float(frames - 1);
            // The root goes the stride over the animation, so travel = stride.
            const std::vector<Matrix4> world = Pose(sk, kind, t, set.strides[a] * t);
            for (const Matrix4& m : world) mcm += Line(m, FrameUnit(set.name));
        }
        if (!WriteText(host(file), mcm, error)) return false;
    }
    inf += "-1\n";
    if (!WriteText(host("anim.inf"), inf, error)) return false;

    std::vector<uint32_t> slots(order.begin(), order.end());
    AnimTextSet built;
    if (!animText_Build(hostFolder, set.name.c_str(), 1, firstChild.data(), slots.data(), bones, &built, error) ||
        !animText_Write(hostFolder, built, error))
        return false;
    const std::string folder = "objects\\" + set.name + "\\";
    files->push_back({folder + "animdat.bin", built.animDat});
    files->push_back({folder + "animmat.bin", anim_MatrixBytes(built.matrices)});
    files->push_back({folder + "pivots.bin", anim_MatrixBytes(built.rest)});
    files->push_back({folder + "hierarchy.bin", U32s(firstChild)});
    files->push_back({folder + "map_btod.bin", U32s(slots)});
    return true;
}

bool databuild_Animations(DataBuild& build, std::string* error) {
    std::vector<AnimSourceSet> sets;
    if (!animSource_Read(build.sourceDir + "/animations.txt", &sets, error)) return false;
    math3d_BuildSinTable();
    // The sources stay where the program's text path looks for them: the
    // folder below the data folder that mirrors the set's archive folder.
    mkdir((build.outDir + "/objects").c_str(), 0755);
    for (const AnimSourceSet& s : sets) {
        std::vector<DataFile> files;
        if (!animSet_Make(s, build.outDir + "/" + path_ToHost(("objects\\" + s.name).c_str()), &files, error))
            return false;
        for (const DataFile& f : files) build.AddToArchive(f.first.c_str(), std::string(f.second.begin(), f.second.end()));
        // A vehicle's model finds its set inside the vehicle's own folder.
        const std::string prefix = "objects\\" + s.name + "\\";
        for (const std::string& folder : databuild_VehicleSetFolders(s.name))
            for (const DataFile& f : files)
                build.AddToArchive((folder + "\\" + f.first.substr(prefix.size())).c_str(),
                                   std::string(f.second.begin(), f.second.end()));
    }
    const std::vector<AnimSetSource> sources = animSource_Sources(sets);
    anim_ClearTimings();
    anim_BuildTimings(sources.data(), static_cast<int>(sources.size()));
    static uint8_t bytes[kAnimTimingFileBytes];
    anim_WriteTimingBytes(bytes);
    return build.WriteFile("corvelai\\data\\animations.bin", bytes, kAnimTimingFileBytes, error);
}
