// anim_set_fixture.cpp -- the animation set tests' shared set-up.
#include "engine3d/tests/anim_set_fixture.h"

#include <cstring>

#include "engine3d/anim_text.h"

// Builds an animation set as the raw bytes of its five binary files and puts them, with models
// that name the set, into a test's archive. Numbers go out low byte first, and each generated
// matrix carries its index in its translation, so a test can tell which one it got. Tests add sets
// and models first, then open the archive and take the pools, which the destructor gives back.
Matrix4 AnimTranslation(float x, float y, float z) {
    Matrix4 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void AnimPutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

void AnimPutF32(std::vector<uint8_t>* out, float v) {
    uint32_t bits;
    // Keeps the float's bit pattern: 1.5 goes out as 0x3FC00000, where a conversion would give 1.
    memcpy(&bits, &v, sizeof bits);
    AnimPutU32(out, bits);
}

AnimSetBytes AnimMakeSet(uint32_t bones, const std::vector<AnimFileRecord>& records, uint32_t matrices,
                         std::vector<uint32_t> firstChild, std::vector<uint32_t> slots) {
    AnimSetBytes s;
    if (firstChild.empty())
        for (uint32_t b = 0; b < bones; ++b) firstChild.push_back(b + 1 < bones ? b + 1 : 0);
    if (slots.empty())
        for (uint32_t b = 0; b < bones; ++b) slots.push_back(b);
    // Each record takes 16 bytes: first matrix at 0, frame count at 4, travel at 8, follower at
    // 12.
    for (const AnimFileRecord& r : records) {
        AnimPutU32(&s.animDat, r.firstMatrix);
        AnimPutF32(&s.animDat, r.frameCount);
        AnimPutF32(&s.animDat, r.travel);
        AnimPutU32(&s.animDat, r.next);
    }
    std::vector<Matrix4> m, rest;
    for (uint32_t i = 0; i < matrices; ++i) m.push_back(AnimTranslation(0, float(i), 0));
    for (uint32_t b = 0; b < bones; ++b) rest.push_back(AnimTranslation(float(b + 1) * 10.0f, 0, 0));
    s.animMat = anim_MatrixBytes(m);
    s.pivots = anim_MatrixBytes(rest);
    for (uint32_t v : firstChild) AnimPutU32(&s.hierarchy, v);
    for (uint32_t v : slots) AnimPutU32(&s.map, v);
    return s;
}

AnimSetTest::~AnimSetTest() {
    // Runs before the base class's destructor. A test that frees the pools itself clears `opened`,
    // so they are not freed twice.
    if (opened) anim_FreePool();
}

void AnimSetTest::AddSet(const std::string& folder, const AnimSetBytes& set) {
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
    } files[] = {{"animdat.bin", &set.animDat},
                 {"animmat.bin", &set.animMat},
                 {"pivots.bin", &set.pivots},
                 {"hierarchy.bin", &set.hierarchy},
                 {"map_btod.bin", &set.map}};
    for (const auto& f : files)
        if (!f.bytes->empty()) AddFile(folder + "\\" + f.name, *f.bytes);
}

void AnimSetTest::OpenWithPools() {
    Open();
    ASSERT_EQ(anim_AllocPool(), 1);
}

void AnimSetTest::AddBody(const std::string& folder, const char* setName, uint32_t type) {
    ModelSource source = TwoLevelSource(type);
    source.animName = setName;
    AddModel(folder, model_WriteSource(source));
}
