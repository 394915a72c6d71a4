// A battle map over flat ground with a hut type, the humans' world of
// moving_world.h, and a catapult that notes every motion it is asked to
// play.  Engine tuning of round numbers: turning rate 1.0, acceleration
// 0.05, top speed 2.0.  At the vehicle's own speed 0.4 and 20 ticks a
// second, a quarter-second stride at speed s covers 0.1 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/tests/model_test_util.h"
#include "ai/world/tests/moving_world.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"

class CNotingCatapult : public CAICatapult {
    AI_CLASS(CNotingCatapult, CAICatapult)
public:
    void PlayAction(uint32_t action, const float* point, int32_t heading, int32_t ticks) override {
        played.push_back(PlayedAction{action, point[0], point[1], heading, ticks});
        CAICatapult::PlayAction(action, point, heading, ticks);
    }
    std::vector<PlayedAction> played;
};

class VehicleWorld : public MovingWorld {
protected:
    static constexpr int kHut = 5;
    VehicleWorld() {
        if (!aiClass_FindByName("CNotingCatapult")) CNotingCatapult::RegisterClass();
        for (ModelTypeRecord& r : gModelTypes) saved.push_back(r), r = ModelTypeRecord{}, r.object = MODEL_TYPE_UNDEFINED;
        aiMap_Init();
        ai3DGround_InstallFlat(0.0f);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        aiModel_ResetTypes();
        DefineType(kHut, "Hut", 0);
        AIModelData d;
        aiModel_Regenerate(HutNodes().Nodes(1), &d);
        aiModelFile_Save("Hut", d);
        Stat("CatapultTurningRate", 1.0f);
        Stat("CatapultAccelerationRate", 0.05f);
        Stat("CatapultMaxSpeed", 2.0f);
    }
    ~VehicleWorld() override {
        for (CNotingCatapult* c : catapults) std::vector<PlayedAction>().swap(c->played);
        aiMap_End();
        aiModel_InstallCalls(nullptr);
        ai3DFake_Reset();
        for (size_t i = 0; i < saved.size(); ++i) gModelTypes[i] = saved[i];
    }

    // A catapult of radius 0.5 at (x, y) facing `heading`, with `tiles`
    // floor tiles of 0.4 square in a row along x from its position.
    CNotingCatapult* Catapult(float px, float py, int32_t heading, int tiles = 4) {
        auto* c = new CNotingCatapult();
        catapults.push_back(c);
        c->radius = 0.5f;
        const float at[2] = {px, py};
        c->SetPosition(at, heading);
        if (tiles > 0) {
            c->floorTiles = aiModel_TakeTiles(uint32_t(tiles));
            c->floorTileCount = tiles;
            for (int i = 0; i < tiles; ++i) Square(&c->floorTiles[i], c, px + 0.4f * float(i), py, 0.4f);
        }
        return c;
    }
    // A tile of side s with its low corner at (x, y), corners anticlockwise.
    static void Square(FloorTile* t, CAIArtefact* owner, float px, float py, float s) {
        *t = FloorTile{};
        t->owner = owner;
        const float c[4][2] = {{px, py}, {px + s, py}, {px + s, py + s}, {px, py + s}};
        for (int k = 0; k < 4; ++k) t->corners[k][0] = c[k][0], t->corners[k][1] = c[k][1];
        t->centre[0] = px + 0.5f * s, t->centre[1] = py + 0.5f * s;
        t->radius = 0.7071f * s;
    }
    CAIModel* Hut(float px, float py) {
        auto* hut = new CAIModel();
        hut->SetKind(ARTEFACT_MODEL);
        const float at[2] = {px, py};
        hut->SetPosition(at, 0);
        hut->Model(kHut);
        return hut;
    }
    // The calls of one name the 3D side was asked for.
    static std::vector<Ai3dCall> Calls(const char* name) {
        std::vector<Ai3dCall> out;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    // The perception rows as the vehicle's last look left them.
    static void Seen(const CAIArtefact* self, std::initializer_list<CAIArtefact*> seen) {
        AIPerception& p = ai_kernel.perception;
        p.rowCount = p.enemyCount = 0;
        for (CAIArtefact* a : seen) {
            const float dx = a->x - self->x, dy = a->y - self->y;
            p.rows[p.rowCount++] = AIPerceptionRow{a, dx, dy, std::sqrt(dx * dx + dy * dy), -1, -1};
        }
    }

    std::vector<CNotingCatapult*> catapults;
    std::vector<ModelTypeRecord> saved;
};
