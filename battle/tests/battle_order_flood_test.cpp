// More orders than the agent table holds, given to a small battle the
// set-up made: every order gives back the agent its soldiers leave, so the
// battle goes on; and an order that finds a table full is refused with one
// warning, the battle going on still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_commands.h"
#include "battle/battle_state.h"
#include "battle/tests/setup_world.h"
#include "engine3d/ai3d_services.h"
#include "platform/host/keys.h"

namespace order_flood_test {

// Past the agent table: without agents given back the 513th ends the battle.
constexpr int kOrders = kAIMaxAgents + 48;
// What the ring carries in one tick beside the selection.
constexpr int kOrdersPerTick = 4;

class OrderFlood : public SetupWorld {
protected:
    OrderFlood() {
        cmd_ResetRing();
        cmd_SetNetworked(false);
        memset(keyState, 0, 256);
    }
    ~OrderFlood() override { memset(keyState, 0, 256); }

    // The human side's unit 0 on a battle whose enemy stands far off, one
    // tick run, the unit selected.
    CUnit* Start() {
        BattleFile file;
        file.players[0].control = CONTROL_HUMAN;
        file.armies[0].x = 3.0f, file.armies[1].x = 6.5f;
        Read(file);
        battle_Tick();
        cmd_SelectUnit(0);
        cmd_LocalTick();
        return aiWorld_GetArmy(0)->units[0];
    }

    // The order to a point a cell either side of the unit's first soldier,
    // by turns, as a player clicking the ground gives it.
    void Give(int number, int k, const CUnit* unit) {
        const CAIArtefact* s = unit->roster[0];
        const float d = (k & 1) ? 1.0f : -1.0f;
        gPendingOrder = {number, ai3D_AIToWorldX(s->x + d), ai3D_AIToWorldZ(s->y), int16_t(0x7fff)};
        cmd_GiveOrder();
    }
};

TEST_F(OrderFlood, MoreOrdersThanTheAgentTableHoldsKeepTheLiveAgentsFew) {
    const struct {
        const char* what;
        int number;
    } rows[] = {
        {"move", 1},   {"attack", 2},  {"line-up", 3}, {"wedge", 4},    {"surround", 5}, {"loose", 6},
        {"follow", 9}, {"raid", 10},   {"guard", 11},  {"retreat", 13}, {"leave", 14},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CUnit* unit = Start();
        ASSERT_NE(unit, nullptr);
        const size_t warned = TraceLinesStarting("Warning: Order refused").size();
        const uint32_t before = ai_kernel.agentCount;
        uint32_t most = before;
        for (int k = 0; k < kOrders; k += kOrdersPerTick) {
            for (int j = 0; j < kOrdersPerTick; ++j) Give(row.number, k + j, unit);
            cmd_LocalTick();
            battle_Tick();
            most = std::max(most, ai_kernel.agentCount);
        }
        // The orders of one tick and the agents they replaced, given back
        // the tick after; the rest are the battle's own.
        EXPECT_LE(most, before + 2 * kOrdersPerTick + 2) << "live agents at the most";
        EXPECT_EQ(TraceLinesStarting("Warning: Order refused").size(), warned) << "none refused";
        setupTest_EndBattle();
    }
}

TEST_F(OrderFlood, AnOrderThatFindsATableFullIsRefusedWithOneWarning) {
    const struct {
        const char* what;
        int queued;
        AIOrderTable table;
        int room;  // orders that find room before the table is full
    } rows[] = {
        {"agent table", 0, AI_ORDER_AGENTS, 0},
        {"a group's queue", 1, AI_ORDER_COMMANDS, kAIMaxQueuedCommands},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CUnit* unit = Start();
        ASSERT_NE(unit, nullptr);
        // The agent table as full as an order may find it, with agents that
        // nobody follows and that nothing gives back.
        if (row.table == AI_ORDER_AGENTS)
            while (ai_kernel.agentCount < uint32_t(kAIMaxAgents - kAIAgentRoomKept)) new CAIAgent();
        const uint32_t agents = ai_kernel.agentCount;
        const size_t warned = TraceLinesStarting("Warning: Order refused").size();
        const size_t counted = TraceLinesStarting("Warning: 4 more lines about ").size();
        // Given in one tick, from the side itself, as many as a flood of
        // packets would bring.
        auto* side = static_cast<CPlayer*>(ai_kernel.players[0]);
        const AIClassEntry* walker = aiClass_FindByName("CAIWalker");
        const int refused = 5;
        for (int k = 0; k < row.room + refused; ++k) {
            side->SetOrderPoint(ai3D_AIToWorldX(unit->roster[0]->x + 1.0f), ai3D_AIToWorldZ(unit->roster[0]->y), 0x7fff);
            side->GiveOrder(walker, row.queued);
        }
        EXPECT_EQ(ai_OrderRefusals(row.table), refused);
        if (row.table == AI_ORDER_AGENTS) EXPECT_EQ(ai_kernel.agentCount, agents) << "no agent made";
        EXPECT_EQ(TraceLinesStarting("Warning: Order refused").size(), warned + 1) << "one warning";
        // The battle goes on, and the count of the rest is said at its end.
        for (int t = 0; t < 40; ++t) battle_Tick();
        EXPECT_EQ(unit->roster[0]->Condition(), ARTEFACT_ALIVE);
        setupTest_EndBattle();
        EXPECT_EQ(TraceLinesStarting("Warning: 4 more lines about ").size(), counted + 1) << "then a count";
    }
}

}  // namespace order_flood_test
