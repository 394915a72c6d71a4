// model_files.h -- the record sizes of the model folders' files and the
// little-endian field readers and writers both sides use.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr uint32_t kModelFileRecord = 68;      // MODEL.BIN
constexpr uint32_t kObjectHeaderFile = 16;     // OBJECTS.BIN, cached
constexpr uint32_t kObjectPartFile = 32;
constexpr uint32_t kRawObjectHeaderFile = 12;  // OBJECTS.BIN, raw
constexpr uint32_t kRawObjectPartFile = 20;
constexpr uint32_t kFaceFile = 32;             // FACES_NEW.BIN
constexpr uint32_t kWideFaceFile = 64;         // FACES.BIN, cached
constexpr uint32_t kRawFaceFile = 52;          // FACES.BIN, raw
constexpr uint32_t kVertexFile = 16;           // POINTS.BIN
constexpr uint32_t kNormalFile = 16;           // NORMALS.BIN: a vertex's room ...
constexpr uint32_t kNormalPacked = 12;         // ... holding 12 bytes each, packed
constexpr uint32_t kMappingFile = 36;          // TEX.BIN
constexpr uint32_t kDefinitionFile = 128;      // TEXDEFN.BIN, TEXDEFN_GLIDE.BIN
constexpr uint32_t kDefinitionName = 88;

inline uint32_t modelFile_U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t modelFile_I32(const uint8_t* p) { return int32_t(modelFile_U32(p)); }
inline uint16_t modelFile_U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline float modelFile_F32(const uint8_t* p) {
    const uint32_t bits = modelFile_U32(p);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

inline void modelFile_PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
inline void modelFile_PutU16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
inline void modelFile_PutF32(std::vector<uint8_t>* out, float f) {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    modelFile_PutU32(out, bits);
}
