// Orders given through the command ring to a battle the set-up made, on a
// fixed seed: an order queued behind another waits for it to end, then runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/agents/ai_formation.h"
#include "ai/agents/ai_walker.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "battle/battle_commands.h"
#include "battle/battle_state.h"
#include "battle/tests/setup_world.h"
#include "engine3d/ai3d_services.h"
#include "kernel/time_seed.h"
#include "platform/host/keys.h"

namespace queued_orders_test {

constexpr int kAltKey = 0x38;  // Left Alt
// How near the point the farthest soldier of a unit that got there stands.
constexpr float kThere = 3.0f;

struct Order {
    int number;      // 1 move, 3 line-up
    float dx, dy;    // the point, from where the unit stands, in map cells
    bool queued;     // given with Left Alt held
};

struct Case {
    const char* what;
    std::vector<Order> orders;
};

// Where the group's current agent sends it, or nothing.
static bool Destination(const CAIActor* a, float* x, float* y) {
    const CAIAgent* g = a->agent;
    if (!g) return false;
    if (g->IsKindOf(CAIWalker::sClassEntry->id)) {
        const auto* w = static_cast<const CAIWalker*>(g);
        *x = w->destX, *y = w->destY;
        return true;
    }
    if (g->IsKindOf(CAIFormation::sClassEntry->id)) {
        const auto* f = static_cast<const CAIFormation*>(g);
        *x = f->destination[0], *y = f->destination[1];
        return true;
    }
    return false;
}

// The farthest any living soldier of the unit stands from the point.
static float Farthest(const CUnit* unit, float x, float y) {
    float worst = 0.0f;
    for (uint32_t i = 0; i < unit->rosterCount; ++i) {
        const CSoldier* s = unit->roster[i];
        worst = std::max(worst, std::hypot(s->x - x, s->y - y));
    }
    return worst;
}

class QueuedOrders : public SetupWorld {
protected:
    QueuedOrders() {
        cmd_ResetRing();
        cmd_SetNetworked(false);
        memset(keyState, 0, 256);
    }
    ~QueuedOrders() override { memset(keyState, 0, 256); }
};

TEST_F(QueuedOrders, EachOrderQueuedBehindAnotherRunsWhenThatOneHasEnded) {
    const Case cases[] = {
        {"a move at once, a move queued behind it", {{1, 8, 0, false}, {1, 8, 8, true}}},
        {"three moves queued in a row", {{1, 8, 0, true}, {1, 8, 8, true}, {1, 0, 8, true}}},
        {"a line-up, then two moves, queued", {{3, 8, 0, true}, {1, 8, 8, true}, {1, 0, 8, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeSeed_SetSource([] { return int32_t(20240601); });
        BattleFile file;
        file.players[0].control = CONTROL_HUMAN;
        // The enemy stands far off: nothing but the orders moves the unit.
        file.armies[0].x = 3.0f, file.armies[1].x = 6.5f;
        file.units[0].soldiers = 12;
        Read(file);
        timeSeed_SetSource(nullptr);
        CUnit* unit = aiWorld_GetArmy(0)->units[0];
        ASSERT_NE(unit, nullptr);
        const CSoldier* first = unit->roster[0];
        const float x0 = first->x, y0 = first->y;

        battle_Tick();  // orders come in a running battle
        cmd_SelectUnit(0);
        for (const Order& o : c.orders) {
            keyState[kAltKey] = o.queued ? 0x80 : 0;
            gPendingOrder = {o.number, ai3D_AIToWorldX(x0 + o.dx), ai3D_AIToWorldZ(y0 + o.dy), int16_t(0x7fff)};
            cmd_GiveOrder();
        }
        keyState[kAltKey] = 0;
        cmd_LocalTick();

        // Every point the unit is sent to, in turn, and how far its farthest
        // soldier stood from the point before when the next one came.
        std::vector<std::pair<float, float>> sent;
        std::vector<float> leftBehind;
        // To the end of the last order: the queue empty and every soldier
        // done with what it gave him.
        for (int tick = 0; tick < 20 * 600; ++tick) {
            if (sent.size() == c.orders.size() && !ai_kernel.activeSequencers && first->agent &&
                first->agent->pendingCount == 0)
                break;
            battle_Tick();
            float x, y;
            if (!Destination(first, &x, &y)) continue;
            if (!sent.empty() && sent.back().first == x && sent.back().second == y) continue;
            if (!sent.empty()) leftBehind.push_back(Farthest(unit, sent.back().first, sent.back().second));
            sent.emplace_back(x, y);
        }
        ASSERT_EQ(sent.size(), c.orders.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_NEAR(sent[i].first, x0 + c.orders[i].dx, 0.05f) << i;
            EXPECT_NEAR(sent[i].second, y0 + c.orders[i].dy, 0.05f) << i;
        }
        // The points lie 8 cells apart; a formation settles round its anchor,
        // which may stop a cell short of the point.
        for (size_t i = 0; i < leftBehind.size(); ++i) EXPECT_LT(leftBehind[i], kThere) << "order " << i;
        EXPECT_EQ(ai_kernel.activeSequencers, nullptr) << "the queue ran out";
        ASSERT_NE(first->agent, nullptr);
        EXPECT_EQ(first->agent->pendingCount, 0) << "the last order carried out";
        EXPECT_LT(Farthest(unit, sent.back().first, sent.back().second), kThere);
        setupTest_EndBattle();
    }
}

}  // namespace queued_orders_test
