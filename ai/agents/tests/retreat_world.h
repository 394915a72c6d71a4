// The field the retreat and village agents are tried on: the battle harness
// over the shipped tuning, swordsmen of either side, agents made by class
// name as the orders and dramas make them, and buildings put together by
// hand (a square of outline vertices, doors on its faces, one floor tile).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "engine3d/ai3d_fake.h"
#include "testsupport/test_env.h"

class RetreatField : public ::testing::Test {
protected:
    RetreatField() {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
        AIBattleConfig config;
        config.shippedTuning = true;
        battle.emplace(config);
        // The hand-made buildings are tried without the map's model calls,
        // as in a test binary's first battle; a test that ran a battle of
        // real model types before this one must not leave them switched on.
        aiModel_InstallCalls(nullptr);
        // Orders come to a battle that runs: before its first tick the
        // next tick is 0, which schedules nothing.
        battle->Tick();
    }

    // A swordsman of that side, idle (due at no tick) when asked.
    CAIHuman* Person(int side, float x, float y, bool idle = false) {
        CAIHuman* h = battle->Human(side, AIHarnessHuman{2, 1, 2, 0.0f, false}, x, y, 0);
        if (idle) CAIActor::ScheduleAt(h, 0);
        return h;
    }

    // An agent as an order makes one: by class name, with room for its
    // members and targets (none asked: the class makes its own room).
    template <class T>
    static T* Agent(uint32_t members = 0, uint32_t targetRoom = 0) {
        CAIObject* made = aiClass_CreateByName(T::sClassEntry->name);
        EXPECT_TRUE(made && made->IsClass(T::sClassEntry->id));
        T* agent = static_cast<T*>(made);
        if (members) agent->AllocateMembers(members, targetRoom);
        return agent;
    }

    static void Join(CAIAgent* agent, std::initializer_list<CAIHuman*> people) {
        for (CAIHuman* h : people) ASSERT_EQ(h->JoinAgent(agent), 1);
    }

    // The goal of the route the member asked for last.
    static std::vector<float> Goal(const CAIActor* m) {
        if (!m->pathRequest) return {};
        return {m->pathRequest->toX, m->pathRequest->toY};
    }

    // The actions the 3D character played, its animation set masked out.
    static std::vector<uint32_t> Actions(const CAIActor* m) {
        std::vector<uint32_t> out;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == "motion_Queue" && c.ints[0] == m->object3D) out.push_back(uint32_t(c.ints[1]) & 0xFFFF00FFu);
        return out;
    }

    // A building of side 2 x half centred at (x, y): four outline vertices
    // (or `vertices` round a circle), `doors` doors on the faces, and one
    // floor tile whose corners stand `height` high.
    static CAIBuilding* Building(float x, float y, int doors, int vertices = 4, float half = 1.0f,
                                 float height = 0.0f) {
        auto* b = new CAIBuilding();
        const float at[2] = {x, y};
        b->SetPosition(at, 0);
        b->radius = half * 1.42f;
        b->outlineCount = vertices;
        b->outline = aiModel_TakeVertices(uint32_t(vertices));
        for (int i = 0; i < vertices; ++i) {
            // Clockwise seen from above, as the model data lists them.
            const float a = -6.2831853f * (float(i) + 0.5f) / float(vertices);
            OutlineVertex& v = b->outline[i];
            const float ox = std::cos(a), oy = std::sin(a);
            v.x = x + half * 1.42f * ox, v.y = y + half * 1.42f * oy;
            v.outwardX = ox, v.outwardY = oy;
            v.distance = half * 1.42f;
        }
        for (int i = 0; i < vertices; ++i) {
            OutlineVertex& v = b->outline[i];
            const OutlineVertex& n = b->outline[(i + 1) % vertices];
            const float dx = n.x - v.x, dy = n.y - v.y, l = std::sqrt(dx * dx + dy * dy);
            v.dx = dx / l, v.dy = dy / l;
            v.lineValue = v.dx * v.y - v.dy * v.x;
        }
        b->doorCount = doors;
        static const float kFaces[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (int d = 0; d < doors && d < 4; ++d) {
            b->doorPoints[d][0] = x + half * kFaces[d][0], b->doorPoints[d][1] = y + half * kFaces[d][1];
            b->doorDirections[d][0] = kFaces[d][0], b->doorDirections[d][1] = kFaces[d][1];
        }
        b->floorTileCount = 1;
        b->floorTiles = aiModel_TakeTiles(1);
        FloorTile& t = b->floorTiles[0];
        t = FloorTile{};
        t.owner = b;
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < 4; ++k) {
            t.corners[k][0] = x + 0.8f * half * corners[k][0];
            t.corners[k][1] = y + 0.8f * half * corners[k][1];
            t.corners[k][2] = height;
        }
        t.centre[0] = x, t.centre[1] = y, t.centre[2] = height;
        return b;
    }

    TempDataDir dir;
    std::optional<CAIBattleHarness> battle;
};
