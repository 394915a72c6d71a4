// ai_model_file.cpp -- the AI model data file: reader and writer.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/world/ai_model_data.h"
#include "kernel/file.h"
#include "kernel/trace.h"

namespace {

// Turns model geometry into a flat little-endian byte image and back, and moves that image between
// memory and disk. Encode and Decode walk the same fields in the same order with no tags between
// them, so a change to one needs the same change in the other and in the size constants. Saving
// builds the whole image before it opens a file; loading checks the length, reads everything and
// then decodes. Refused bytes come back as 0 with a reason, which Load turns into a fatal error.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutI32(std::vector<uint8_t>* out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
// The bit pattern goes out through the integer writer, so 1.0f is stored as 00 00 80 3F whatever
// the host's byte order.
void PutF32(std::vector<uint8_t>* out, float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
void PutFloats(std::vector<uint8_t>* out, const float* v, int n) {
    for (int i = 0; i < n; ++i) PutF32(out, v[i]);
}

// A reader over checked bytes: the caller has tested the whole length, so
// every read here stays inside.
struct Reader {
    const uint8_t* p;
    uint32_t U32() {
        // Each byte is widened to unsigned before its shift; left as a promoted signed int, a last
        // byte of 0x80 or more would not fit when shifted by 24.
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        p += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Once false it stays false, so Decode can read on and test it a single time at the end.
    bool finite = true;
    float F32() {
        const uint32_t bits = U32();
        float v;
        memcpy(&v, &bits, 4);
        if (!std::isfinite(v)) finite = false;
        return v;
    }
    void Floats(float* v, int n) {
        for (int i = 0; i < n; ++i) v[i] = F32();
    }
};

// Answers 0 so that a caller can refuse and return in one statement; a long text is cut to the
// buffer.
int Refuse(char* reason, size_t size, const char* text) {
    snprintf(reason, size, "%s", text);
    return 0;
}

}  // namespace

void aiModelFile_Encode(const AIModelData& d, std::vector<uint8_t>* out) {
    out->clear();
    // The three counts take 12 bytes and the 34 floats after them 136, which makes the 148 of
    // kModelFileHeaderSize.
    PutU32(out, static_cast<uint32_t>(d.outline.size()));
    PutU32(out, static_cast<uint32_t>(d.tiles.size()));
    PutU32(out, d.doorCount);
    PutFloats(out, &d.doorPoints[0][0], 8);
    PutFloats(out, &d.doorDirections[0][0], 8);
    PutFloats(out, &d.rectangle[0][0], 8);
    PutF32(out, d.radius);
    PutFloats(out, d.outlineMin, 2);
    PutFloats(out, d.outlineMax, 2);
    PutF32(out, d.width);
    PutF32(out, d.depth);
    PutF32(out, d.height);
    PutFloats(out, d.origin, 2);
    for (const OutlineVertex& v : d.outline) {
        const float f[8] = {v.x, v.y, v.dx, v.dy, v.lineValue, v.outwardX, v.outwardY, v.distance};
        PutFloats(out, f, 8);
    }
    for (const AIModelTile& t : d.tiles) {
        // The run-time fields are written as zeros to keep their places: 31 values of 4 bytes give
        // the 124 of kModelFileTileSize.
        PutU32(out, 0);  // owner
        for (int32_t link : t.links) PutI32(out, link);
        PutFloats(out, &t.corners[0][0], 12);
        PutFloats(out, t.edgeCosts, 4);
        PutFloats(out, t.centre, 3);
        PutF32(out, t.radius);
        PutF32(out, t.normalX);
        PutF32(out, t.normalY);
        PutF32(out, t.inverseNormalHeight);
        PutF32(out, t.planeValue);
        PutF32(out, 0.0f);  // path distance
        PutU32(out, 0);     // predecessor
    }
}

int aiModelFile_Decode(const uint8_t* bytes, size_t size, uint32_t vertexRoom, uint32_t tileRoom, AIModelData* out,
                       char* reason, size_t reasonSize) {
    if (size < kModelFileHeaderSize) return Refuse(reason, reasonSize, "shorter than its header");
    Reader r{bytes};
    const uint32_t n = r.U32(), m = r.U32(), doors = r.U32();
    // Both counts are bounded before anything is resized, so a bad header cannot ask for a huge
    // allocation.
    if (n > vertexRoom) return Refuse(reason, reasonSize, "more outline vertices than the pool has room for");
    if (m > tileRoom) return Refuse(reason, reasonSize, "more floor tiles than the pool has room for");
    // Worked out in 64 bits so that large counts cannot wrap; one vertex and two tiles give 148 +
    // 32 + 248 = 428. The match is exact, so trailing bytes are refused too.
    const uint64_t expected = kModelFileHeaderSize + uint64_t(n) * kModelFileVertexSize + uint64_t(m) * kModelFileTileSize;
    if (uint64_t(size) != expected) return Refuse(reason, reasonSize, "its size does not match its counts");
    if (doors > kModelMaxDoors || doors > m) return Refuse(reason, reasonSize, "bad door count");
    // Filled locally and moved out at the end, so refused bytes leave the caller's data as it was.
    AIModelData d;
    d.doorCount = doors;
    r.Floats(&d.doorPoints[0][0], 8);
    r.Floats(&d.doorDirections[0][0], 8);
    r.Floats(&d.rectangle[0][0], 8);
    d.radius = r.F32();
    r.Floats(d.outlineMin, 2);
    r.Floats(d.outlineMax, 2);
    d.width = r.F32();
    d.depth = r.F32();
    d.height = r.F32();
    r.Floats(d.origin, 2);
    d.outline.resize(n);
    for (OutlineVertex& v : d.outline) {
        float f[8];
        r.Floats(f, 8);
        v = OutlineVertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    }
    d.tiles.resize(m);
    for (AIModelTile& t : d.tiles) {
        r.U32();  // owner: a run-time pointer, meaningless on disk
        for (int32_t& link : t.links) {
            link = r.I32();
            // The count is compared as a signed 64-bit number; as an unsigned one it would turn -1
            // into a huge index. With 3 tiles the links -1 to 2 pass.
            if (link < -1 || link >= static_cast<int64_t>(m)) return Refuse(reason, reasonSize, "a tile link is out of range");
        }
        r.Floats(&t.corners[0][0], 12);
        r.Floats(t.edgeCosts, 4);
        r.Floats(t.centre, 3);
        t.radius = r.F32();
        t.normalX = r.F32();
        t.normalY = r.F32();
        t.inverseNormalHeight = r.F32();
        t.planeValue = r.F32();
        // Skipped as raw bits, so whatever stands here has no part in the finite test.
        r.U32();  // path distance
        r.U32();  // predecessor
    }
    if (!r.finite) return Refuse(reason, reasonSize, "a value is not a finite number");
    *out = std::move(d);
    return 1;
}

int aiModelFile_NameIsSafe(const char* name) {
    if (!name || !*name) return 0;
    // Room for the folder, the extension and the temporary name's suffix.
    if (strlen(name) > 200) return 0;
    // A separator or a colon could lead the path out of the data folder.
    if (strpbrk(name, "\\/:")) return 0;
    if (strstr(name, "..")) return 0;
    for (const char* c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 32) return 0;
    return 1;
}

void aiModelFile_Path(const char* name, char* out, size_t size) {
    // The name has to be refused here, before the format below uses it; a null is shown as an
    // empty name in the message.
    if (!aiModelFile_NameIsSafe(name)) trace_Error("Model name \"%s\" cannot name a data file", name ? name : "");
    snprintf(out, size, "CorvelAI\\Data\\%s.bin", name);
}

int aiModelFile_Exists(const char* name) {
    char path[CFile::kNameSize];
    aiModelFile_Path(name, path, sizeof path);
    CFile file;
    file.SetWarnOnly(1);
    file.Name(path);
    return file.Exists();
}

void aiModelFile_Load(const char* name, uint32_t vertexRoom, uint32_t tileRoom, AIModelData* out) {
    char path[CFile::kNameSize];
    aiModelFile_Path(name, path, sizeof path);
    CFile file;
    file.Name(path);
    file.Open(CFile::MODE_READ);
    const long length = file.Length();
    // Larger than any pool could take: refused before reading it.
    const long most = long(kModelFileHeaderSize + vertexRoom * kModelFileVertexSize + tileRoom * kModelFileTileSize);
    if (length < 0 || length > most) {
        file.Close();
        trace_Error("Model file \"%s\" : %s", path, length < 0 ? "cannot be measured" : "too large for the pools");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // An empty file skips the read and is then refused by Decode as shorter than its header.
    if (length > 0) file.Read(bytes.data(), static_cast<int>(length));  // a failed read is fatal
    file.Close();
    char reason[128];
    if (!aiModelFile_Decode(bytes.data(), bytes.size(), vertexRoom, tileRoom, out, reason, sizeof reason))
        trace_Error("Model file \"%s\" : %s", path, reason);
}

int aiModelFile_Save(const char* name, const AIModelData& data) {
    char path[CFile::kNameSize], temporary[CFile::kNameSize + 8];
    aiModelFile_Path(name, path, sizeof path);
    // For a model "hut" the bytes go to "hut.bin.new" first, and "hut.bin" stays untouched until
    // the rename.
    snprintf(temporary, sizeof temporary, "%s.new", path);  // safe names leave room for it
    std::vector<uint8_t> bytes;
    aiModelFile_Encode(data, &bytes);
    CFile file;
    file.SetWarnOnly(1);
    int ok = file.Name(temporary) && file.Open(CFile::MODE_WRITE);
    if (ok) {
        ok = file.Write(bytes.data(), static_cast<int>(bytes.size()));
        // Close stands first in the condition so that it runs even after a failed write; either
        // failure makes the save fail.
        ok = file.Close() && ok;
    }
    // The rename replaces an older file in one step.
    if (ok) ok = file.Rename(path);
    if (!ok) {
        if (file.Exists()) file.Delete();
        trace_Warning("Cannot write the model data of %s", name);
    }
    return ok;
}
