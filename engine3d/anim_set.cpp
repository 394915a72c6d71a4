// anim_set.cpp -- the animation pools, the loaded-set table, loading a set
// folder and the player.
#include "engine3d/anim_set.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/anim_text.h"
#include "engine3d/core3d.h"
#include "engine3d/model.h"
#include "engine3d/motion.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/path.h"

namespace {

// Both pools are filled front to back. A cursor counts the entries handed out, and each installed
// set takes the next unbroken run of matrices and of records. Single sets are not released; only
// anim_ResetPool moves the cursors back.
Matrix4* sMatrixPool;
AnimRecord* sRecordPool;
uint32_t sMatrixCursor;
uint32_t sRecordCursor;
AnimLoadedSet sSets[kAnimSetTableSize];
int sSetCount;
// The set being loaded: its rest frames (the mesh set-up reads them).
Matrix4 sRest[kAnimMaxBones];
// Counts the valid entries of sRest. Both belong to the latest load alone, so they must be used
// before another model's set is loaded.
uint32_t sRestBones;

// What the timing table is built from: per set its frame counts and travels.
AnimSetSource sSources[kAnimSetTableSize];
// Runs parallel to sRecordPool: entry i here and in sTravels describes record i of the pool, so a
// set's block begins at the same offset in all three arrays.
float sFrameCounts[kAnimRecordPoolRecords];
float sTravels[kAnimRecordPoolRecords];

// The folder and the file name are joined with nothing between them, so the folder has to end in
// its own separator, as in "dad:\Horse\".
[[noreturn]] __attribute__((format(printf, 3, 4))) void Fail(const char* folder, const char* file,
                                                              const char* format, ...) {
    char reason[256];
    va_list args;
    va_start(args, format);
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    // The 400 extra bytes cover the fixed words, the file name and a reason of up to 255
    // characters beside the longest folder.
    char text[kCore3dDirSize + 400];
    snprintf(text, sizeof text, "Bad animation file %s%s: %s", folder, file, reason);
    err_FatalError(text);
}

[[noreturn]] void PoolFull(const char* what, uint32_t capacity) {
    char text[160];
    snprintf(text, sizeof text, "Out of animation space: the %s holds %u", what, capacity);
    err_FatalError(text);
}

// Puts the value together byte by byte, so p needs no alignment and the result does not depend on
// the host's byte order.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

// The block is pinned because records, sets, models and players keep plain pointers into it, which
// would go stale if the heap moved it.
void* TakePinned(uint32_t bytes) {
    void* block = core3d_Alloc(bytes);
    if (gKernel) gKernel->Pin(block);
    return block;
}
// Null is accepted, so anim_FreePool can run when no pools are taken. The block is unpinned before
// it is freed.
void GivePinned(void* block) {
    if (!block) return;
    if (gKernel) {
        gKernel->Unpin(block);
        core3d_Free(block);
    }
}

// Looks the name up in the archive's current folder. False means the file could not be opened; an
// empty file counts as read and leaves an empty vector.
bool ReadArchiveFile(const char* name, std::vector<uint8_t>* bytes) {
    const int handle = dad_Open(name);
    if (handle < 0) return false;
    const uint32_t size = dad_FileSize(handle);
    bytes->resize(size);
    if (size > 0) dad_Read(handle, int(size), bytes->data());
    dad_Close(handle);
    return true;
}

void CurrentFolder(char* where) { core3d_GetDir(where); }

// The host folder that mirrors the archive's current one below the working
// folder: "dad:\Horse\" becomes "Horse".
std::string HostMirror(const char* archiveFolder) {
    std::string path = archiveFolder;
    const size_t colon = path.find(":\\");
    // Drops the archive prefix: for "dad:\Horse\" the colon is at index 3, so the first 5
    // characters go. A path without ":\" is kept whole.
    if (colon != std::string::npos) path.erase(0, colon + 2);
    path = path_ToHost(path.c_str());
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The archive's root leaves nothing after the prefix, and that stands for the working folder
    // itself.
    return path.empty() ? "." : path;
}

// Gets the bone count from a file's size: 1,280 bytes of 64-byte records are 20 bones. The upper
// limit matters because sRest and the per-bone arrays hold kAnimMaxBones entries. An empty file
// gives 0 bones.
uint32_t BoneFileCount(const char* folder, const char* file, size_t size, uint32_t record) {
    if (size % record != 0) Fail(folder, file, "%zu bytes is not a whole number of %u-byte records", size, record);
    const size_t bones = size / record;
    if (bones > kAnimMaxBones) Fail(folder, file, "%zu bones (at most %u)", bones, kAnimMaxBones);
    return uint32_t(bones);
}

void ReadRest(const char* folder, const uint8_t* bytes, size_t size, uint32_t expected) {
    const uint32_t bones = BoneFileCount(folder, "pivots.bin", size, kAnimMatrixBytes);
    // UINT32_MAX as the expected count accepts whatever number of bones the file has.
    if (expected != UINT32_MAX && bones != expected)
        Fail(folder, "pivots.bin", "%u bones where the set has %u", bones, expected);
    for (uint32_t b = 0; b < bones; ++b) sRest[b] = anim_MatrixFromBytes(bytes + size_t(b) * kAnimMatrixBytes);
    sRestBones = bones;
}

// Rebuilds the whole source list from the set table instead of adding to it, so it has to run
// after sSetCount includes the new set. A set whose 5 records start at pool index 12 fills entries
// 12 to 16.
void PublishSources() {
    for (int i = 0; i < sSetCount; ++i) {
        const AnimLoadedSet& s = sSets[i];
        const uint32_t first = uint32_t(s.records - sRecordPool);
        for (uint32_t r = 0; r < s.recordCount; ++r) {
            sFrameCounts[first + r] = s.records[r].frameCount;
            sTravels[first + r] = s.records[r].travel;
        }
        sSources[i] = {s.name, int32_t(s.recordCount), &sFrameCounts[first], &sTravels[first]};
    }
    anim_SetLoadedSets(sSources, sSetCount);
}

// Moves each bone's part of every distinct level into the bone's space.
void SetUpMesh(Model* model) {
    // The level list ends at a null or at a repeat of the level before. Stopping at the repeat
    // matters because vertices are changed in place, and a second pass would apply the rest frame
    // twice.
    const ModelObject* previous = nullptr;
    for (int level = 0; level < kModelLevels; ++level) {
        ModelObject* object = model->levels[level];
        if (!object || object == previous) break;
        previous = object;
        ModelPart* parts = model_ObjectParts(object);
        // Bone b owns part b + 1, so part 0 is left alone. The loop ends when either bones or
        // parts run out, and writing b + 1 on the left keeps a part count of 0 from wrapping.
        for (uint32_t b = 0; b < sRestBones && b + 1 < object->partCount; ++b) {
            ModelPart& part = parts[b + 1];
            for (uint32_t v = 0; v < part.vertexCount; ++v) {
                if (part.vertices) {
                    Vector3 p{part.vertices[v].x, part.vertices[v].y, part.vertices[v].z};
                    math3d_TransformPoint(&sRest[b], &p);
                    part.vertices[v].x = p.x;
                    part.vertices[v].y = p.y;
                    part.vertices[v].z = p.z;
                }
                // A normal has no position, so it takes the direction transform instead of the
                // point one.
                if (part.normals) math3d_TransformDirection(&sRest[b], &part.normals[v]);
            }
        }
    }
}

// The match is exact and case matters, so "horse" and "Horse" would be two sets.
const AnimLoadedSet* FindSet(const char* name) {
    for (int i = 0; i < sSetCount; ++i)
        if (strncmp(sSets[i].name, name, kAnimSetNameSize) == 0) return &sSets[i];
    return nullptr;
}

// The model keeps only a pointer to its set's first record, so the set is found again from that
// address. Numbers count from 0, and negatives are refused before the cast to unsigned would turn
// them into large values.
const AnimRecord* RecordOf(const Instance3D* instance, int32_t number) {
    const Model* model = instance->model;
    const AnimLoadedSet* set = model ? anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation)) : nullptr;
    if (!set || number < 0 || uint32_t(number) >= set->recordCount) {
        char text[160];
        snprintf(text, sizeof text, "The model of animation set \"%s\" has no animation %d (it has %u)",
                 model ? model->animName : "", number, set ? set->recordCount : 0u);
        // This call must not return, because set may be null here and is used right after.
        err_FatalError(text);
    }
    return &set->records[number];
}

// The rate is the part of the animation passed in one thirtieth of a second: 20 frames give 0.05.
// The caller must pass frames above 0; counts stored in records were checked when their set was
// installed.
void Start(AnimPlayer* player, const AnimRecord* record, float frames) {
    player->record = record;
    player->phase = 0.0f;
    player->rate = 1.0f / frames;
}

}  // namespace

int anim_AllocPool() {
    // Pools from before are forgotten: the heap they lived in is gone.
    sMatrixPool = static_cast<Matrix4*>(TakePinned(kAnimMatrixPoolMatrices * uint32_t(sizeof(Matrix4))));
    sRecordPool = static_cast<AnimRecord*>(TakePinned(kAnimRecordPoolRecords * uint32_t(sizeof(AnimRecord))));
    return anim_ResetPool();
}

// The pools' contents stay in place but are free to be overwritten by the next install, so models
// and players that still point at old records must not be used after this.
int anim_ResetPool() {
    sMatrixCursor = sRecordCursor = 0;
    sSetCount = 0;
    sRestBones = 0;
    anim_SetLoadedSets(nullptr, 0);
    return 1;
}

int anim_FreePool() {
    GivePinned(sMatrixPool);
    GivePinned(sRecordPool);
    // With the pointers cleared, anim_PoolTaken answers false and anim_InstallSet refuses to run
    // until the pools are taken again.
    sMatrixPool = nullptr;
    sRecordPool = nullptr;
    return anim_ResetPool();
}

bool anim_PoolTaken() { return sMatrixPool && sRecordPool; }

// Works on bones whose children are numbered in a row from the first child. With the table {1, 3,
// 0, 0}, bone 2 gets parent 0, since child 3 lies above it, and bone 3 gets parent 1. A parent's
// number is below its child's, which animText_Build relies on when it walks from the last bone
// down.
int32_t anim_Parent(const uint32_t* firstChild, uint32_t bones, uint32_t j) {
    int32_t parent = -1;
    uint32_t best = 0;
    for (uint32_t k = 0; k < j && k < bones; ++k) {
        const uint32_t c = firstChild[k];
        if (c != 0 && c <= j && c > best) {
            best = c;
            parent = int32_t(k);
        }
    }
    return parent;
}

int anim_LoadedSetCount() { return sSetCount; }
const AnimLoadedSet* anim_LoadedSetAt(int index) {
    return index >= 0 && index < sSetCount ? &sSets[index] : nullptr;
}
// Accepts a pointer to any record of a set, not just the first, by testing each set's range in the
// pool.
const AnimLoadedSet* anim_SetOfRecord(const AnimRecord* record) {
    if (!record) return nullptr;
    for (int i = 0; i < sSetCount; ++i)
        if (record >= sSets[i].records && record < sSets[i].records + sSets[i].recordCount) return &sSets[i];
    return nullptr;
}
const Matrix4* anim_RestFrames(uint32_t* boneCount) {
    *boneCount = sRestBones;
    return sRest;
}
uint32_t anim_MatricesUsed() { return sMatrixCursor; }
uint32_t anim_RecordsUsed() { return sRecordCursor; }

const AnimLoadedSet* anim_InstallSet(const char* name, const char* folder, const AnimSetFiles& f) {
    if (!anim_PoolTaken()) err_FatalError("The animation pools are not taken");
    // Everything is checked before the pools change.
    const uint32_t bones = BoneFileCount(folder, "hierarchy.bin", f.hierarchySize, 4);
    if (BoneFileCount(folder, "map_btod.bin", f.mapSize, 4) != bones)
        Fail(folder, "map_btod.bin", "%zu bones where hierarchy.bin has %u", f.mapSize / 4, bones);
    if (BoneFileCount(folder, "pivots.bin", f.pivotsSize, kAnimMatrixBytes) != bones)
        Fail(folder, "pivots.bin", "%zu bones where hierarchy.bin has %u", f.pivotsSize / kAnimMatrixBytes, bones);
    uint32_t firstChild[kAnimMaxBones] = {}, slots[kAnimMaxBones] = {};
    for (uint32_t b = 0; b < bones; ++b) {
        firstChild[b] = U32(f.hierarchy + 4 * b);
        slots[b] = U32(f.map + 4 * b);
        // A first child of 0 means none and passes this test like any other number below the bone
        // count.
        if (firstChild[b] >= bones)
            Fail(folder, "hierarchy.bin", "bone %u's first child %u is not one of its %u bones", b, firstChild[b],
                 bones);
        if (slots[b] >= bones)
            Fail(folder, "map_btod.bin", "bone %u's slot %u is not one of its %u", b, slots[b], bones);
    }
    if (f.animDatSize % kAnimFileRecordBytes != 0)
        Fail(folder, "animdat.bin", "%zu bytes is not a whole number of 16-byte records", f.animDatSize);
    if (f.animMatSize % kAnimMatrixBytes != 0)
        Fail(folder, "animmat.bin", "%zu bytes is not a whole number of 64-byte matrices", f.animMatSize);
    const size_t records = f.animDatSize / kAnimFileRecordBytes;
    const size_t matrices = f.animMatSize / kAnimMatrixBytes;
    for (size_t r = 0; r < records; ++r) {
        const uint8_t* p = f.animDat + r * kAnimFileRecordBytes;
        const uint32_t first = U32(p);
        const float frames = F32(p + 4);
        const float travel = F32(p + 8);
        const uint32_t next = U32(p + 12);
        // The count is later a divisor in Start and is rounded up to whole frames below, so zero,
        // negatives, infinities and NaN all have to stop here.
        if (!std::isfinite(frames) || !(frames > 0.0f))
            Fail(folder, "animdat.bin", "animation %zu has a frame count that is not a number above 0", r);
        if (!std::isfinite(travel)) Fail(folder, "animdat.bin", "animation %zu's travel is not a number", r);
        // A fractional count takes a whole extra frame: 2.5 frames of 20 bones need 3 x 20 = 60
        // matrices. The sum is done in double because the file's numbers could overflow 32 bits.
        if (double(first) + std::ceil(double(frames)) * bones > double(matrices))
            Fail(folder, "animdat.bin", "animation %zu (matrix %u, %g frames of %u bones) is past animmat.bin's %zu",
                 r, first, double(frames), bones, matrices);
        // Followers count from 1, so in a set of 5 the value 5 is the last animation and 6 is an
        // error.
        if (next > records)
            Fail(folder, "animdat.bin", "animation %zu is followed by %u of a set of %zu", r, next, records);
    }
    if (sSetCount >= kAnimSetTableSize) PoolFull("loaded-set table", kAnimSetTableSize);
    // Comparing with the space left cannot wrap, as the cursor stays within the capacity: with 190
    // records used, a set may bring 10.
    if (records > kAnimRecordPoolRecords - sRecordCursor) PoolFull("record pool", kAnimRecordPoolRecords);
    if (matrices > kAnimMatrixPoolMatrices - sMatrixCursor) PoolFull("matrix pool", kAnimMatrixPoolMatrices);

    Matrix4* firstMatrix = sMatrixPool + sMatrixCursor;
    for (size_t m = 0; m < matrices; ++m) firstMatrix[m] = anim_MatrixFromBytes(f.animMat + m * kAnimMatrixBytes);
    AnimRecord* first = sRecordPool + sRecordCursor;
    for (size_t r = 0; r < records; ++r) {
        const uint8_t* p = f.animDat + r * kAnimFileRecordBytes;
        const uint32_t next = U32(p + 12);
        // Turns the file's numbers into pool addresses: follower 3 becomes first + 2 and 0 becomes
        // null. A follower may come later in the set, since only its address is needed here.
        first[r] = {firstMatrix + U32(p), F32(p + 4), F32(p + 8), next ? first + (next - 1) : nullptr};
    }
    sMatrixCursor += uint32_t(matrices);
    sRecordCursor += uint32_t(records);
    ReadRest(folder, f.pivots, f.pivotsSize, bones);

    AnimLoadedSet& set = sSets[sSetCount++];
    // Clears what the entry may still hold from before a reset.
    set = AnimLoadedSet{};
    snprintf(set.name, sizeof set.name, "%s", name);
    set.records = first;
    set.recordCount = uint32_t(records);
    set.boneCount = bones;
    memcpy(set.slots, slots, sizeof slots);
    memcpy(set.firstChild, firstChild, sizeof firstChild);
    set.firstMatrix = firstMatrix;
    set.matrixCount = uint32_t(matrices);
    PublishSources();
    return &set;
}

Model* anim_LoadSet(Model* model, int flag) {
    char folder[kCore3dDirSize];
    CurrentFolder(folder);
    std::vector<uint8_t> pivots;
    const AnimLoadedSet* set = FindSet(model->animName);
    // A shared set still needs its pivots.bin read, because sRest holds one set's frames at a time
    // and SetUpMesh needs the ones for this model.
    if (set) {
        if (!ReadArchiveFile("pivots.bin", &pivots)) Fail(folder, "pivots.bin", "missing");
        ReadRest(folder, pivots.data(), pivots.size(), set->boneCount);
    } else {
        std::vector<uint8_t> dat, mat, hierarchy, map;
        const bool binaries = ReadArchiveFile("animdat.bin", &dat);
        const std::string host = HostMirror(folder);
        if (!binaries && !animText_HasSources(host))
            Fail(folder, "animdat.bin", "missing, and no text sources in %s", host.c_str());
        // These two files are required on both paths, since the text sources do not describe the
        // bone tree or the slots.
        if (!ReadArchiveFile("hierarchy.bin", &hierarchy)) Fail(folder, "hierarchy.bin", "missing");
        if (!ReadArchiveFile("map_btod.bin", &map)) Fail(folder, "map_btod.bin", "missing");
        if (binaries) {
            if (!ReadArchiveFile("animmat.bin", &mat)) Fail(folder, "animmat.bin", "missing");
            if (!ReadArchiveFile("pivots.bin", &pivots)) Fail(folder, "pivots.bin", "missing");
        } else {
            // The count is checked here already because the two fixed arrays below are filled
            // before anim_InstallSet sees the files. The values in them are checked by
            // animText_Build.
            const uint32_t bones = BoneFileCount(folder, "hierarchy.bin", hierarchy.size(), 4);
            if (BoneFileCount(folder, "map_btod.bin", map.size(), 4) != bones)
                Fail(folder, "map_btod.bin", "%zu bones where hierarchy.bin has %u", map.size() / 4, bones);
            uint32_t firstChild[kAnimMaxBones] = {}, slots[kAnimMaxBones] = {};
            for (uint32_t b = 0; b < bones; ++b) {
                firstChild[b] = U32(hierarchy.data() + 4 * b);
                slots[b] = U32(map.data() + 4 * b);
            }
            AnimTextSet built;
            std::string error;
            if (!animText_Build(host, model->animName, flag, firstChild, slots, bones, &built, &error) ||
                !animText_Write(host, built, &error))
                err_FatalError(error.c_str());
            // The built set is put into the same byte form as the files, so both paths go through
            // the one set of checks in anim_InstallSet.
            dat = built.animDat;
            mat = anim_MatrixBytes(built.matrices);
            pivots = anim_MatrixBytes(built.rest);
        }
        set = anim_InstallSet(model->animName, folder,
                              {dat.data(), dat.size(), mat.data(), mat.size(), pivots.data(), pivots.size(),
                               hierarchy.data(), hierarchy.size(), map.data(), map.size()});
    }
    // RecordOf finds the set through this pointer, so it must point into the record pool.
    model->animation = set->records;
    model->boneCount = sRestBones;
    // Only types with bits 4 and 8 both clear get their mesh changed: type 3 does, type 5 does
    // not. The change is made in place, so it must happen once for a given mesh.
    if ((model->type & 0xCu) == 0) SetUpMesh(model);
    return model;
}

// The frame count given here replaces the record's own for this run only; a follower starts at its
// own count.
void anim_Play(Instance3D* instance, int32_t number, float frames) {
    Start(&instance->player, RecordOf(instance, number), frames);
}

void anim_Set(Instance3D* instance, int32_t number) {
    const AnimRecord* record = RecordOf(instance, number);
    Start(&instance->player, record, record->frameCount);
}

const AnimRecord* anim_Advance(Instance3D* instance, float seconds) {
    AnimPlayer& p = instance->player;
    // At 20 frames, a step of 0.1 seconds adds 0.05 x 0.1 x 30 = 0.15 to the phase.
    p.phase += p.rate * seconds * 30.0f;
    if (p.phase < 1.0f || !p.record) return nullptr;
    const AnimRecord* next = p.record->next;
    if (!next) {
        // With the phase under 1 and the rate at 0, later calls add nothing and return at the
        // first test.
        p.phase = 0.999f;
        p.rate = 0.0f;
        return nullptr;
    }
    if (next == p.record) {
        // Keeps the overshoot so that a loop runs evenly: 1.2 becomes 0.2. A change to another
        // animation starts at 0 instead.
        p.phase = std::fmod(p.phase, 1.0f);
        return nullptr;
    }
    Start(&p, next, next->frameCount);
    return next;
}
