// model_load.cpp -- reading a model folder: MODEL.BIN or MODEL.INF, then
// each level folder's objects, faces, vertices, normals and mappings, parsed
// field by field, checked, and laid into the lists.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/core3d.h"
#include "engine3d/model_files.h"
#include "engine3d/model_lists_internal.h"
#include "engine3d/model_textures.h"
#include "engine3d/r3d_scene.h"
#include "kernel/dad.h"
#include "kernel/numeric.h"

namespace {

// A model file bigger than this cannot fit the lists whatever it holds.
constexpr uint32_t kLargestModelFile = 4u << 20;

// FilePart, FileObject and FileFace hold a level's records in one common form, whichever file
// layout they were read from. LoadLevel checks them against each other before it turns their
// indexes into pointers.
struct FilePart {
    int32_t flags;
    uint32_t count;
    // Counted from the start of the level's POINTS.BIN, not from the object's first vertex.
    uint32_t start;
    // Index within the object's part list. 0 means no child, which is unambiguous because part 0
    // is nobody's child.
    uint32_t child;
    uint32_t reserved;
};

struct FileObject {
    int32_t flags;
    uint32_t firstFace;
    uint32_t reserved;
    std::vector<FilePart> parts;
};

struct FileFace {
    uint8_t bits[4];
    uint32_t mapping;
    // Byte offsets of 16 a vertex in a prepared model, plain vertex indexes otherwise; both count
    // from the object's first vertex.
    uint16_t corners[4];
    int32_t part;
};

// Answers false only when the file cannot be opened, which lets callers try another name; a file
// over the size limit ends the program. An empty file counts as read and leaves bytes empty.
bool ReadFile(const char* name, std::vector<uint8_t>* bytes) {
    const int handle = dad_Open(name);
    if (handle < 0) return false;
    const uint32_t size = dad_FileSize(handle);
    if (size > kLargestModelFile) {
        dad_Close(handle);
        model_Fail(name, "%u bytes is more than a model's lists can hold", size);
    }
    bytes->resize(size);
    if (size > 0) dad_Read(handle, int(size), bytes->data());
    dad_Close(handle);
    return true;
}

void ReadRequired(const char* name, std::vector<uint8_t>* bytes) {
    if (!ReadFile(name, bytes)) model_Fail(name, "missing");
}

// A remainder means the file is cut short or has another layout: 72 bytes of 36-byte records give
// 2, while 80 bytes end the program.
uint32_t WholeRecords(const char* name, const std::vector<uint8_t>& bytes, uint32_t record) {
    if (bytes.size() % record != 0)
        model_Fail(name, "%zu bytes is not a whole number of %u-byte records", bytes.size(), record);
    return uint32_t(bytes.size() / record);
}

// ---- Objects ---------------------------------------------------------------------

// Reads the parts of one object from at, checking its tree; answers the
// bytes read.
size_t ReadParts(const std::vector<uint8_t>& bytes, size_t at, bool raw, FileObject* object) {
    const uint32_t size = raw ? kRawObjectPartFile : kObjectPartFile;
    // The file stores no part count, so everything up to its end is read as candidate parts. What
    // lies behind the true end is really the next object's data and is dropped once the count is
    // known.
    const uint32_t available = uint32_t((bytes.size() - at) / size);
    std::vector<FilePart> candidates(available);
    std::vector<int32_t> flags(available);
    std::vector<uint32_t> childs(available);
    for (uint32_t k = 0; k < available; ++k) {
        const uint8_t* p = bytes.data() + at + size_t(k) * size;
        FilePart& part = candidates[k];
        if (raw) {
            const uint16_t f = modelFile_U16(p);
            // Keeps bit 0 and moves bit 15 to the sign bit, so that raw and cached parts both mark
            // a run's end by negative flags: 0x8001 becomes 0x80000001.
            part.flags = int32_t((f & 1u) | ((f & 0x8000u) ? 0x80000000u : 0u));
            part.count = modelFile_U16(p + 2);
            part.start = modelFile_U32(p + 4);
            part.child = modelFile_U32(p + 12);
            part.reserved = 0;
        } else {
            part.flags = modelFile_I32(p);
            part.count = modelFile_U32(p + 4);
            part.start = modelFile_U32(p + 8);
            part.child = modelFile_U32(p + 16);
            part.reserved = modelFile_U32(p + 28);
        }
        flags[k] = part.flags;
        childs[k] = part.child;
    }
    const uint32_t count = model_CountParts(flags.data(), childs.data(), available);
    if (count == 0) model_Fail("OBJECTS.BIN", "an object's part list does not end within the file");
    candidates.resize(count);
    // Children come behind their parent at the start of a run, each run
    // named once: the tree cannot loop.
    std::vector<bool> named(count, false);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t c = candidates[k].child;
        if (c == 0) continue;
        // A child must lie behind its parent, inside the list, directly after the end of a run,
        // and be named once. With flags -1, 0, -1 part 0 may name part 1, but not part 2, because
        // part 1 does not end a run.
        if (c <= k || c >= count || candidates[c - 1].flags >= 0 || named[c])
            model_Fail("OBJECTS.BIN", "part %u names part %u as its child", k, c);
        named[c] = true;
    }
    object->parts = std::move(candidates);
    return size_t(count) * size;
}

std::vector<FileObject> ReadObjects(const std::vector<uint8_t>& bytes, bool raw) {
    const uint32_t headerSize = raw ? kRawObjectHeaderFile : kObjectHeaderFile;
    std::vector<FileObject> objects;
    size_t at = 0;
    for (;;) {
        // The subtraction cannot wrap: at moves on by a header known to be there and by whole
        // parts that ReadParts found within the file.
        if (bytes.size() - at < headerSize) model_Fail("OBJECTS.BIN", "the last object is cut short");
        const uint8_t* p = bytes.data() + at;
        FileObject object;
        if (raw) {
            const uint32_t f = modelFile_U32(p);
            // Moves bit 0 to bit 1 and bit 15 to the sign bit, so 0x8001 becomes 0x80000002. The
            // sign marks the last object.
            object.flags = int32_t(((f & 1u) ? 2u : 0u) | ((f & 0x8000u) ? 0x80000000u : 0u));
            object.firstFace = modelFile_U32(p + 4);
            object.reserved = modelFile_U16(p + 8);
        } else {
            object.flags = modelFile_I32(p);
            object.firstFace = modelFile_U32(p + 4);
            object.reserved = modelFile_U32(p + 12);
        }
        at += headerSize;
        at += ReadParts(bytes, at, raw, &object);
        const bool last = object.flags < 0;
        objects.push_back(std::move(object));
        if (last) break;
    }
    // Bytes left over mean the object chain ended too early, so the file is refused rather than
    // partly used.
    if (at != bytes.size()) model_Fail("OBJECTS.BIN", "%zu bytes behind the last object", bytes.size() - at);
    return objects;
}

// ---- Faces -----------------------------------------------------------------------

std::vector<FileFace> ReadFaces(const char* name, const std::vector<uint8_t>& bytes, uint32_t size) {
    // The record size also picks the layout, so it must be one of the three face sizes; a size
    // other than the two cached ones is read as raw.
    const uint32_t count = WholeRecords(name, bytes, size);
    std::vector<FileFace> faces(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * size;
        FileFace& f = faces[i];
        if (size == kFaceFile) {
            memcpy(f.bits, p, 4);
            f.mapping = modelFile_U32(p + 4);
            for (int c = 0; c < 4; ++c) f.corners[c] = modelFile_U16(p + 16 + 2 * c);
            f.part = modelFile_I32(p + 28);
        } else if (size == kWideFaceFile) {
            // The wide layout spreads the four flag bytes over two words, and the second supplies
            // the upper half: 0x0102 and 0x8001 join to 0x80010102, giving the bytes 02, 01, 01,
            // 80.
            const uint32_t word = modelFile_U32(p) + (modelFile_U32(p + 4) << 16);
            for (int b = 0; b < 4; ++b) f.bits[b] = uint8_t(word >> (8 * b));
            f.mapping = modelFile_U32(p + 8);
            for (int c = 0; c < 4; ++c) f.corners[c] = modelFile_U16(p + 20 + 4 * c);
            f.part = modelFile_I32(p + 56);
        } else {
            const uint8_t b0 = p[0], b1 = p[1];
            // The low two bits move up by one and wrap, while the top three stay: 0x23 becomes
            // 0x20, 0x00 becomes 0x01.
            f.bits[0] = uint8_t((((b0 & 3u) + 1u) & 3u) | (b0 & 0xE0u));
            // Bit 0 stays, bit 1 moves to 0x20 and bit 2 to 0x08, so 0x07 becomes 0x29.
            f.bits[1] = uint8_t((b1 & 1u) | ((b1 & 2u) ? 0x20u : 0u) | ((b1 & 4u) ? 0x08u : 0u));
            f.bits[2] = 1;
            f.bits[3] = (b1 & 0x80u) ? kFaceLast : uint8_t(0);
            f.mapping = modelFile_U32(p + 8);
            for (int c = 0; c < 3; ++c) f.corners[c] = modelFile_U16(p + 12 + 4 * c);
            // Depends on bits[0] being converted already. Only kind 0 has a fourth corner in the
            // file; the others repeat the first, so that the later check of four corners finds a
            // valid vertex.
            f.corners[3] = (f.bits[0] & kFaceKindMask) == 0 ? modelFile_U16(p + 24) : f.corners[0];
            f.part = modelFile_I32(p + 44);
            if (f.part == -1) f.bits[1] |= kFaceNoPart;
        }
    }
    return faces;
}

// ---- The level -------------------------------------------------------------------

struct LevelContext {
    Model* model;
    int level;
    // Set when the model came from MODEL.INF: objects and faces then use the raw record sizes.
    bool raw;
    bool prepared;  // type word has bit 2 or 3: normals in the files, corners in bytes
};

void RoomFor(uint32_t used, uint32_t more, uint32_t capacity, const char* list) {
    // Compares with the room left instead of adding, because used + more could wrap in 32 bits.
    // With 90 of 100 used, 10 more pass and 11 end the program.
    if (more > capacity - used) model_ListFull(list, capacity);
}

// Reads one level from the current folder in two stages: files are parsed into temporary records
// or the free room behind the cursors, then objects and faces are laid out with each index
// checked. The main cursors move only near the end, while bounds and face normals are taken as the
// work goes on. A failed check ends the program, so no caller sees half a level.
void LoadLevel(const LevelContext& ctx, const char* sharedFolder) {
    ModelLists& l = gModelLists;
    ModelSide* side = model_Side(ctx.model);
    std::vector<uint8_t> bytes;

    ReadRequired("OBJECTS.BIN", &bytes);
    // Converted records are never smaller than the file's: a larger file
    // cannot fit, whatever it holds.
    RoomFor(l.objectFileBytes, uint32_t(bytes.size()), kModelObjectListBytes, "mObject_list");
    const std::vector<FileObject> objects = ReadObjects(bytes, ctx.raw);

    const char* faceName = "FACES.BIN";
    uint32_t faceSize = kRawFaceFile;
    if (!ctx.raw) {
        faceSize = kFaceFile;
        faceName = "FACES_NEW.BIN";
        // The narrower file is preferred; only when it is missing is the wide one required.
        if (!ReadFile(faceName, &bytes)) {
            faceName = "FACES.BIN";
            faceSize = kWideFaceFile;
            ReadRequired(faceName, &bytes);
        }
    } else {
        ReadRequired(faceName, &bytes);
    }
    const std::vector<FileFace> faces = ReadFaces(faceName, bytes, faceSize);

    ReadRequired("POINTS.BIN", &bytes);
    const uint32_t vertexCount = WholeRecords("POINTS.BIN", bytes, kVertexFile);
    RoomFor(l.vertexCount, vertexCount, kModelVertexRecords, "mVertex_list");
    // Writes into the free room behind the cursor. l.vertexCount is raised only when the level is
    // complete, so nothing else may take vertices in between.
    ModelVertex* vertices = l.vertices + l.vertexCount;
    Vector3* normals = l.vertexNormals + l.vertexCount;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * kVertexFile;
        vertices[i] = {modelFile_F32(p), modelFile_F32(p + 4), modelFile_F32(p + 8), modelFile_F32(p + 12)};
        normals[i] = {0, 0, 0};
    }
    if (ctx.prepared) {
        ReadRequired("NORMALS.BIN", &bytes);
        // The file may be longer than needed: 100 vertices use the first 1200 bytes, and a file
        // with 1600 is accepted.
        if (bytes.size() < size_t(vertexCount) * kNormalPacked)
            model_Fail("NORMALS.BIN", "%zu bytes for %u normals", bytes.size(), vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            const uint8_t* p = bytes.data() + size_t(i) * kNormalPacked;
            normals[i] = {modelFile_F32(p), modelFile_F32(p + 4), modelFile_F32(p + 8)};
        }
    }

    ReadRequired("TEX.BIN", &bytes);
    const uint32_t mappingCount = WholeRecords("TEX.BIN", bytes, kMappingFile);
    RoomFor(l.mappingCount, mappingCount, kModelMappingRecords, "texture mappings");
    TexMapping* mappings = l.mappings + l.mappingCount;
    for (uint32_t i = 0; i < mappingCount; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * kMappingFile;
        mappings[i].definition = modelFile_U32(p);
        mappings[i].texture = kTexLoadFailed;
        for (int k = 0; k < 8; ++k) mappings[i].uv[k] = modelFile_F32(p + 4 + 4 * k);
    }

    std::vector<TexDefinition>& definitions = side->definitions[ctx.level];
    // The definitions are kept in the side record, so they remain available through
    // model_LevelDefinitions after loading.
    modelTex_ReadDefinitions(ctx.level, sharedFolder != nullptr, &definitions);
    // Needs the definitions read just above; a mapping naming one past their end is refused before
    // textures are loaded from it.
    for (uint32_t i = 0; i < mappingCount; ++i)
        if (mappings[i].definition >= definitions.size())
            model_Fail("TEX.BIN", "mapping %u names texture definition %u of %zu", i, mappings[i].definition,
                       definitions.size());

    if (!ctx.prepared) {
        // Unprepared points are enlarged 4 times, and 40 times for this animation name, so 0.5
        // becomes 2 or 20. This has to happen before bounds and normals are worked out from the
        // positions.
        const float grow = strcmp(ctx.model->animName, "Horse") == 0 ? 10.0f : 1.0f;
        for (uint32_t i = 0; i < vertexCount; ++i) {
            ModelVertex& v = vertices[i];
            v.w = 1.0f;
            v.x *= grow;
            v.y *= grow;
            v.z *= grow;
            v.x *= 4.0f;
            v.y *= 4.0f;
            v.z *= 4.0f;
        }
    }

    // Lay the objects and faces into the lists, checking every index
    // against what this level holds.
    uint32_t fileBytes = 0, nativeBytes = 0;
    // Every object is counted in both layouts, because each has its own limit. One object with 3
    // parts takes 16 + 3 * 32 = 112 file bytes, even when it was read from the smaller raw
    // records.
    for (const FileObject& o : objects) {
        fileBytes += kObjectHeaderFile + kObjectPartFile * uint32_t(o.parts.size());
        nativeBytes += uint32_t(sizeof(ModelObject) + sizeof(ModelPart) * o.parts.size());
    }
    RoomFor(l.objectFileBytes, fileBytes, kModelObjectListBytes, "mObject_list");
    RoomFor(l.objectNative, nativeBytes, kModelObjectNativeBytes, "mObject_list");
    RoomFor(l.faceCount, uint32_t(faces.size()), kModelFaceRecords, "mFace_list");
    ModelFace* levelFaces = l.faces + l.faceCount;

    ModelLevelSpan& span = side->spans[ctx.level];
    // The starting cursors are saved before they move; model_JoinWeapon sets the lists back to
    // them to write joined levels over the old ones.
    span.objectNativeStart = l.objectNative;
    span.objectFileStart = l.objectFileBytes;
    ModelObject* first = reinterpret_cast<ModelObject*>(l.objects + l.objectNative);
    ctx.model->levels[ctx.level] = first;

    ModelObject* object = first;
    uint32_t nextFace = 0;
    for (size_t n = 0; n < objects.size(); ++n) {
        const FileObject& from = objects[n];
        // Objects must own consecutive runs of faces. Together with the check after the loop this
        // makes each face belong to exactly one object.
        if (from.firstFace != nextFace)
            model_Fail(faceName, "object %zu starts at face %u, not %u", n, from.firstFace, nextFace);
        object->flags = from.flags;
        object->firstFace = levelFaces + from.firstFace;
        object->reserved = from.reserved;
        object->partCount = uint32_t(from.parts.size());
        object->pad = 0;
        ModelPart* parts = model_ObjectParts(object);
        // Summed in 64 bits, since part counts come straight from the file and could wrap a 32-bit
        // total past the check below.
        uint64_t total = 0;
        for (const FilePart& fp : from.parts) total += fp.count;
        // The first part's start is the object's first vertex, from which face corners count.
        // ReadParts never returns an empty list, so parts[0] exists.
        const uint32_t base = from.parts[0].start;
        if (uint64_t(base) + total > vertexCount)
            model_Fail("OBJECTS.BIN", "object %zu's %llu vertices from %u pass the %u in POINTS.BIN", n,
                       static_cast<unsigned long long>(total), base, vertexCount);
        object->vertexCount = uint32_t(total);
        for (size_t k = 0; k < from.parts.size(); ++k) {
            const FilePart& fp = from.parts[k];
            // No part may reach outside the object's own range, though the parts need not follow
            // each other in order.
            if (fp.start < base || uint64_t(fp.start) + fp.count > uint64_t(base) + total)
                model_Fail("OBJECTS.BIN", "object %zu part %zu's vertices lie outside the object's", n, k);
            ModelPart& part = parts[k];
            part.flags = fp.flags;
            part.vertexCount = fp.count;
            part.vertices = vertices + fp.start;
            part.normals = normals + fp.start;
            // The index becomes a pointer into this object's parts; ReadParts has already checked
            // its range.
            part.child = fp.child ? &parts[fp.child] : nullptr;
            part.bounds = model_NewBounds();
            part.zero = 0;
            part.reserved = fp.reserved;
            model_PartBounds(part.vertices, part.vertexCount, part.bounds);
        }
        for (uint32_t i = from.firstFace;; ++i) {
            // Only a face flag ends the object's run, so the index is tested before each read in
            // case that flag is missing.
            if (i >= faces.size())
                model_Fail(faceName, "object %zu's faces run past the last face", n);
            const FileFace& ff = faces[i];
            ModelFace& face = levelFaces[i];
            memcpy(face.bits, ff.bits, 4);
            face.bits[1] &= uint8_t(~kFaceMarks);
            face.mapping2 = face.mapping3 = nullptr;
            if (ff.mapping >= mappingCount)
                model_Fail(faceName, "face %u names mapping %u of %u", i, ff.mapping, mappingCount);
            face.mapping = mappings + ff.mapping;
            // -1 is the one negative value allowed and means the face leads into no part.
            if (ff.part == -1) {
                face.part = nullptr;
            } else if (ff.part < 0 || uint32_t(ff.part) >= object->partCount) {
                model_Fail(faceName, "face %u leads into part %d of %u", i, ff.part, object->partCount);
            } else {
                face.part = &parts[ff.part];
            }
            for (int c = 0; c < 4; ++c) {
                uint32_t index = ff.corners[c];
                if (ctx.prepared) {
                    // Offsets in a prepared model must be multiples of 16: 48 is vertex 3, while
                    // 50 is refused.
                    if (index % 16 != 0) model_Fail(faceName, "face %u corner %d is no vertex offset", i, c);
                    index /= 16;
                }
                if (index >= total)
                    model_Fail(faceName, "face %u corner %d names vertex %u of the object's %llu", i, c, index,
                               static_cast<unsigned long long>(total));
                // Written back as a byte offset, whichever form was read: vertex 3 is stored as
                // 48. The normal and corner code divides by 16 again.
                face.corners[c] = uint16_t(index * 16);
            }
            if (!ctx.prepared) face.bits[2] |= kFaceByteOffsets;
            face.normal = nullptr;
            nextFace = i + 1;
            if (ff.bits[3] & kFaceLast) break;
        }
        // Needs the object's faces complete, as it reads their corners and stops at the last-face
        // flag. Vertex normals are built from its results further down.
        model_FaceNormals(object);
        object = model_NextObject(object);
    }
    // Catches faces behind the last object's run, which no object would ever draw.
    if (nextFace != faces.size())
        model_Fail(faceName, "faces %u to %zu belong to no object", nextFace, faces.size() - 1);

    // A prepared model brought its normals in NORMALS.BIN, and computing them again would
    // overwrite those.
    if (!ctx.prepared) model_VertexNormals(first, vertices, normals, vertexCount);
    // Only the level's first object is passed, so parts of later objects keep the bounds measured
    // one by one above.
    model_ObjectBounds(first);

    l.objectFileBytes += fileBytes;
    l.objectNative += nativeBytes;
    l.faceCount += uint32_t(faces.size());
    l.vertexCount += vertexCount;
    // Raised before the texture and simplifying calls below, so that a mapping they take comes
    // behind this level's own.
    l.mappingCount += mappingCount;
    span.faces = levelFaces;
    span.faceCount = uint32_t(faces.size());
    span.vertices = vertices;
    span.normals = normals;
    span.vertexCount = vertexCount;
    span.mappings = mappings;
    span.mappingCount = mappingCount;

    modelTex_LoadLevel(sharedFolder, ctx.raw, definitions, mappings, mappingCount);
    model_Simplify(ctx.model, ctx.level);
    // Measured again from the cursor, so mappings taken during the two calls above belong to the
    // span too.
    span.mappingCount = uint32_t(l.mappings + l.mappingCount - mappings);
}

// The drawer projects a level's vertices into the screen point list, whose
// room is fixed: a level with more vertices would write past it.
void CheckScreenPointRoom(const ModelObject* first, uint32_t level) {
    uint64_t total = 0;
    for (const ModelObject* object = first;; object = model_NextObject(object)) {
        total += object->vertexCount;
        if (model_IsLastObject(object)) break;
    }
    // Exactly kScreenPointCount vertices still fit; one more ends the program.
    if (total > uint64_t(kScreenPointCount))
        model_Fail("OBJECTS.BIN", "level %u has %llu vertices, more than the %d a model may have", level,
                   static_cast<unsigned long long>(total), kScreenPointCount);
}

// ---- MODEL.BIN and MODEL.INF -----------------------------------------------------

void ReadModelBin(const std::vector<uint8_t>& bytes, Model* model) {
    if (bytes.size() != kModelFileRecord)
        model_Fail("MODEL.BIN", "%zu bytes, not %u", bytes.size(), kModelFileRecord);
    const uint8_t* p = bytes.data();
    model->type = modelFile_U32(p);
    model->levelCount = modelFile_U32(p + 24);
    model->secondCount = modelFile_U32(p + 28);
    model->boneCount = modelFile_U32(p + 32);
    memcpy(model->animName, p + 40, kModelAnimNameSize);
    // A name that fills its whole field loses the last character to the terminator, so later
    // string calls stop inside the array.
    model->animName[kModelAnimNameSize - 1] = 0;
}

// The character after the n-th '=' (counting from 1), or 0.
const char* AfterEquals(const char* text, int n) {
    const char* at = text;
    for (int i = 0; i < n; ++i) {
        at = strchr(at, '=');
        if (!at) return nullptr;
        ++at;
    }
    return at;
}

// Takes its own copy of the bytes, because it adds a zero for the string functions. Fields are
// found by counting '=' signs and the words before them are ignored, so their order in the file
// matters.
void ReadModelInf(std::vector<uint8_t> bytes, Model* model, const char* animOverride) {
    bytes.push_back(0);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const char* fields[4];
    for (int i = 0; i < 4; ++i) {
        fields[i] = AfterEquals(text, i + 1);
        if (!fields[i]) model_Fail("MODEL.INF", "field %d is missing", i + 1);
    }
    model->type = 0;
    const char kind = fields[0][0];
    // C gives type 2, E gives 0 and anything else 1. The low two bits later choose the flag passed
    // to anim_LoadSet.
    if (kind == 'C' || kind == 'c')
        model->type |= 2;
    else if (kind != 'E' && kind != 'e')
        model->type |= 1;
    const char levels = fields[1][0];
    if (levels < '0' || levels > '9') model_Fail("MODEL.INF", "level count '%c' is no digit", levels);
    // Only one character is read, so 12 would count as 1. A digit may still be out of range, which
    // model_Load checks for both file kinds.
    model->levelCount = uint32_t(levels - '0');
    const char second = fields[2][0];
    // Unlike the level count, a character that is no digit counts as 0 here and is no failure.
    model->secondCount = second >= '0' && second <= '9' ? uint32_t(second - '0') : 0;
    const char anim = fields[3][0];
    model->animName[0] = 0;
    // L and N are decided before the caller's name is looked at, so an override replaces only a
    // quoted name. N leaves the name empty, and no set is then loaded.
    if (anim == 'L' || anim == 'l') {
        strcpy(model->animName, "One_handed");
    } else if (anim == 'N' || anim == 'n') {
    } else if (animOverride) {
        snprintf(model->animName, kModelAnimNameSize, "%s", animOverride);
    } else {
        const char* open = strchr(fields[3], '"');
        const char* close = open ? strchr(open + 1, '"') : nullptr;
        // Covers a missing opening quote as well, since close is then null too.
        if (!close) model_Fail("MODEL.INF", "the animation name is not in quotes");
        const size_t length = std::min(size_t(close - open - 1), size_t(kModelAnimNameSize - 1));
        memcpy(model->animName, open + 1, length);
        model->animName[length] = 0;
    }
}

}  // namespace

// Loads the model in the current folder and comes back to that folder. Null means that neither
// MODEL.BIN nor MODEL.INF is there, and the record stays free for the next call; other faults in
// the files end the program.
Model* model_Load(const char* sharedFolder, const char* animOverride) {
    ModelLists& l = gModelLists;
    char remembered[kCore3dDirSize];
    core3d_GetDir(remembered);
    if (l.modelCount >= kModelListModels) model_ListFull("mModel_list", kModelListModels);
    // The record is used before it is counted: modelCount rises only at the end, when the model is
    // complete.
    Model* model = &l.models[l.modelCount];
    *model = Model{};
    *model_Side(model) = ModelSide{};

    std::vector<uint8_t> bytes;
    bool raw = false;
    // MODEL.BIN wins when both files exist; MODEL.INF also switches the level files to their raw
    // layout.
    if (ReadFile("MODEL.BIN", &bytes)) {
        ReadModelBin(bytes, model);
        // A caller's set replaces a named one, as in MODEL.INF: soldiers'
        // bodies take the set of the weapon they carry.
        if (animOverride && model->animName[0])
            snprintf(model->animName, kModelAnimNameSize, "%s", animOverride);
    } else if (ReadFile("MODEL.INF", &bytes)) {
        raw = true;
        ReadModelInf(bytes, model, animOverride);
    } else {
        return nullptr;
    }
    // Checked before the loop, which fills a fixed array of levels, and before the copying below,
    // which reads level i - 1.
    if (model->levelCount < 1 || model->levelCount > uint32_t(kModelLevels))
        model_Fail(raw ? "MODEL.INF" : "MODEL.BIN", "%u levels of detail (1 to %d)", model->levelCount,
                   kModelLevels);

    model_LoadGlideTextures();
    const LevelContext base{model, 0, raw, (model->type & 0xCu) != 0};
    for (uint32_t i = 0; i < model->levelCount; ++i) {
        // Level folders are named by one digit, 0 for the first.
        const char folder[2] = {char('0' + i), 0};
        if (dad_TryChangeDir(folder) != 0) model_Fail(folder, "the level folder is missing");
        LevelContext ctx = base;
        ctx.level = int(i);
        LoadLevel(ctx, sharedFolder);
        CheckScreenPointRoom(model->levels[i], i);
        core3d_ChangeDir("..");
    }
    // Levels the model lacks repeat its last one: with 2 levels, level 2 points to the objects of
    // level 1. They share the data, so a change to one shows in both.
    for (int i = int(model->levelCount); i < kModelLevels; ++i) model->levels[i] = model->levels[i - 1];

    model->animation = nullptr;
    // Without the animation pools (the data builder rewriting models as they
    // are) no set is read.
    if (model->animName[0] && anim_PoolTaken()) {
        // Animation sets lie two folders above the model's. A folder that is not found leaves the
        // model without animation and is no failure.
        if (dad_TryChangeDir("..\\..") == 0 && dad_TryChangeDir(model->animName) == 0) {
            const int flag = (model->type & 3u) == 2 ? 0 : 1;
            anim_LoadSet(model, flag);
        }
        // Needed after a failed step as well, because the first change may have worked and the
        // second not.
        core3d_ChangeDir(remembered);
    }

    const uint32_t detail = uint32_t(4 * (model_Detail() + 1));
    // Raises the type to 4, 8 or 12 for detail 0, 1 or 2, replacing the whole word: type 2 at
    // detail 2 becomes 12. It must therefore follow the animation step, which still reads the low
    // two bits.
    if (model->type < detail) model->type = detail;

    modelTex_EndModel();
    core3d_ChangeDir(remembered);
    // Counting last keeps the newest model at modelCount - 1, the place where model_JoinWeapon
    // expects the weapon.
    ++l.modelCount;
    return model;
}
