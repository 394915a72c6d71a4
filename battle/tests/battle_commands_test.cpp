// The command ring: merging member toggles, wrapping texts, packing, room
// kept by packing early, the packet's wire form and its checks, and the
// interpreter against a battle side.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/world/tests/side_world.h"
#include "battle/battle_commands.h"
#include "battle/battle_net.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_world.h"
#include "battle/net_memory_hub.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/ai3d_services.h"
#include "platform/host/keys.h"
#include "testsupport/test_env.h"

using namespace sidetest;

namespace {

std::vector<uint8_t> Payload(const command_packet& p, int length) { return {p.payload, p.payload + length}; }

class Ring : public ::testing::Test {
protected:
    Ring() {
        cmd_ResetRing();
        cmd_SetNetworked(false);
        memset(keyState, 0, 256);
        gPendingOrder = {2, 10.0f, 20.0f, 1024};
        // The ring alone, with no battle side behind it.
        noAiWorld_Reset();
    }
    ~Ring() override {
        cmd_SetNetworked(false);
        memset(keyState, 0, 256);
    }
    command_packet packet{};
};

TEST_F(Ring, TogglesOfOneUnitMergeUntilAnOrder) {
    cmd_ToggleMember(5, 3);
    cmd_ToggleMember(5, 3);
    ASSERT_EQ(cmd_PackRing(1, &packet), 6);
    EXPECT_EQ(packet.count, 1);
    EXPECT_EQ(Payload(packet, 6), (std::vector<uint8_t>{1, 5, 0, 0, 0, 0}));

    // The order moves the merge floor: the later toggle is a command of its own.
    cmd_ToggleMember(5, 2);
    cmd_GiveOrder();
    cmd_ToggleMember(5, 4);
    cmd_ToggleMember(6, 31);
    ASSERT_EQ(cmd_PackRing(1, &packet), 6 + 12 + 6 + 6);
    EXPECT_EQ(packet.count, 4);
    EXPECT_EQ(packet.size, 30 + 16);
    EXPECT_EQ(packet.payload[0], CMD_TOGGLE_MEMBERS);
    EXPECT_EQ(packet.payload[2], 0x04);
    EXPECT_EQ(packet.payload[6], CMD_ORDER);
    EXPECT_EQ(packet.payload[7], 2);
    EXPECT_EQ(packet.payload[18], CMD_TOGGLE_MEMBERS);
    EXPECT_EQ(packet.payload[20], 0x10);
    EXPECT_EQ(packet.payload[24 + 5], 0x80);  // member 31: top bit of the last mask byte
}

TEST_F(Ring, ATextWrapsRoundTheRingAndPacksWhole) {
    gCommandRing.readIndex = gCommandRing.writeIndex = gCommandRing.mergeFloor = 50;
    cmd_SendMessage("twenty characters!!!");
    cmd_SelectUnit(9);
    EXPECT_EQ(gCommandRing.data[7], 0);  // 50 + 22 - 64 - 1
    EXPECT_EQ(gCommandRing.data[8], CMD_SELECT_UNIT);
    ASSERT_EQ(cmd_PackRing(1, &packet), 24);
    EXPECT_EQ(packet.count, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.payload + 1)), "twenty characters!!!");
    EXPECT_EQ(packet.payload[22], CMD_SELECT_UNIT);
    EXPECT_EQ(packet.payload[23], 9);
    EXPECT_EQ(cmd_PackRing(1, &packet), 0);  // drained
    EXPECT_EQ(packet.size, 16);
}

TEST_F(Ring, LeftAltMarksTheOrderAndALongTextIsCut) {
    keyState[0x38] = 0x80;
    cmd_GiveOrder();
    ASSERT_EQ(cmd_PackRing(1, &packet), 12);
    EXPECT_EQ(packet.payload[1], 0x82);
    float x, z;
    memcpy(&x, packet.payload + 2, 4);
    memcpy(&z, packet.payload + 6, 4);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(z, 20.0f);
    EXPECT_EQ(packet.payload[10] | packet.payload[11] << 8, 1024);

    // An opcode, 61 characters and the zero byte fill the 63 bytes a ring holds.
    cmd_SendCheatText(std::string(200, 'x').c_str());
    ASSERT_EQ(cmd_PackRing(1, &packet), 63);
    EXPECT_EQ(packet.payload[62], 0);
}

TEST_F(Ring, NetworkedPacksForRoomQueueAheadUpToTheirLimit) {
    cmd_SetNetworked(true);
    for (int i = 0; i < 5; ++i) cmd_GiveOrder();  // 60 bytes pending
    EXPECT_EQ(cmd_EarlyPacketCount(), 0);
    cmd_GiveOrder();  // would take the ring past 63
    ASSERT_EQ(cmd_EarlyPacketCount(), 1);
    EXPECT_EQ(cmd_PackRing(1, &packet), 12);

    for (int i = 0; i < 5 * 30; ++i) cmd_GiveOrder();
    EXPECT_EQ(cmd_EarlyPacketCount(), kCmdEarlyPacketRoom);  // the rest dropped, with a warning
    command_packet early{};
    ASSERT_TRUE(cmd_TakeEarlyPacket(&early));
    EXPECT_EQ(early.count, 5);
    EXPECT_EQ(early.size, 60 + 16);
    EXPECT_EQ(cmd_EarlyPacketCount(), kCmdEarlyPacketRoom - 1);
    cmd_ResetRing();
    EXPECT_FALSE(cmd_TakeEarlyPacket(&early));
}

// ---- The wire form -----------------------------------------------------------------

std::vector<uint8_t> Wire(std::vector<uint8_t> payload, int32_t count, int player = 1) {
    command_packet p{};
    p.count = count;
    p.player = uint8_t(player);
    p.size = int32_t(payload.size()) + 16;
    memcpy(p.payload, payload.data(), payload.size());
    std::vector<uint8_t> out(kCmdPacketMax);
    out.resize(size_t(cmd_WritePacket(p, out.data())));
    return out;
}

TEST_F(Ring, APacketSurvivesItsWireForm) {
    cmd_ToggleMember(3, 7);
    cmd_SendMessage("hello");
    cmd_GiveOrder();
    cmd_PackRing(4, &packet);
    packet.carried = 0xDEADBEEF;
    uint8_t bytes[kCmdPacketMax];
    const int size = cmd_WritePacket(packet, bytes);
    ASSERT_EQ(size, 6 + 7 + 12 + 16);
    command_packet back{};
    std::string why;
    ASSERT_TRUE(cmd_ReadPacket(bytes, size, &back, &why)) << why;
    EXPECT_EQ(back.carried, 0xDEADBEEFu);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.player, 4);
    EXPECT_EQ(Payload(back, size - 16), Payload(packet, size - 16));
}

TEST_F(Ring, MalformedPacketsAreRefusedWhole) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> sizeMismatch = Wire({6}, 1);
    sizeMismatch[8] = 40;
    std::vector<uint8_t> longText(1, CMD_MESSAGE);
    longText.insert(longText.end(), 63, 'a');  // no zero byte within 62 characters
    const Case cases[] = {
        {"too short", std::vector<uint8_t>(16, 0)},
        {"too long", std::vector<uint8_t>(81, 0)},
        {"size not the message's", sizeMismatch},
        {"no commands", Wire({6}, 0)},
        {"unknown opcode", Wire({10}, 1)},
        {"reserved opcode", Wire({4, 0}, 1)},
        {"text without its end", Wire({8, 'a', 'b'}, 1)},
        {"text too long", Wire(longText, 1)},
        {"command past the payload", Wire({9, 1, 0, 0}, 1)},
        {"count past the payload", Wire({6, 6}, 3)},
        {"bytes after the commands", Wire({6, 6, 6}, 2)},
    };
    for (const Case& c : cases) {
        command_packet p{};
        std::string why;
        EXPECT_FALSE(cmd_ReadPacket(c.bytes.data(), int(c.bytes.size()), &p, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// ---- Against a battle side -------------------------------------------------------------

class Commands : public SideWorld {
protected:
    Commands() {
        cmd_ResetRing();
        cmd_SetNetworked(false);
        memset(keyState, 0, 256);
        me = Side(AI_CONTROL_LOCAL);
        foe = Side(AI_CONTROL_COMPUTER);
        CClan* myClan = Clan(me);
        CArmy* myArmy = Army(myClan, 100.0f, 100.0f, 0);
        first = Unit(myArmy, 0, 12);
        Unit(myArmy, 1, 8);
        CClan* foeClan = Clan(foe);
        foeUnit = Unit(Army(foeClan, 150.0f, 150.0f, 2048), 0, 6);
        Place();
        gBattleMessageLine[0] = 0;
    }
    ~Commands() override { memset(keyState, 0, 256); }
    bool Run(int player) {
        command_packet packet{};
        cmd_PackRing(player, &packet);
        return cmd_ExecutePacket(packet);
    }
    CPlayer* me;
    CPlayer* foe;
    CUnit* first;
    CUnit* foeUnit;
};

TEST_F(Commands, SelectionTargetsTextsAndOrdersReachTheSide) {
    cmd_SelectUnit(0);
    cmd_ToggleMember(0, 1);
    cmd_ToggleTarget(aiRoot_OffsetOf(foeUnit->roster[0]));
    cmd_SendCheatText("pelmark");
    cmd_SendMessage("hold the ford");
    ASSERT_TRUE(Run(me->index));
    EXPECT_EQ(me->unitMembers[0], 0xFFFu & ~2u);
    ASSERT_EQ(me->targetCount, 1u);
    EXPECT_EQ(me->targets[0], foeUnit->roster[0]);
    EXPECT_STREQ(ai_kernel.typedText, "pelmark");
    EXPECT_EQ(ai_kernel.typedTextPlayer, me->index);
    EXPECT_STREQ(gBattleMessageLine, "hold the ford");

    // An order outside the table, with or without the modifier: the point
    // and heading only, no agent and nothing queued.
    const uint32_t agents = ai_kernel.agentCount;
    keyState[0x38] = 0x80;
    gPendingOrder = {12, 120.0f, 130.0f, 2048};
    cmd_GiveOrder();
    ASSERT_TRUE(Run(me->index));
    EXPECT_EQ(ai_kernel.agentCount, agents);
    EXPECT_EQ(ai_kernel.activeSequencers, nullptr);
    EXPECT_GT(me->orderPointX, 0.0f);
    EXPECT_NE(me->orderHeading, kNoFacing);

    // A plain walk order gives the selection an agent.
    keyState[0x38] = 0;
    gPendingOrder = {1, 120.0f, 130.0f, 0x7fff};
    cmd_GiveOrder();
    ASSERT_TRUE(Run(me->index));
    EXPECT_GT(ai_kernel.agentCount, agents);

    cmd_ClearSelection();
    ASSERT_TRUE(Run(me->index));
    EXPECT_EQ(me->unitMembers[0], 0u);
    EXPECT_EQ(me->targetCount, 0u);
}

// Orders given with Left Alt held are queued: the modifier bit travels in
// the packet, and the interpreter puts each order on the group's sequencer,
// which carries them out in turn.
TEST_F(Commands, OrdersGivenWithTheModifierQueueAndRunInTurn) {
    ai_kernel.tick = 5;  // orders come in a running battle
    cmd_SelectUnit(0);
    keyState[0x38] = 0x80;
    gPendingOrder = {1, 104.0f, 100.0f, 0x7fff};
    cmd_GiveOrder();
    gPendingOrder = {1, 104.0f, 106.0f, 0x7fff};
    cmd_GiveOrder();
    keyState[0x38] = 0;
    command_packet packet{};
    ASSERT_GT(cmd_PackRing(me->index, &packet), 0);
    // The bit survives the wire: packed, written out and read back.
    uint8_t wire[96];
    const int size = cmd_WritePacket(packet, wire);
    command_packet back{};
    std::string why;
    ASSERT_TRUE(cmd_ReadPacket(wire, size, &back, &why)) << why;
    ASSERT_EQ(back.payload[2], CMD_ORDER);
    EXPECT_EQ(back.payload[3], 0x81);
    EXPECT_EQ(back.payload[2 + 12 + 1], 0x81);
    ASSERT_TRUE(cmd_ExecutePacket(back));

    CAISequencer* s = ai_kernel.activeSequencers;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->next, nullptr) << "one group, one sequencer";
    ASSERT_NE(s->firstCommand, nullptr);
    ASSERT_NE(s->firstCommand->nextCommand, nullptr);
    EXPECT_FLOAT_EQ(s->lastCommand->pointY, me->orderPointZ);
    const float secondY = s->lastCommand->pointY;
    const float firstX = s->firstCommand->pointX, firstY = s->firstCommand->pointY;
    EXPECT_NE(firstY, secondY);

    // In the order given: the first is carried out first, the second
    // waits behind it.
    EXPECT_EQ(s->firstCommand->nextCommand, s->lastCommand);
    EXPECT_EQ(s->selection->count, 12);
    EXPECT_EQ(s->firstCommand->agentClass, aiClass_FindByName("CAIWalker"));
    EXPECT_FALSE(firstX == s->lastCommand->pointX && firstY == secondY);
}

TEST_F(Commands, APacketTheWorldRefusesRunsNothing) {
    // No side has index 7.
    cmd_SelectUnit(0);
    EXPECT_FALSE(Run(7));

    // A dead object's offset spoils the whole packet, the selection before it too.
    const uint32_t dead = aiRoot_OffsetOf(foeUnit) + 3;
    command_packet packet{};
    packet.player = uint8_t(me->index);
    packet.count = 2;
    const uint8_t payload[] = {CMD_SELECT_UNIT, 0, CMD_TOGGLE_TARGET, uint8_t(dead), uint8_t(dead >> 8),
                               uint8_t(dead >> 16), uint8_t(dead >> 24)};
    memcpy(packet.payload, payload, sizeof payload);
    packet.size = int32_t(sizeof payload) + 16;
    EXPECT_FALSE(cmd_ExecutePacket(packet));
    EXPECT_EQ(me->unitMembers[0], 0u);
}

// This machine's own pack is judged command by command: one the battle
// would refuse goes alone, the selection and the order beside it stay.
TEST_F(Commands, APackLeavesOutAloneACommandTheCheckRefuses) {
    cmd_SelectUnit(0);
    cmd_SelectUnit(int(foeUnit->tableIndex));
    gPendingOrder = {1, std::nanf(""), 130.0f, 0x7fff};
    cmd_GiveOrder();
    gPendingOrder = {1, 120.0f, 130.0f, 0x7fff};
    cmd_GiveOrder();
    command_packet packet{};
    ASSERT_EQ(cmd_PackRing(me->index, &packet), 2 + 12);
    EXPECT_EQ(packet.count, 2);
    EXPECT_EQ(Payload(packet, 3), (std::vector<uint8_t>{CMD_SELECT_UNIT, 0, CMD_ORDER}));
    std::string why;
    EXPECT_TRUE(cmd_CheckPeerPacket(packet, &why)) << why;
    int dropped = 0;
    for (const std::string& line : dir.TraceLines()) dropped += line.find("This machine's command dropped") != std::string::npos;
    EXPECT_EQ(dropped, 2);
}

TEST_F(Commands, TheLocalTickRunsTheLocalSidesCommands) {
    ai_SetHumanPlayer(me->index);
    cmd_SelectUnit(0);
    cmd_LocalTick();
    EXPECT_EQ(me->unitMembers[0], 0xFFFFFFFFu);
    EXPECT_EQ(foe->unitMembers[0], 0u);
    EXPECT_EQ(gCommandRing.readIndex, gCommandRing.writeIndex);
}

TEST_F(Commands, ALocalRingThatFillsRunsWhatIsPendingFirst) {
    ai_SetHumanPlayer(me->index);
    // 41 flips of member 0, merged while they can be, run early when the
    // ring fills: every flip counts once.
    for (int i = 0; i < 41; ++i) cmd_ToggleMember(0, 0), cmd_SelectUnit(1), cmd_DeselectUnit(1);
    cmd_LocalTick();
    EXPECT_EQ(me->unitMembers[0], 1u);
    EXPECT_EQ(me->unitMembers[1], 0u);
}


// What a packet from another machine names must be of the battle and of the
// packet's own side: every unit it selects, deselects or toggles.
TEST_F(Commands, APeersPacketNamesOnlyUnitsOfItsOwnSide) {
    const int mine = int(first->tableIndex), theirs = int(foeUnit->tableIndex);
    const struct Case {
        const char* what;
        int player;
        std::vector<uint8_t> payload;
        const char* why;  // nullptr: taken
    } cases[] = {
        {"its own unit selected", me->index, {CMD_SELECT_UNIT, uint8_t(mine)}, nullptr},
        {"members of its own unit", me->index, {CMD_TOGGLE_MEMBERS, uint8_t(mine), 3, 0, 0, 0}, nullptr},
        {"the foe's own unit", foe->index, {CMD_DESELECT_UNIT, uint8_t(theirs)}, nullptr},
        {"a selection cleared", me->index, {CMD_CLEAR_SELECTION}, nullptr},
        {"another side's unit", me->index, {CMD_SELECT_UNIT, uint8_t(theirs)}, "command 1 names unit"},
        {"its own, then another side's", foe->index, {CMD_DESELECT_UNIT, uint8_t(theirs), CMD_TOGGLE_MEMBERS,
                                                      uint8_t(mine), 1, 0, 0, 0},
         "command 2 names unit"},
        {"a unit not in the battle", me->index, {CMD_SELECT_UNIT, 255}, "unit 255, which is not in the battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command_packet packet{};
        packet.player = uint8_t(c.player);
        packet.count = 0;
        for (size_t at = 0; at < c.payload.size(); at += size_t(cmd_CommandLength(c.payload.data(), int(at))))
            ++packet.count;
        packet.size = int32_t(c.payload.size()) + 16;
        memcpy(packet.payload, c.payload.data(), c.payload.size());
        std::string why;
        EXPECT_EQ(cmd_CheckPeerPacket(packet, &why), c.why == nullptr) << why;
        if (c.why) EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// A joiner that sends the most packets a tick allows, each of 32 selections
// of a unit that is not in the battle: the host counts each as malformed
// before it relays or runs it, drops the joiner at the 64th, and its trace
// holds at most kNetMostTraceLines lines a second with the count of the
// rest.  The host's own packet naming another side's unit is neither sent
// nor run.
TEST_F(Commands, PacketsNamingNoUnitOfTheirSideAreCountedAndTheTraceBounded) {
    TempDataDir dir;
    const auto start = std::chrono::steady_clock::now();
    NetMemoryHub hub;
    NetLockstep::Battle battle;
    battle.hash = [] { return 0u; };
    const std::vector<int> humans = {me->index, foe->index};
    auto host = std::make_unique<NetLockstep>(hub.Add(1), me->index, int(ai_kernel.playerCount), humans, battle);
    NetMemoryHub::Link& joiner = hub.Add(2);
    NetLockstep other(joiner, foe->index, int(ai_kernel.playerCount), humans, battle);
    host->StartHandshake();
    other.StartHandshake();
    for (int i = 0; i < 3; ++i) {
        host->PollHandshake();
        other.PollHandshake();
    }
    ASSERT_EQ(host->PollHandshake(), NetLockstep::READY);
    cmd_SetNetworked(true);
    cmd_SelectUnit(int(foeUnit->tableIndex));
    host->Tick(0xFFFFFFFFu);
    EXPECT_EQ(me->unitMembers[foeUnit->tableIndex], 0u);
    // The joiner's queue holds the confirmation alone.
    ASSERT_EQ(joiner.mQueue.size(), 1u);
    EXPECT_EQ(joiner.mQueue.front().data.size(), 1u);

    std::vector<uint8_t> bytes(kCmdPacketHeader, 0);
    bytes[4] = 32;        // commands
    bytes[8] = 16 + 64;   // size
    bytes[12] = uint8_t(foe->index);
    for (int i = 0; i < 32; ++i) bytes.insert(bytes.end(), {CMD_SELECT_UNIT, 255});
    bytes.insert(bytes.end(), 3, 0);
    ASSERT_EQ(bytes.size(), 80u);
    for (int tick = 0; tick < 4; ++tick) {
        for (int i = 0; i < kNetMostPacketsATick; ++i) joiner.Send(1, bytes.data(), bytes.size());
        host->Receive();
    }
    host->Tick(0);  // the joiner's departure runs before the next tick
    EXPECT_EQ(host->LeftPlayers(), std::vector<int>{foe->index});
    EXPECT_EQ(foe->unitMembers[0], 0u);
    host.reset();  // says the count still to say
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    long lines = 0, leftOut = 0;
    for (const std::string& line : dir.TraceLines()) {
        lines += line.find("names unit 255, which is not in the battle") != std::string::npos;
        long n = 0;
        if (sscanf(line.c_str(), "Warning: Net: %ld more lines about dropped messages left out", &n) == 1) leftOut += n;
    }
    EXPECT_EQ(lines + leftOut, kNetMostMalformed);
    EXPECT_LE(lines, long(kNetMostTraceLines) * long(seconds.count() + 2));
    EXPECT_GT(leftOut, 0);
    cmd_SetNetworked(false);
}


// ---- The interface's selection and the check ------------------------------------------

// The interface over this battle's AI objects: my first unit's soldiers
// are numbers 0-11 and the foe's unit's 12-17, each with its label on
// screen; what a number is comes from the battle's own answer.
std::vector<uint32_t> sUiObjects;
int UiCount() { return int(sUiObjects.size()); }
bool UiActor(int n, BattleUiActor* out) { return battleUiWorld_Describe(sUiObjects[size_t(n)], out); }
void UiLabel(int n, int* x, int* y, int* size) {
    *x = 20 + 30 * n;
    *y = 100;
    *size = 20;
}

// The units the pending ring's commands 1, 2 and 3 name.
std::vector<int> PendingUnits() {
    std::vector<int> units;
    for (int p = gCommandRing.readIndex; p != gCommandRing.writeIndex;) {
        const uint8_t op = gCommandRing.data[p];
        if (op == CMD_TOGGLE_MEMBERS || op == CMD_SELECT_UNIT || op == CMD_DESELECT_UNIT)
            units.push_back(gCommandRing.data[(p + 1) & (kCmdRingSize - 1)]);
        p = (p + cmd_CommandLength(gCommandRing.data, p)) & (kCmdRingSize - 1);
    }
    return units;
}

// A foe the player selected, by a click or with a box over both sides,
// dies: the census clears his relation, yet he leaves the selection as a
// foe, on the interface alone.  Nothing the interface sends names his unit,
// so no machine refuses this machine's commands.
TEST_F(Commands, AFoeSelectedOnTheInterfaceWhoDiesIsNoCommandOfOurs) {
    ai_SetHumanPlayer(me->index);
    gAiWorldChanged = 1;
    aiWorld_Census();  // relations as the battle has them, toward the human
    sUiObjects.clear();
    for (uint32_t i = 0; i < first->rosterCount; ++i) sUiObjects.push_back(aiRoot_OffsetOf(first->roster[i]));
    for (uint32_t i = 0; i < foeUnit->rosterCount; ++i) sUiObjects.push_back(aiRoot_OffsetOf(foeUnit->roster[i]));
    BattleUiWorld world = battleUiWorld_Battle();
    world.characterCount = UiCount;
    world.actorCount = UiCount;
    world.actor = UiActor;
    world.label = UiLabel;
    const struct {
        const char* how;
        void (*select)(int foe);
        int16_t foesSelected;
    } ways[] = {
        {"a click", [](int foe) { battleUi_SelectClick(foe); }, 1},
        {"a box over both sides",
         [](int) {
             battleUi_SelectPress(0, 50, false);
             ASSERT_TRUE(battleUi_SelectHeld(639, 150));
             battleUi_SelectRelease();
         },
         6},
    };
    for (int w = 0; w < 2; ++w) {
        const auto& way = ways[w];
        SCOPED_TRACE(way.how);
        const int foeNumber = int(first->rosterCount) + 2 + w;
        battleUi_SetWorld(&world);
        gBattleUi.selectionChanged = 0;
        battleUi_ResetSelection();
        BattleUiActor foe;
        ASSERT_TRUE(UiActor(foeNumber, &foe));
        ASSERT_EQ(foe.side, UI_SIDE_ENEMY);
        way.select(foeNumber);
        EXPECT_EQ(gUiSelection.interfaceOnly, way.foesSelected);
        ASSERT_NE(battleUi_Flags(foeNumber) & kUiSelected, 0);
        command_packet packet{};
        cmd_PackRing(me->index, &packet);

        CSoldier* dying = foeUnit->roster[2 + w];
        Kill(dying);
        aiWorld_Census();
        ASSERT_EQ(dying->Relation(), 0u) << "the census clears the relation of the dead";
        battleUi_MarkForDeselect(foeNumber);
        battleUi_DropDeadFromSelection();
        EXPECT_EQ(battleUi_Flags(foeNumber) & kUiSelected, 0);
        EXPECT_EQ(gUiSelection.interfaceOnly, way.foesSelected - 1);
        for (int unit : PendingUnits()) EXPECT_NE(unit, int(foeUnit->tableIndex));
        // And the foe's other men, gone from the box by a plain deselection.
        battleUi_DeselectAll();
        for (int unit : PendingUnits()) EXPECT_NE(unit, int(foeUnit->tableIndex));
        ASSERT_GT(cmd_PackRing(me->index, &packet), 0);
        std::string why;
        EXPECT_TRUE(cmd_CheckPeerPacket(packet, &why)) << why;
    }
    for (const std::string& line : dir.TraceLines()) EXPECT_EQ(line.find("command dropped"), std::string::npos) << line;
    battleUi_SetWorld(nullptr);
}

// Every field of a command judged as our own interface sends it: what it
// never sends is refused and counted against the machine that sent it, the
// machine dropped at the 64th; what it does send passes.
TEST_F(Commands, EveryFieldOfACommandIsJudgedAndAFailureCounted) {
    auto order = [](uint8_t number, float x, float z, int16_t heading) {
        std::vector<uint8_t> bytes = {CMD_ORDER, number};
        for (float v : {x, z}) {
            uint32_t bits;
            memcpy(&bits, &v, sizeof bits);
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
        }
        bytes.push_back(uint8_t(heading));
        bytes.push_back(uint8_t(uint16_t(heading) >> 8));
        return bytes;
    };
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // World coordinates of AI map points: the map is 0-256 AI units.
    const float midX = ai3D_AIToWorldX(128.0f), midZ = ai3D_AIToWorldZ(128.0f);
    const float pastWest = ai3D_AIToWorldX(-30.0f), pastSouth = ai3D_AIToWorldZ(float(kAiMapSize) + 30.0f);
    const float farX = ai3D_AIToWorldX(-200.0f), farZ = ai3D_AIToWorldZ(float(kAiMapSize) + 200.0f);
    const uint32_t noObject = aiRoot_OffsetOf(foeUnit) + 3;
    const struct Case {
        const char* what;
        std::vector<uint8_t> payload;
        const char* why;  // nullptr: what our interface sends, taken
    } cases[] = {
        {"a walk to a point with a heading", order(1, midX, midZ, 2047), nullptr},
        {"an order against a target: no point, no heading", order(2, -1.0f, -1.0f, 0x7fff), nullptr},
        {"a queued retreat past the map's edge", order(0x80 | 13, pastWest, pastSouth, 0), nullptr},
        {"the last order of the table", order(14, -1.0f, -1.0f, 0x7fff), nullptr},
        {"a heading of 4095", order(1, midX, midZ, 4095), nullptr},
        {"an attack at no number", order(2, nan, nan, 0x7fff), "no point of the map"},
        {"a point not finite", order(1, midX, inf, 0x7fff), "no point of the map"},
        {"a point far off the map", order(1, farX, midZ, 0x7fff), "no point of the map"},
        {"another far off the map", order(1, midX, farZ, 0x7fff), "no point of the map"},
        {"order 0", order(0, midX, midZ, 0x7fff), "gives order 0"},
        {"order 15", order(15, midX, midZ, 0x7fff), "gives order 15"},
        {"order 0 queued", order(0x80, -1.0f, -1.0f, 0x7fff), "gives order 128"},
        {"a heading past a turn", order(1, midX, midZ, 4096), "heading 4096"},
        {"a negative heading", order(1, midX, midZ, -1), "heading -1"},
        {"a target that is no object",
         {CMD_TOGGLE_TARGET, uint8_t(noObject), uint8_t(noObject >> 8), uint8_t(noObject >> 16),
          uint8_t(noObject >> 24)},
         "names no live object"},
        {"another side's unit", {CMD_SELECT_UNIT, uint8_t(first->tableIndex)}, "another side's"},
    };
    const std::vector<int> humans = {me->index, foe->index};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(kCmdPacketHeader, 0);
        bytes[4] = 1;
        bytes[8] = uint8_t(16 + c.payload.size());
        bytes[12] = uint8_t(foe->index);
        bytes.insert(bytes.end(), c.payload.begin(), c.payload.end());
        bytes.insert(bytes.end(), 3, 0);
        command_packet packet{};
        std::string why;
        ASSERT_TRUE(cmd_ReadPacket(bytes.data(), int(bytes.size()), &packet, &why)) << why;
        EXPECT_EQ(cmd_CheckPeerPacket(packet, &why), c.why == nullptr) << why;
        if (!c.why) continue;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        // The joiner that sends it is counted: kept at 63, dropped at 64.
        NetMemoryHub hub;
        NetLockstep::Battle battle;
        battle.hash = [] { return 0u; };
        NetLockstep host(hub.Add(1), me->index, int(ai_kernel.playerCount), humans, battle);
        NetMemoryHub::Link& joiner = hub.Add(2);
        NetLockstep other(joiner, foe->index, int(ai_kernel.playerCount), humans, battle);
        host.StartHandshake();
        other.StartHandshake();
        for (int i = 0; i < 3; ++i) host.PollHandshake(), other.PollHandshake();
        ASSERT_EQ(host.PollHandshake(), NetLockstep::READY);
        for (int i = 0; i < kNetMostMalformed - 1; ++i) {
            joiner.Send(1, bytes.data(), bytes.size());
            if (i % 16 == 15) host.Receive();
        }
        host.Receive();
        host.Tick(0xFFFFFFFFu);
        EXPECT_TRUE(host.LeftPlayers().empty());
        joiner.Send(1, bytes.data(), bytes.size());
        host.Receive();
        host.Tick(0);
        EXPECT_EQ(host.LeftPlayers(), std::vector<int>{foe->index});
    }
}

}  // namespace
