// A battle on the harness over the shipped tuning for the formations'
// tests, and the small helpers they share: making a formation of so many
// soldiers, reading where each member's slot lies.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "ai/agents/ai_formation.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

class FormationWorld : public ::testing::Test {
public:
    FormationWorld() {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
        AIBattleConfig config;
        config.shippedTuning = true;
        battle = std::make_unique<CAIBattleHarness>(config);
        aiAgents_BuildRingTable();
        // Before the first tick the clock reads all ones, and a join would
        // schedule its member at tick 0, that is not at all.
        battle->Tick();
    }

    // A formation of the class with room for `room` members.
    template <typename T>
    T* Make(uint32_t room) {
        CAIObject* o = aiClass_CreateByName(T::sClassEntry->name);
        EXPECT_NE(o, nullptr);
        T* f = static_cast<T*>(o);
        f->AllocateMembers(room, 0);
        return f;
    }
    CAIHuman* Soldier(float x, float y, int32_t facing = 0, bool leader = false) {
        AIHarnessHuman kind;
        kind.leader = leader;
        return battle->Human(0, kind, x, y, facing);
    }
    // count soldiers (the first a leader when asked) scattered in rows round
    // (x, y), joined to the formation.
    std::vector<CAIHuman*> Join(CAIFormation* f, int count, float x, float y, bool leader = false,
                                int32_t facing = 0) {
        std::vector<CAIHuman*> out;
        for (int i = 0; i < count; ++i) {
            CAIHuman* h = Soldier(x + 0.5f * float(i % 6), y + 0.5f * float(i / 6), facing, leader && i == 0);
            EXPECT_EQ(h->JoinAgent(f), 1);
            out.push_back(h);
        }
        return out;
    }
    static void Slot(const CAIFormation* f, int32_t i, float* out) {
        f->SlotPosition(f->anchor, f->heading, f->MemberData(i).slot, out);
    }

    TempDataDir dir;
    std::unique_ptr<CAIBattleHarness> battle;
};
