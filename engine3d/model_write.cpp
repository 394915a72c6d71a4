// model_write.cpp -- writing the cached form of a model folder.
#include "engine3d/model_write.h"

#include <cstring>

#include "engine3d/model_files.h"
#include "engine3d/model_mesh.h"

namespace {

// Packs a model into the byte images of its folder's files and returns them as names with bytes;
// nothing goes to disk here. model_WriteCache starts from a loaded model and turns its pointers
// into indexes, while model_WriteSource starts from plain lists and adds the end marks and corner
// scaling itself. Both put MODEL.BIN first and then the files of each level, through the same Put
// helpers. Those append field by field, so the order of their calls is the file layout.
// model_WideFaces stands apart and expands packed face records into a wider form.
void PutModelRecord(std::vector<uint8_t>* out, uint32_t type, uint32_t levels, uint32_t second,
                    uint32_t bones, const char* animName) {
    // Level slots past the last level repeat it: two levels give 0, 1 and then 1 in the slots
    // left. This needs at least one level, since levels - 1 would wrap at zero.
    modelFile_PutU32(out, type);
    // The level pointers as the index of the level each one holds.
    for (uint32_t i = 0; i < uint32_t(kModelLevels); ++i) modelFile_PutU32(out, i < levels ? i : levels - 1);
    modelFile_PutU32(out, levels);
    modelFile_PutU32(out, second);
    modelFile_PutU32(out, bones);
    modelFile_PutU32(out, 0);
    // The zeroed buffer and the shorter copy leave the name ended and its unused bytes zero.
    char name[kModelAnimNameSize] = {};
    strncpy(name, animName, kModelAnimNameSize - 1);
    out->insert(out->end(), name, name + kModelAnimNameSize);
}

// A record is 32 bytes, with the mapping at 4, the corners at 16 and the part at 28.
// model_WideFaces reads those offsets, so the two must change together.
void PutFace(std::vector<uint8_t>* out, const uint8_t* bits, uint32_t mapping, const uint16_t* corners,
             int32_t part) {
    out->insert(out->end(), bits, bits + 4);
    modelFile_PutU32(out, mapping);
    modelFile_PutU32(out, 0);
    modelFile_PutU32(out, 0);
    for (int c = 0; c < 4; ++c) modelFile_PutU16(out, corners[c]);
    modelFile_PutU32(out, 0);
    // A part of -1, for a face with none, is stored as 0xFFFFFFFF.
    modelFile_PutU32(out, uint32_t(part));
}

// Eight words, 32 bytes. first counts vertices from the start of the level, child counts parts
// from the start of the object.
void PutPart(std::vector<uint8_t>* out, int32_t flags, uint32_t count, uint32_t first, uint32_t child,
             uint32_t reserved) {
    modelFile_PutU32(out, uint32_t(flags));
    modelFile_PutU32(out, count);
    modelFile_PutU32(out, first);
    modelFile_PutU32(out, first);  // its normals start at the same index
    modelFile_PutU32(out, child);
    modelFile_PutU32(out, 0);
    modelFile_PutU32(out, 0);
    modelFile_PutU32(out, reserved);
}

void PutVertices(std::vector<uint8_t>* out, const ModelVertex* v, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        modelFile_PutF32(out, v[i].x);
        modelFile_PutF32(out, v[i].y);
        modelFile_PutF32(out, v[i].z);
        modelFile_PutF32(out, v[i].w);
    }
}

// 12 bytes a normal, packed, in a file of 16 bytes a vertex.
void PutNormals(std::vector<uint8_t>* out, const Vector3* n, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        modelFile_PutF32(out, n[i].x);
        modelFile_PutF32(out, n[i].y);
        modelFile_PutF32(out, n[i].z);
    }
    // The size is set from the start of the vector, so out must come in empty. Three normals fill
    // 36 bytes and the last 12 of the 48 are zero.
    out->resize(count * kNormalFile, 0);
}

// The texture handle is left out; modelTex_LoadLevel sets it again from the definition index.
void PutMapping(std::vector<uint8_t>* out, const TexMapping& m) {
    modelFile_PutU32(out, m.definition);
    for (float f : m.uv) modelFile_PutF32(out, f);
}

// Keeps the field order that ParseDefinition reads: name, key, number, rectangle. The handle is
// not stored.
void PutDefinition(std::vector<uint8_t>* out, const TexDefinition& d) {
    char name[kDefinitionName] = {};
    strncpy(name, d.name, kDefinitionName - 1);
    out->insert(out->end(), name, name + kDefinitionName);
    modelFile_PutU32(out, d.key);
    modelFile_PutU32(out, d.fileNumber);
    for (float f : d.rect) modelFile_PutF32(out, f);
}

std::string LevelPath(size_t level, const char* name) { return std::to_string(level) + "\\" + name; }

}  // namespace

std::vector<ModelCacheFile> model_WriteCache(const Model* model) {
    std::vector<ModelCacheFile> files;
    files.push_back({"MODEL.BIN", {}});
    PutModelRecord(&files.back().bytes, model->type, model->levelCount, model->secondCount, model->boneCount,
                   model->animName);
    for (uint32_t level = 0; level < model->levelCount; ++level) {
        // The span's arrays are the bases for the indexes below, so the pointers in the objects,
        // parts and faces must point into this level's arrays.
        const ModelLevelSpan* span = model_LevelSpan(model, int(level));
        std::vector<uint8_t> objects, faces, points, normals, tex, definitions;
        // The end is tested after an object is written, so a level must have at least one, and the
        // last must answer to model_IsLastObject.
        for (const ModelObject* object = model->levels[level];; object = model_NextObject(object)) {
            const ModelPart* parts = model_ObjectParts(object);
            modelFile_PutU32(&objects, uint32_t(object->flags));
            // A pointer difference counts elements, not bytes: an object whose faces start 12
            // records into the level stores 12.
            modelFile_PutU32(&objects, uint32_t(object->firstFace - span->faces));
            modelFile_PutU32(&objects, object->vertexCount);
            modelFile_PutU32(&objects, object->reserved);
            for (uint32_t k = 0; k < object->partCount; ++k) {
                const ModelPart& p = parts[k];
                // A child of 0 stands for none, so part 0 of an object cannot be named as a child.
                PutPart(&objects, p.flags, p.vertexCount, uint32_t(p.vertices - span->vertices),
                        p.child ? uint32_t(p.child - parts) : 0u, p.reserved);
            }
            // Faces have no count; the one marked kFaceLast is written and then ends the run.
            for (const ModelFace* face = object->firstFace;; ++face) {
                PutFace(&faces, face->bits, uint32_t(face->mapping - span->mappings), face->corners,
                        face->part ? int32_t(face->part - parts) : -1);
                if (face->bits[3] & kFaceLast) break;
            }
            if (model_IsLastObject(object)) break;
        }
        PutVertices(&points, span->vertices, span->vertexCount);
        // Normals run parallel to the vertices, hence the vertex count here.
        PutNormals(&normals, span->normals, span->vertexCount);
        for (uint32_t i = 0; i < span->mappingCount; ++i) PutMapping(&tex, span->mappings[i]);
        uint32_t count = 0;
        const TexDefinition* defs = model_LevelDefinitions(model, int(level), &count);
        for (uint32_t i = 0; i < count; ++i) PutDefinition(&definitions, defs[i]);
        files.push_back({LevelPath(level, "OBJECTS.BIN"), std::move(objects)});
        files.push_back({LevelPath(level, "FACES_NEW.BIN"), std::move(faces)});
        files.push_back({LevelPath(level, "POINTS.BIN"), std::move(points)});
        files.push_back({LevelPath(level, "NORMALS.BIN"), std::move(normals)});
        files.push_back({LevelPath(level, "TEX.BIN"), std::move(tex)});
        files.push_back({LevelPath(level, "TEXDEFN.BIN"), std::move(definitions)});
    }
    return files;
}

// Each packed record becomes 64 bytes. A tail shorter than one record is dropped.
std::vector<uint8_t> model_WideFaces(const std::vector<uint8_t>& faces) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at + kFaceFile <= faces.size(); at += kFaceFile) {
        const uint8_t* p = faces.data() + at;
        const uint32_t flags = modelFile_U32(p);
        // The flag word is split into two words: 0x80010203 becomes 0x0203 and 0x8001.
        modelFile_PutU32(&out, flags & 0xFFFFu);
        modelFile_PutU32(&out, flags >> 16);
        modelFile_PutU32(&out, modelFile_U32(p + 4));
        modelFile_PutU32(&out, 0);
        modelFile_PutU32(&out, 0);
        for (int c = 0; c < 4; ++c) modelFile_PutU32(&out, modelFile_U16(p + 16 + 2 * c));
        // Nine words, 36 bytes, come before this gap, so the part lands at byte 56 of the record.
        out.resize(out.size() + 20, 0);
        modelFile_PutU32(&out, modelFile_U32(p + 28));
        modelFile_PutU32(&out, 0);
    }
    return out;
}

std::vector<ModelCacheFile> model_WriteSource(const ModelSource& source) {
    std::vector<ModelCacheFile> files;
    files.push_back({"MODEL.BIN", {}});
    PutModelRecord(&files.back().bytes, source.type, uint32_t(source.levels.size()), source.secondCount, 0,
                   source.animName.c_str());
    // For types with either of these bits a corner is stored times 16, the size of a vertex in
    // POINTS.BIN: corner 5 becomes 80, where vertex 5 starts. The result must fit 16 bits, so such
    // corners can be at most 4095.
    const uint16_t scale = (source.type & 0xCu) ? 16 : 1;
    for (size_t level = 0; level < source.levels.size(); ++level) {
        const ModelSourceLevel& l = source.levels[level];
        std::vector<uint8_t> objects, faces, points, normals, tex, definitions;
        // Runs across the objects of a level, giving each its first face: objects of 10, 6 and 4
        // faces start at 0, 10 and 16.
        uint32_t faceCount = 0;
        for (size_t n = 0; n < l.objects.size(); ++n) {
            const ModelSourceObject& o = l.objects[n];
            uint32_t total = 0;
            for (const ModelSourcePart& p : o.parts) total += p.count;
            const bool last = n + 1 == l.objects.size();
            // The top bit marks the level's last object; the others keep their flags as given.
            modelFile_PutU32(&objects, last ? uint32_t(o.flags) | 0x80000000u : uint32_t(o.flags));
            modelFile_PutU32(&objects, faceCount);
            modelFile_PutU32(&objects, total);
            modelFile_PutU32(&objects, 0);
            // Written as given, so first and child must already be indexes of the kind PutPart
            // stores.
            for (const ModelSourcePart& p : o.parts) PutPart(&objects, p.flags, p.count, p.first, p.child, 0);
            for (size_t i = 0; i < o.faces.size(); ++i) {
                const ModelSourceFace& f = o.faces[i];
                uint8_t bits[4];
                // The mark goes into a copy because the source is const.
                memcpy(bits, f.bits, 4);
                if (i + 1 == o.faces.size()) bits[3] |= kFaceLast;
                uint16_t corners[4];
                for (int c = 0; c < 4; ++c) corners[c] = uint16_t(f.corners[c] * scale);
                PutFace(&faces, bits, f.mapping, corners, f.part);
            }
            // Advanced only after the object's own record has taken the old value.
            faceCount += uint32_t(o.faces.size());
        }
        PutVertices(&points, l.vertices.data(), l.vertices.size());
        for (const TexMapping& m : l.mappings) PutMapping(&tex, m);
        for (const TexDefinition& d : l.definitions) PutDefinition(&definitions, d);
        files.push_back({LevelPath(level, "OBJECTS.BIN"), std::move(objects)});
        files.push_back({LevelPath(level, "FACES_NEW.BIN"), std::move(faces)});
        files.push_back({LevelPath(level, "POINTS.BIN"), std::move(points)});
        if (source.type & 0xCu) {
            std::vector<Vector3> n = l.normals;
            // Cut or padded with zero vectors to one normal a vertex: 8 vertices with 5 normals
            // get 3 zero ones. Types without these bits get no NORMALS.BIN at all.
            n.resize(l.vertices.size(), Vector3{0, 0, 0});
            PutNormals(&normals, n.data(), n.size());
            files.push_back({LevelPath(level, "NORMALS.BIN"), std::move(normals)});
        }
        files.push_back({LevelPath(level, "TEX.BIN"), std::move(tex)});
        files.push_back({LevelPath(level, "TEXDEFN.BIN"), std::move(definitions)});
    }
    return files;
}
