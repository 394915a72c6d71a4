// The battle's AI over the engine's own 3D side, on the default data set:
// generated buildings between two bodies of soldiers who close and fight,
// the motion queue played three times a tick as the frames of a 60 Hz
// display play it.  Every character's instance stays on the motion it is
// playing, and where nothing is left to play it stands where its human
// stands; a second run plays the same frames.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "kernel/dad.h"
#include "tools/tests/built_data.h"

namespace {

class AiBattle3D : public BuiltDataTest {};

int32_t ModelTypeNamed(const char* name) {
    for (int32_t t = 1; t < kModelTypeCount; ++t)
        if (gModelTypes[t].object != MODEL_TYPE_UNDEFINED && strcasecmp(gModelTypes[t].name, name) == 0) return t;
    return -1;
}

struct Played {
    std::vector<float> frames;  // every character's instance (x, z), frame by frame
    int midway = 0;             // placings strictly inside a motion's step
    int standing = 0;           // placings with nothing queued
    int strayed = 0;            // placings off the motion played or off the human
    std::string firstStray;
};

// How far the point (x, z) lies from the step of the character's head
// event, and where along it (0 to 1).
float OffStep(const MotionEvent& e, float x, float z, float* along) {
    const float length2 = e.endX * e.endX + e.endZ * e.endZ;
    float t = length2 > 0.0f ? ((x - e.startX) * e.endX + (z - e.startZ) * e.endZ) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    *along = t;
    return std::hypot(e.startX + t * e.endX - x, e.startZ + t * e.endZ - z);
}

Played Play(int32_t seed, uint32_t ticks) {
    Played played;
    AIBattleConfig config;
    config.seed = seed;
    config.shippedTuning = true;
    config.characters3D = "swordsman";
    config.kernelHeapSize = 1u << 25;  // the model lists and texture pools too
    CAIBattleHarness harness(config);
    dad_Init();
    dad_OpenArchive();
    model_StartLoading();
    objDb_Clear();
    ai_LoadModelTypes();
    const int32_t cottage = ModelTypeNamed("Cottage");
    EXPECT_GT(cottage, 0);
    if (cottage > 0) {
        // Off the line between the bodies, so that they still meet.
        harness.Building(cottage, 128.0f, 122.0f, 0);
        harness.Building(cottage, 128.0f, 134.0f, 1024);
    }
    aiScene_Armies(harness, 10, 3.0f);

    std::vector<CAIHuman*> humans;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        if (ai_kernel.actors[i]->IsKindOf(CAIHuman::sClassEntry->id))
            humans.push_back(static_cast<CAIHuman*>(ai_kernel.actors[i]));
    EXPECT_EQ(humans.size(), 20u);

    // A tenth of a world unit: far below a stride, far above rounding.
    constexpr float kNear = 0.1f;
    for (uint32_t t = 0; t < ticks; ++t) {
        harness.Tick();
        // The display plays up to the tick's time, never ahead of it.
        const uint32_t now = ai_kernel.timeMs;
        for (uint32_t k = 1; k <= 3; ++k) {
            motion_Update(now - 50 + k * 50 / 3);
            for (const CAIHuman* h : humans) {
                const Matrix4* frame = ai3D_GetCharacterFrame(h->object3D);
                const float x = frame->m[3][0], z = frame->m[3][2];
                played.frames.push_back(x);
                played.frames.push_back(z);
                const MotionEvent* head = ai3D_Character(h->object3D)->queue;
                float off, along = 0.0f;
                if (head) {
                    off = OffStep(*head, x, z, &along);
                    if (along > 0.0f && along < 1.0f) ++played.midway;
                } else {
                    float wx, wz;
                    ai3D_AIToWorldXZ(h->x, h->y, &wx, &wz);
                    off = std::hypot(wx - x, wz - z);
                    ++played.standing;
                }
                if (off > kNear && played.strayed++ == 0)
                    played.firstStray = "character " + std::to_string(h->object3D) + " at tick " +
                                        std::to_string(ai_kernel.tick) + (head ? " off its motion by " : " off its human by ") +
                                        std::to_string(off);
            }
        }
    }
    objDb_Clear();
    model_StopLoading();
    dad_CloseArchive();
    return played;
}

TEST_F(AiBattle3D, InstancesFollowTheirMotionsAndStandOnTheirHumansTheSameEveryRun) {
    const Played first = Play(5, 200);
    EXPECT_EQ(first.strayed, 0) << first.firstStray;
    // The bodies close: instances glide through their steps between ticks,
    // and stand still where their humans do.
    EXPECT_GT(first.midway, 100);
    EXPECT_GT(first.standing, 0);
    const Played second = Play(5, 200);
    EXPECT_EQ(first.frames, second.frames);
}

}  // namespace
