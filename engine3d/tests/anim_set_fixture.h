// anim_set_fixture.h -- what the animation set tests share: a set's five
// files made in memory, and a model test with a heap large enough for the
// animation pools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/tests/model_fixture.h"

struct AnimFileRecord {
    uint32_t firstMatrix;
    float frameCount;
    float travel;
    uint32_t next;  // 1-based, 0 none
};

struct AnimSetBytes {
    std::vector<uint8_t> animDat, animMat, pivots, hierarchy, map;
};

Matrix4 AnimTranslation(float x, float y, float z);
void AnimPutU32(std::vector<uint8_t>* out, uint32_t v);
void AnimPutF32(std::vector<uint8_t>* out, float v);
// A set of `bones` bones: bone b's rest frame a translation by (b + 1) x
// 10 along x, first children and slots as given (empty: a chain 0 -> 1 ->
// ... and slot = bone), and `matrices` matrices each a translation by its
// own index along y.
AnimSetBytes AnimMakeSet(uint32_t bones, const std::vector<AnimFileRecord>& records, uint32_t matrices,
                         std::vector<uint32_t> firstChild = {}, std::vector<uint32_t> slots = {});

class AnimSetTest : public ModelTest {
public:
    AnimSetTest() : ModelTest(1u << 26) {}
    ~AnimSetTest() override;
    // The five files below the archive folder; an empty one is left out.
    void AddSet(const std::string& folder, const AnimSetBytes& set);
    // Opens the archive and takes the pools.
    void OpenWithPools();
    // A model in `folder` naming the set `setName` (TwoLevelSource of the type).
    void AddBody(const std::string& folder, const char* setName, uint32_t type = 1);
};
