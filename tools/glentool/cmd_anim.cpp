// cmd_anim.cpp -- "glentool anim timings [FILE]": the animation timing
// table as the battle reads it, from FILE or from the data folder here;
// "glentool anim dump FOLDER": an animation set of the archive as the
// loader takes it; "glentool anim strip FOLDER N OUT.png [--model PATH]":
// an animation's frames side by side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/core3d.h"
#include "engine3d/math3d.h"
#include "engine3d/model.h"
#include "engine3d/motion.h"
#include "engine3d/tex_idlist.h"
#include "kernel/dad.h"
#include "kernel/file.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

// Shows animation data in three ways: the timing table as text, a loaded set's bones and records
// as text, and one animation's frames drawn side by side. Timings needs only the bytes of one
// file. Dump and Strip first open a SetSession, which sets up a kernel, the archive and the pools,
// and then get the set from LoadFolder; the session has to outlive their use of the set. Strip
// turns each frame's matrices into points and index pairs, finds one scale for all frames, and
// only then draws.
bool ReadDataFolderFile(std::vector<uint8_t>* bytes) {
    CFile file;
    file.Name(kAnimTimingPath);
    if (!file.Exists()) return false;
    file.Open(CFile::MODE_READ);
    const long length = file.Length();
    // An empty file leaves the buffer empty and still counts as read, so it is the timing reader
    // that judges it.
    bytes->resize(length > 0 ? static_cast<size_t>(length) : 0);
    if (!bytes->empty()) file.Read(bytes->data(), static_cast<int>(bytes->size()));
    file.Close();
    return true;
}

// Here argc counts only the words after "timings", so 0 means the data folder's own table and 1
// means a named host file.
int Timings(int argc, char** argv) {
    std::vector<uint8_t> bytes;
    const char* what = argc > 0 ? argv[0] : kAnimTimingPath;
    if (argc > 0 ? !glentool_ReadHost(argv[0], &bytes) : !ReadDataFolderFile(&bytes)) {
        fprintf(stderr, "glentool: cannot read %s%s\n", what,
                argc > 0 ? "" : " (run in a data folder, or name the file)");
        return 1;
    }
    // The reader ends the program with its message for a bad file.
    anim_ReadTimingBytes(bytes.data(), bytes.size(), what);
    printf("set\tname\taction\tanimation\tduration_ms\tstride\tms_per_stride\tframes\n");
    int shown = 0;
    for (int set = 0; set < kAnimSets; ++set)
        for (int action = 0; action < kAnimActions; ++action) {
            const AnimTiming* t = anim_Timing(set, action);
            // Records with neither duration, stride nor pace are left out of the listing and out
            // of the count in the last line.
            if (t->duration == 0 && t->stride == 0.0f && t->msPerStride == 0.0f) continue;
            // The two lookups take their arguments in opposite order: anim_Timing wants the set
            // first, anim_ActionAnimation the action first.
            printf("%d\t%s\t%d\t%d\t%u\t%g\t%g\t%g\n", set, anim_SetName(set), action,
                   anim_ActionAnimation(action, set), t->duration, static_cast<double>(t->stride),
                   static_cast<double>(t->msPerStride), static_cast<double>(anim_FrameCount(set, action)));
            ++shown;
        }
    printf("records\t%d of %d\n", shown, kAnimTimingRecords);
    return 0;
}

// The archive of the data folder here with the model lists and the
// animation pools, for as long as it lives.
class SetSession {
public:
    // Returns false before anything is created, so a failed Open leaves the destructor nothing to
    // undo. The new kernel becomes the global one before the archive and pools are set up.
    bool Open() {
        // Both spellings are tried because the host's file names may be case sensitive.
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
            fprintf(stderr, "glentool anim: no DAD.IO here (run it in a data folder)\n");
            return false;
        }
        // The matrix pool alone takes 16,000,000 bytes.
        mKernel = new CKernel(1u << 26, kKernelAnyBase);
        mPrevious = kernel_SetGlobal(mKernel);
        dad_Init();
        dad_OpenArchive();
        math3d_BuildSinTable();
        model_AllocTexturePools();
        model_InitLists();
        model_SetDetail(2);
        tex_ResetCache();
        tex_LoadIdList("objects\\mapid.txt");
        anim_AllocPool();
        return true;
    }
    // A null kernel means Open never got past its check. Otherwise the lists, pools and archive
    // are released while this session's kernel is still the global one; the earlier kernel is put
    // back before this one is deleted.
    ~SetSession() {
        if (!mKernel) return;
        model_FreeLists();
        model_FreeTexturePools();
        dad_CloseArchive();
        kernel_SetGlobal(mPrevious);
        delete mKernel;
    }

private:
    CKernel* mKernel = nullptr;
    CKernel* mPrevious = nullptr;
};

// The folder's last name: the set's name.
std::string SetName(const char* folder) {
    std::string name = folder;
    while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Loads the set of an archive folder as a model naming it would; null when
// the folder is missing (a bad set ends the program with the loader's
// message).
const AnimLoadedSet* LoadFolder(const char* folder, Model* holder) {
    if (dad_TryChangeDir(folder) != 0) {
        fprintf(stderr, "glentool anim: no folder %s in the archive\n", folder);
        return nullptr;
    }
    *holder = Model{};
    holder->type = 12;  // nothing to set up: no mesh
    // The name is cut to fit animName, terminator included.
    snprintf(holder->animName, sizeof holder->animName, "%s", SetName(folder).c_str());
    anim_LoadSet(holder, 1);
    // Goes back to the archive's root, so that the next folder change does not start from inside
    // the set's folder.
    core3d_ChangeDir("dad:\\");
    // The loader leaves its result in the holder as a record pointer, from which the set that owns
    // the record is found.
    return anim_SetOfRecord(static_cast<const AnimRecord*>(holder->animation));
}

int Dump(const char* folder) {
    SetSession session;
    if (!session.Open()) return 1;
    Model holder;
    const AnimLoadedSet* set = LoadFolder(folder, &holder);
    if (!set) return 1;
    uint32_t bones = 0;
    // Asked for after the load and read by bone number below; row 3 of each matrix holds the
    // translation, printed as the rest position.
    const Matrix4* rest = anim_RestFrames(&bones);
    printf("set\t%s\tbones\t%u\tanimations\t%u\tmatrices\t%u\n", set->name, set->boneCount, set->recordCount,
           set->matrixCount);
    printf("bone\tparent\tfirst_child\tslot\trest_x\trest_y\trest_z\n");
    for (uint32_t b = 0; b < set->boneCount; ++b)
        printf("%u\t%d\t%u\t%u\t%g\t%g\t%g\n", b, anim_Parent(set->firstChild, set->boneCount, b),
               set->firstChild[b], set->slots[b], double(rest[b].m[3][0]), double(rest[b].m[3][1]),
               double(rest[b].m[3][2]));
    printf("animation\tfirst_matrix\tframes\ttravel\tfollower\n");
    for (uint32_t a = 0; a < set->recordCount; ++a) {
        const AnimRecord& r = set->records[a];
        // The first matrix is printed as an offset from the set's first one. Followers are
        // numbered from 1 so that 0 can mean none: a link to record 4 prints as 5.
        printf("%u\t%ld\t%g\t%g\t%ld\n", a, long(r.firstMatrix - set->firstMatrix), double(r.frameCount),
               double(r.travel), r.next ? long(r.next - set->records) + 1 : 0L);
    }
    return 0;
}

// Each bone's frame in model space for one frame of an animation: a bone's
// matrix is held within its parent's.
std::vector<Matrix4> PoseOf(const AnimLoadedSet& set, const AnimRecord& record, uint32_t frame) {
    std::vector<Matrix4> world(set.boneCount);
    // Matrices lie frame after frame, boneCount to a frame: with 20 bones, frame 3 starts 60
    // matrices after the record's first.
    const Matrix4* first = record.firstMatrix + size_t(frame) * set.boneCount;
    for (uint32_t b = 0; b < set.boneCount; ++b) {
        // The parent's entry in world has to be filled already, so this single pass relies on
        // parents having lower numbers than their children.
        const int32_t parent = anim_Parent(set.firstChild, set.boneCount, b);
        // The slot, not the bone number, gives the matrix's place within the frame.
        const Matrix4& own = first[set.slots[b]];
        if (parent < 0)
            world[b] = own;
        else
            math3d_MultiplyTo(&own, &world[size_t(parent)], &world[b]);
    }
    return world;
}

// Each part's frame in model space for one frame's matrices, depth first
// through the part tree from the unanimated root.
void PartRun(const AnimLoadedSet& set, const ModelPart* parts, uint32_t count, uint32_t first,
             const Matrix4& parent, bool root, const Matrix4* matrices, std::vector<Matrix4>* out) {
    // Walks the siblings from first on, going down into each one's child before moving to the
    // next. The count bounds the walk even if no part is marked as last.
    for (uint32_t k = first; k < count; ++k) {
        Matrix4 frame = parent;
        // Part k takes the matrix of bone k - 1. Root parts, and parts without a valid bone or
        // slot, keep the parent's frame unchanged.
        if (!root && k >= 1 && k - 1 < set.boneCount && set.slots[k - 1] < set.boneCount)
            math3d_MultiplyTo(&matrices[set.slots[k - 1]], &parent, &frame);
        (*out)[k] = frame;
        // A missing child becomes 0, which can never exceed k and so is not followed. Only
        // children further on in the array are, which keeps the recursion from going round in
        // circles.
        const ptrdiff_t child = parts[k].child ? parts[k].child - parts : 0;
        if (child > ptrdiff_t(k) && child < ptrdiff_t(count))
            PartRun(set, parts, count, uint32_t(child), frame, false, matrices, out);
        // A negative flags value marks the last sibling.
        if (parts[k].flags < 0) break;
    }
}

std::vector<Matrix4> PartFrames(const AnimLoadedSet& set, const ModelPart* parts, uint32_t count,
                                const Matrix4* matrices) {
    // Parts the walk does not reach keep the identity, so their vertices stay where the model file
    // puts them.
    std::vector<Matrix4> frames(count, gMath3dIdentity);
    PartRun(set, parts, count, 0, gMath3dIdentity, true, matrices, &frames);
    return frames;
}

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgba;
    void Dot(int x, int y, const uint8_t* colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        memcpy(&rgba[(size_t(y) * size_t(width) + size_t(x)) * 4], colour, 4);
    }
    void Line(float x0, float y0, float x1, float y1, const uint8_t* colour) {
        // Adding 1 keeps the division below valid for a line of no length, which then draws its
        // single point twice.
        const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            Dot(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), colour);
        }
    }
};

// The caller passes 3 or 5 words, so the first three can be read before argc is checked. Wrong
// words give status 2 before the archive is opened.
int Strip(int argc, char** argv) {
    const char* folder = argv[0];
    char* end = nullptr;
    const long number = strtol(argv[1], &end, 10);
    const char* out = argv[2];
    const char* modelPath = nullptr;
    // Anything left after the digits refuses the number: "3x" stops at the x.
    if (*end || number < 0) {
        fprintf(stderr, "glentool anim strip: %s is not an animation number\n", argv[1]);
        return 2;
    }
    if (argc == 5 && strcmp(argv[3], "--model") == 0)
        modelPath = argv[4];
    else if (argc != 3) {
        fprintf(stderr, "usage: glentool anim strip FOLDER N OUT.png [--model PATH]\n");
        return 2;
    }
    SetSession session;
    if (!session.Open()) return 1;
    Model holder;
    const AnimLoadedSet* set = LoadFolder(folder, &holder);
    if (!set) return 1;
    if (uint32_t(number) >= set->recordCount) {
        fprintf(stderr, "glentool anim strip: %s has %u animations, no %ld\n", folder, set->recordCount, number);
        return 1;
    }
    const Model* model = nullptr;
    if (modelPath) {
        if (dad_TryChangeDir(modelPath) != 0) {
            fprintf(stderr, "glentool anim strip: no folder %s in the archive\n", modelPath);
            return 1;
        }
        // The model takes the set as a soldier's body takes its weapon's.
        model = model_Load(nullptr, set->name);
        core3d_ChangeDir("dad:\\");
        // The model must have taken this very set, because its parts are posed below with the
        // set's own matrices and slots.
        if (!model || model->animation != set->records) {
            fprintf(stderr, "glentool anim strip: %s is no model that takes the set %s\n", modelPath, set->name);
            return 1;
        }
    }
    const AnimRecord& record = set->records[number];
    // The frame count is a float; a part frame gets a cell of its own, so 7.5 makes 8.
    const uint32_t frames = uint32_t(std::ceil(record.frameCount));

    // What is drawn of each frame, seen from the side: z across, y up.
    std::vector<std::vector<Vector3>> points(frames);
    // Each pair holds two indices into the points of the same frame.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lines(frames);
    for (uint32_t f = 0; f < frames; ++f) {
        const std::vector<Matrix4> world = PoseOf(*set, record, f);
        if (!model) {
            for (uint32_t b = 0; b < set->boneCount; ++b) {
                // One point is added per bone, in bone order, so bone numbers serve directly as
                // point indices in the pairs.
                points[f].push_back({world[b].m[3][0], world[b].m[3][1], world[b].m[3][2]});
                const int32_t parent = anim_Parent(set->firstChild, set->boneCount, b);
                if (parent >= 0) lines[f].push_back({b, uint32_t(parent)});
            }
            continue;
        }
        // Posed as the battle draws it: through the model's own tree of
        // parts, part b + 1 taking bone b's matrix within its parent part's
        // frame; its vertices are in the bone's space.
        const ModelObject* object = model->levels[0];
        const ModelPart* parts = model_ObjectParts(object);
        const std::vector<Matrix4> partFrames =
            PartFrames(*set, parts, object->partCount, record.firstMatrix + size_t(f) * set->boneCount);
        // Vertices are appended part after part, so a point's index is its running number through
        // the whole object, which is how the faces below refer to it.
        for (uint32_t p = 0; p < object->partCount; ++p)
            for (uint32_t v = 0; v < parts[p].vertexCount; ++v) {
                Vector3 q{parts[p].vertices[v].x, parts[p].vertices[v].y, parts[p].vertices[v].z};
                math3d_TransformPoint(&partFrames[p], &q);
                points[f].push_back(q);
            }
        for (const ModelFace* face = object->firstFace; face; ++face) {
            const int corners = model_FaceIsTriangle(face) ? 3 : 4;
            for (int c = 0; c < corners; ++c) {
                // Corners are stored as the vertex number times 16: a value of 48 means point 3.
                // The modulo closes the face from its last corner to its first.
                const uint32_t a = face->corners[c] / 16u, b = face->corners[(c + 1) % corners] / 16u;
                // An edge with a corner beyond the gathered points is left out, as drawing it
                // would read past the array.
                if (a < points[f].size() && b < points[f].size()) lines[f].push_back({a, b});
            }
            // The face list has no count; the flag on its last face ends the walk.
            if (face->bits[3] & kFaceLast) break;
        }
    }
    // The extremes are taken over all frames together, so the figure keeps its size and its
    // movement shows from cell to cell.
    float minZ = 1e30f, maxZ = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& frame : points)
        for (const Vector3& p : frame) {
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    constexpr int kCell = 96;
    const float span = std::max({maxZ - minZ, maxY - minY, 1e-3f});
    // Leaves 6 pixels free on each side of a cell. With a span of 2 the scale is 42 pixels a unit,
    // so the lowest point falls on row 90 and one 2 units higher on row 6.
    const float scale = float(kCell - 12) / span;
    Canvas canvas{kCell * int(frames), kCell, {}};
    canvas.rgba.assign(size_t(canvas.width) * size_t(canvas.height) * 4, 0);
    for (size_t i = 0; i < canvas.rgba.size(); i += 4) {
        canvas.rgba[i] = canvas.rgba[i + 1] = 24;
        canvas.rgba[i + 2] = 40;
        canvas.rgba[i + 3] = 255;
    }
    static const uint8_t kBone[4] = {230, 230, 210, 255}, kJoint[4] = {250, 120, 60, 255}, kEdge[4] = {120, 80, 30, 255};
    for (uint32_t f = 0; f < frames; ++f) {
        const auto at = [&](const Vector3& p) {
            // Frame f starts at column 96 * f: in frame 2 the smallest z lands on column 198.
            // Height is subtracted because rows count downwards.
            return std::pair<float, float>{float(f) * kCell + 6 + (p.z - minZ) * scale, kCell - 6 - (p.y - minY) * scale};
        };
        for (const auto& [a, b] : lines[f]) {
            const auto [x0, y0] = at(points[f][a]);
            const auto [x1, y1] = at(points[f][b]);
            canvas.Line(x0, y0, x1, y1, kBone);
        }
        // Joints are dotted after the bones so they stay visible; with a model the points are mesh
        // vertices and only the edges are drawn.
        if (!model)
            for (const Vector3& p : points[f]) {
                const auto [x, y] = at(p);
                canvas.Dot(int(x), int(y), kJoint);
            }
        // Marks the left border of the frame's cell.
        canvas.Line(float(f) * kCell, 0, float(f) * kCell, kCell - 1, kEdge);
    }
    if (!png_WriteRgba(out, canvas.rgba.data(), canvas.width, canvas.width, canvas.height)) {
        fprintf(stderr, "glentool anim strip: cannot write %s\n", out);
        return 1;
    }
    printf("animation\t%ld\tframes\t%u\ttravel\t%g\t%s\n", number, frames, double(record.travel), out);
    return 0;
}

}  // namespace

int glentool_Anim(int argc, char** argv) {
    // Each command checks its exact word count here, so its function can read its arguments
    // without checking that they exist.
    if (argc >= 1 && argc <= 2 && strcmp(argv[0], "timings") == 0) return Timings(argc - 1, argv + 1);
    if (argc == 2 && strcmp(argv[0], "dump") == 0) return Dump(argv[1]);
    if ((argc == 4 || argc == 6) && strcmp(argv[0], "strip") == 0) return Strip(argc - 1, argv + 1);
    fprintf(stderr,
            "usage: glentool anim timings [FILE]\n"
            "       glentool anim dump FOLDER\n"
            "       glentool anim strip FOLDER N OUT.png [--model PATH]\n");
    return 2;
}
