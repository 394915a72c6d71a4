// A battle side's selection, targets, order point and orders, and the class
// each order takes from the make-up of the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ai/agents/ai_attack.h"
#include "ai/agents/ai_formation.h"
#include "ai/world/tests/side_world.h"
#include "engine3d/ai3d_services.h"

using namespace sidetest;

namespace {

// Two sides: the local player's army of two units of 12 and 8 with its
// leader, and the computer's army of one unit of 6 with its leader.
class Sides : public SideWorld {
protected:
    // The base class SideWorld supplies the makers used here. Each maker takes the object made
    // before it, so the order runs side, clan, army, units, leader. Place comes last, once both
    // armies are complete, and tests that add units of their own call it again.
    Sides() {
        me = Side(AI_CONTROL_LOCAL);
        foe = Side(AI_CONTROL_COMPUTER);
        myClan = Clan(me);
        myArmy = Army(myClan, 100.0f, 100.0f, 0);
        first = Unit(myArmy, 0, 12);
        second = Unit(myArmy, 1, 8);
        myLeader = Leader(myArmy);
        foeClan = Clan(foe);
        foeArmy = Army(foeClan, 150.0f, 150.0f, 2048);
        foeUnit = Unit(foeArmy, 0, 6);
        foeLeader = Leader(foeArmy);
        Place();
    }
    CPlayer* me;
    CPlayer* foe;
    CClan* myClan;
    CArmy* myArmy;
    CUnit* first;
    CUnit* second;
    CLeader* myLeader;
    CClan* foeClan;
    CArmy* foeArmy;
    CUnit* foeUnit;
    CLeader* foeLeader;
};

// The part of a side that the command stream changes.
struct OrderState {
    // One bit per army, numbered by the army's table index.
    uint32_t armySelection;
    std::vector<uint32_t> masks;
    std::vector<CAIArtefact*> targets;
    float x, z;
    int32_t heading;
    uint32_t agents;
    // The defaulted comparison goes member by member: vectors by length and content, the
    // coordinates with float equality. A NaN in x or z would make a state differ from itself, so
    // these tests also rely on SetOrderPoint storing -1 in place of such values.
    bool operator==(const OrderState&) const = default;
};

// Takes a copy by value, so that a test can act on the side and compare afterwards. All
// kAiMaxUnits masks are copied, not just those of existing units, so a write to an unused slot
// shows up too. The agent count belongs to the kernel rather than the side; it is included so that
// an agent made by a refused order counts as a change.
OrderState StateOf(const CPlayer* p) {
    OrderState s{};
    s.armySelection = p->armySelection;
    s.masks.assign(p->unitMembers, p->unitMembers + kAiMaxUnits);
    // Entries past targetCount are left out, since what an emptied slot still holds is no part of
    // the state.
    s.targets.assign(p->targets, p->targets + p->targetCount);
    s.x = p->orderPointX;
    s.z = p->orderPointZ;
    s.heading = p->orderHeading;
    s.agents = ai_kernel.agentCount;
    return s;
}

}  // namespace

// ---- Selection -------------------------------------------------------------------

TEST_F(Sides, ToggleKeepsNoMemberBitAtOrAboveTheRoster) {
    // The result is the old mask XOR the bits, cut to the roster. For the third case, a full mask
    // with bit 0 toggled ends in 0xFFE once the bits from 12 up are dropped.
    struct Case {
        bool selectedFirst;
        uint32_t bits;
        uint32_t expected;
    };
    // The unit has 12 soldiers: bits 0-11 name them.
    const Case cases[] = {
        {true, 0xFFFFFFFFu, 0x000u},   // every bit toggled off a whole selection
        {false, 0xFFFFFFFFu, 0xFFFu},  // and onto an empty one: only the roster
        {true, 0x00000001u, 0xFFEu},
        {false, 0x00000005u, 0x005u},
        {true, 0x00001000u, 0xFFFu},  // bit 12 names nobody
    };
    // All cases use the same unit, so each one first sets its mask to whole or empty; otherwise it
    // would start from the result of the case before.
    for (const Case& c : cases) {
        if (c.selectedFirst)
            me->SelectUnit(int32_t(first->tableIndex));
        else
            me->DeselectUnit(int32_t(first->tableIndex));
        me->ToggleUnitMembers(int32_t(first->tableIndex), c.bits);
        EXPECT_EQ(me->unitMembers[first->tableIndex], c.expected)
            << "selected " << c.selectedFirst << " bits " << std::hex << c.bits;
    }
}

// The army bit stands for the army selected as a whole. Changing one unit by itself breaks that,
// so the bit has to go even when SelectUnit is called on a unit that was already selected.
TEST_F(Sides, AnArmyToggleSelectsItsUnitsAndAUnitChangeClearsItsBit) {
    const uint32_t bit = 1u << myArmy->tableIndex;
    me->ToggleArmy(int32_t(myArmy->tableIndex));
    EXPECT_EQ(me->armySelection, bit);
    // Selecting through the army sets all 32 bits, although this unit has 12 soldiers and the next
    // has 8. Code that reads a mask must therefore bound it by the roster and not count its bits.
    EXPECT_EQ(me->unitMembers[first->tableIndex], 0xFFFFFFFFu);
    EXPECT_EQ(me->unitMembers[second->tableIndex], 0xFFFFFFFFu);
    EXPECT_EQ(me->unitMembers[foeUnit->tableIndex], 0u);
    me->ToggleArmy(int32_t(myArmy->tableIndex));
    EXPECT_EQ(me->armySelection, 0u);
    EXPECT_EQ(me->unitMembers[first->tableIndex], 0u);

    using Change = void (*)(CPlayer*, int32_t);
    const Change changes[] = {
        [](CPlayer* p, int32_t u) { p->SelectUnit(u); },
        [](CPlayer* p, int32_t u) { p->DeselectUnit(u); },
        [](CPlayer* p, int32_t u) { p->ToggleUnitMembers(u, 1); },
    };
    // Each change is applied to the second unit alone while the whole army is selected.
    // ClearSelection at the end drops the masks it leaves, so the next pass begins from the same
    // state.
    for (Change change : changes) {
        me->ToggleArmy(int32_t(myArmy->tableIndex));
        ASSERT_EQ(me->armySelection, bit);
        change(me, int32_t(second->tableIndex));
        EXPECT_EQ(me->armySelection, 0u);
        me->ClearSelection();
    }
}

// Removal does not keep the order of the list. With a, b, c held, toggling a moves c into slot 0
// and the count falls to 2, giving c, b. Toggling b moves c into slot 1, and toggling the last
// entry just shortens the list.
TEST_F(Sides, TargetsToggleInAndOutTheLastTakingTheGap) {
    CAIArtefact* a = foeUnit->roster[0];
    CAIArtefact* b = foeUnit->roster[1];
    CAIArtefact* c = foeUnit->roster[2];
    struct Case {
        std::vector<CAIArtefact*> toggles;
        std::vector<CAIArtefact*> expected;
    };
    const Case cases[] = {
        {{a, b, c}, {a, b, c}},
        {{a, b, c, a}, {c, b}},
        {{a, b, c, b}, {a, c}},
        {{a, a}, {}},
        {{a, b, b}, {a}},
    };
    for (const Case& k : cases) {
        me->ClearSelection();
        // Targets are named by their offset in the AI heap, not by pointer, which is the form
        // ToggleTarget takes.
        for (CAIArtefact* t : k.toggles) me->ToggleTarget(Offset(t));
        EXPECT_EQ(std::vector<CAIArtefact*>(me->targets, me->targets + me->targetCount), k.expected);
    }
}

// Six enemy soldiers and twelve own ones make 18 candidates for 16 slots, so the toggles of
// many[16] and many[17] find the list full.
TEST_F(Sides, TheTargetListHoldsSixteen) {
    std::vector<CAIArtefact*> many;
    for (uint32_t j = 0; j < 6; ++j) many.push_back(foeUnit->roster[j]);
    for (uint32_t j = 0; j < 12; ++j) many.push_back(first->roster[j]);
    for (CAIArtefact* t : many) me->ToggleTarget(Offset(t));
    ASSERT_EQ(me->targetCount, 16u);
    EXPECT_EQ(me->targets[15], many[15]);
    // The seventeenth went nowhere; one out makes room for it.
    me->ToggleTarget(Offset(many[0]));
    // Taking many[0] out moved many[15] into slot 0 and left 15 entries, so many[16] is appended
    // in slot 15. It counts as a toggle in, because its first toggle was refused and left nothing
    // behind.
    me->ToggleTarget(Offset(many[16]));
    EXPECT_EQ(me->targetCount, 16u);
    EXPECT_EQ(me->targets[15], many[16]);
}

TEST_F(Sides, ClearingForgetsSelectionTargetsAndPoint) {
    me->ToggleArmy(int32_t(myArmy->tableIndex));
    me->ToggleTarget(Offset(foeLeader));
    me->SetOrderPoint(100.0f, 200.0f, 512);
    me->ClearSelection();
    // Compares the whole table of masks, which also covers the unit masks that ToggleArmy set.
    EXPECT_EQ(StateOf(me).masks, std::vector<uint32_t>(kAiMaxUnits, 0u));
    EXPECT_EQ(me->armySelection, 0u);
    EXPECT_EQ(me->targetCount, 0u);
    // -1 is the mark of a coordinate not given, the same value SetOrderPoint stores for one it
    // does not accept.
    EXPECT_EQ(me->orderPointX, -1.0f);
    EXPECT_EQ(me->orderPointZ, -1.0f);
    EXPECT_EQ(me->orderHeading, kNoFacing);
}

// A coordinate counts as given when it is finite and above zero, and x and z are judged
// separately: for 0 and 250, x becomes -1 while z is converted. The heading does not depend on
// them, so 7 is converted beside a NaN x, and a heading of 0 is a real direction, not a missing
// one.
TEST_F(Sides, OrderPointsNotGivenAreMinusOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, z;
        int32_t heading;
        bool xGiven, zGiven;
    };
    const Case cases[] = {
        {0.0f, 250.0f, kNoFacing, false, true},
        {250.0f, -3.0f, 1024, true, false},
        {12.5f, 400.0f, 0, true, true},
        {nan, 250.0f, 7, false, true},
        {inf, -inf, kNoFacing, false, false},
        {300.0f, nan, 100, true, false},
    };
    for (const Case& c : cases) {
        me->SetOrderPoint(c.x, c.z, c.heading);
        // The expected value comes from the same conversion functions, so this checks which inputs
        // get through and not the arithmetic of the conversion. The -1 is stored as it is, without
        // conversion.
        EXPECT_EQ(me->orderPointX, c.xGiven ? ai3D_WorldToAIX(c.x) : -1.0f) << c.x;
        EXPECT_EQ(me->orderPointZ, c.zGiven ? ai3D_WorldToAIZ(c.z) : -1.0f) << c.z;
        EXPECT_EQ(me->orderHeading, c.heading == kNoFacing ? kNoFacing : ai3D_WorldToAIHeading(c.heading));
    }
}

// Another machine may send a bad value as often as it likes: a second of
// battle warns of it in 16 lines, and the tick that turns the second says
// how many more, with no further warning needed.
TEST_F(Sides, WarningsOfBadPacketValuesAreLimitedToSixteenASecond) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Twenty ticks make a second, so this is the first tick of second 1000 and all the calls below
    // fall within it.
    ai_kernel.tick = 20u * 1000u;  // a second no other test warns in
    // Both coordinates are bad, so 50 calls raise 100 warnings. Sixteen are written and the other
    // 84 are the number in the summary line expected below.
    for (int i = 0; i < 50; ++i) me->SetOrderPoint(nan, nan, kNoFacing);
    // Counts the trace lines that contain the text; a line counts once however often the text
    // occurs in it.
    auto count = [&](const char* text) {
        int n = 0;
        for (const std::string& line : dir.TraceLines()) n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("is not finite on CPlayer::SetOrderPoint"), 16);
    ai_PollWarnings();
    EXPECT_EQ(count("more lines about warnings of command packets left out"), 0) << "not while the second lasts";
    // Moves on by exactly one second. The summary is due at the next poll after that, though
    // nothing new has been warned about.
    ai_kernel.tick += 20;
    ai_PollWarnings();
    EXPECT_EQ(count("Warning: 84 more lines about warnings of command packets left out"), 1);
    // The new second starts with a fresh allowance, so this warning is written in full.
    me->SelectUnit(255);
    EXPECT_EQ(count("No unit 255 on CPlayer::SelectUnit"), 1);
}

// ---- What a packet may name -------------------------------------------------------------

TEST_F(Sides, EveryBadPacketValueChangesNothing) {
    // Gives the side a selection, a target and a point first, so that a call which wrongly cleared
    // something would show as well as one that added something.
    me->SelectUnit(int32_t(first->tableIndex));
    me->ToggleTarget(Offset(foeLeader));
    me->SetOrderPoint(120.0f, 130.0f, 0);
    // The counts are also the first indices past each table, which makes them the closest wrong
    // values to a valid one.
    const int32_t units = aiWorld_UnitCount();
    const int32_t armies = aiWorld_ArmyCount();
    struct Case {
        const char* what;
        // The lambdas capture nothing, so that they convert to plain function pointers. Values
        // known only at run time reach them as arguments, and each uses the ones it needs.
        void (*send)(CPlayer*, int32_t units, int32_t armies, uint32_t noArtefact);
    };
    const Case cases[] = {
        {"unit past the table", [](CPlayer* p, int32_t u, int32_t, uint32_t) { p->ToggleUnitMembers(u, 1); }},
        {"unit past capacity", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->SelectUnit(kAiMaxUnits); }},
        {"unit byte", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->SelectUnit(255); }},
        {"negative unit", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->DeselectUnit(-1); }},
        {"army past the table", [](CPlayer* p, int32_t, int32_t a, uint32_t) { p->ToggleArmy(a); }},
        {"army past 31", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->ToggleArmy(40); }},
        {"negative army", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->ToggleArmy(-1); }},
        {"offset 0", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->ToggleTarget(0); }},
        {"offset inside a block", [](CPlayer* p, int32_t, int32_t, uint32_t n) { p->ToggleTarget(n + 4); }},
        {"offset of no artefact", [](CPlayer* p, int32_t, int32_t, uint32_t n) { p->ToggleTarget(n); }},
        {"offset past the heap", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->ToggleTarget(0xFFFFFFF0u); }},
        {"no class", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->GiveOrder(nullptr, 0); }},
        {"leaving no model", [](CPlayer* p, int32_t, int32_t, uint32_t) { p->GiveOrder(Class("CAILeaveModel"), 0); }},
    };
    // An object of the AI heap that is no artefact.
    const uint32_t noArtefact = Offset(me->selection);
    for (const Case& c : cases) {
        // Taken anew for each case, so that a failure points to the call that caused it and does
        // not spread to later cases.
        const OrderState before = StateOf(me);
        c.send(me, units, armies, noArtefact);
        EXPECT_TRUE(StateOf(me) == before) << c.what;
    }
    // The last target is a leader, not a model: nothing leaves.
    EXPECT_EQ(me->targetCount, 1u);
}

// The unit's army is null, so there is no bit to work out and the selected army keeps its own. The
// unit has 4 soldiers: a whole selection of 0xF with 0x3 toggled leaves 0xC.
TEST_F(Sides, AUnitWithoutAnArmyHasNoArmyBitToClear) {
    CUnit* stray = Unit(nullptr, 3, 4);
    Place();
    me->ToggleArmy(int32_t(myArmy->tableIndex));
    me->SelectUnit(int32_t(stray->tableIndex));
    me->ToggleUnitMembers(int32_t(stray->tableIndex), 0x3);
    EXPECT_EQ(me->armySelection, 1u << myArmy->tableIndex);
    EXPECT_EQ(me->unitMembers[stray->tableIndex], 0xCu);
}

// ---- The class of an order --------------------------------------------------------------

TEST_F(Sides, AnAttackLeavesBowmenOutAndFollowsTheFirstTarget) {
    // Ordinary spearmen and bowmen in one army let the cases mix the two or use either alone.
    CUnit* spears = Unit(myArmy, 2, 5, "CShortSpear");
    CUnit* bows = Unit(myArmy, 3, 3, "CBow");
    CTestVehicle* ram = new CTestVehicle();
    ram->owner = foe->index;
    CAIBuilding* hall = new CAIBuilding();
    // The floor tiles are the one difference set between the two buildings: the hall with tiles
    // gives CAIAttackBI, the wall without gives CAIAttackBE.
    hall->floorTileCount = 2;
    CAIBuilding* wall = new CAIBuilding();
    CAIModel* rock = new CAIModel();
    Place();
    struct Case {
        bool spearmen, bowmen;
        CAIArtefact* target;
        const char* expected;
        bool bowmenOut;
    };
    // Bowmen are marked when others are in the selection with them, whatever the target; alone,
    // they get CAIAttackWA and nobody is marked. A leader counts as a human target. A plain model
    // or no target keeps the general CAIAttack, still with the bowmen marked.
    const Case cases[] = {
        {true, true, foeUnit->roster[0], "CAIAttackH", true},
        {false, true, foeUnit->roster[0], "CAIAttackWA", false},
        {true, false, foeLeader, "CAIAttackH", false},
        {true, true, ram, "CAIAttackV", true},
        {true, false, hall, "CAIAttackBI", false},
        {true, false, wall, "CAIAttackBE", false},
        {true, true, rock, "CAIAttack", true},
        {true, true, nullptr, "CAIAttack", true},
    };
    for (const Case& c : cases) {
        me->ResetOrder(0);
        if (c.spearmen)
            for (uint32_t j = 0; j < spears->rosterCount; ++j) me->selection->Add(spears->roster[j]);
        if (c.bowmen)
            for (uint32_t j = 0; j < bows->rosterCount; ++j) me->selection->Add(bows->roster[j]);
        if (c.target) me->orderTargets->Add(c.target);
        // Called directly and not through GiveOrder, so the marks it sets are still there to
        // inspect. A mark means that the member is left out of this agent and waits for a later
        // round.
        EXPECT_EQ(me->ChooseAgentClass(Class("CAIAttack"), me->selection, me->orderTargets), Class(c.expected))
            << c.expected;
        for (int32_t i = 0; i < me->selection->count; ++i) {
            const CAIHuman* h = static_cast<const CAIHuman*>(me->selection->items[i]);
            const bool bowman = h->offence->IsKindOf(Class("CBow")->id);
            EXPECT_EQ(h->IsMarked(), c.bowmenOut && bowman) << c.expected << " member " << i;
        }
        // Marks sit on the soldiers themselves and would outlast the order's selection, so they
        // must be cleared before the same soldiers are used in the next case.
        me->selection->Unmark();
    }
}

// With several vehicles the first takes humans / vehicles of the humans, rounded down, and
// everyone else is marked for later rounds. For 3 vehicles and 7 humans that is 2; for 2 and 1 it
// is 0, so the first drives alone. With one vehicle, or with no humans to share out, nobody is
// marked.
TEST_F(Sides, SeveralVehiclesEachTakeTheirShareOfTheNearestHumans) {
    struct Case {
        int vehicles, humans;
        int humansWithTheFirst;  // -1: nobody is left out
    };
    const Case cases[] = {
        {3, 7, 2},
        {2, 1, 0},
        {1, 4, -1},
        {2, 0, -1},
    };
    for (const Case& c : cases) {
        me->ResetOrder(0);
        std::vector<CAIArtefact*> humans;
        // Humans at x = 40 - 3i: the last ones made are the nearest to the
        // first vehicle at x = 0.
        for (int i = 0; i < c.humans; ++i) {
            // The humans come from the first unit, so a case can have at most 12. Their positions
            // are overwritten in each case, as the choice depends on distance.
            CAIArtefact* h = first->roster[i];
            h->x = 40.0f - 3.0f * float(i);
            h->y = 0.0f;
            humans.push_back(h);
            me->selection->Add(h);
        }
        std::vector<CTestVehicle*> vehicles;
        for (int i = 0; i < c.vehicles; ++i) {
            CTestVehicle* v = new CTestVehicle();
            v->owner = me->index;
            v->x = 100.0f * float(i);
            vehicles.push_back(v);
            me->selection->Add(v);
        }
        ASSERT_EQ(me->ChooseAgentClass(Class("CAIAttack"), me->selection, me->orderTargets),
                  CTestDriveAgent::sClassEntry);
        EXPECT_FALSE(vehicles[0]->IsMarked());
        for (size_t i = 1; i < vehicles.size(); ++i) EXPECT_EQ(vehicles[i]->IsMarked(), c.humansWithTheFirst >= 0);
        for (int i = 0; i < c.humans; ++i) {
            // The nearest are at the end of the list. With 7 humans and a share of 2, numbers 5
            // and 6 at x = 25 and 22 are taken, and 0 to 4 are marked.
            const bool taken = c.humansWithTheFirst < 0 || i >= c.humans - c.humansWithTheFirst;
            EXPECT_EQ(humans[size_t(i)]->IsMarked(), !taken) << c.vehicles << "/" << c.humans << " human " << i;
        }
        me->selection->Unmark();
    }
}

TEST_F(Sides, AWalkOfAWholeFormationMovesThatFormation) {
    const AIClassEntry* walker = Class("CAIWalker");
    struct Case {
        const char* formation;
        uint32_t formed;    // soldiers of the unit in the formation
        uint32_t selected;  // soldiers of the unit in the order
        bool outsider;      // one soldier of another unit too
        bool reuse;
    };
    // Reuse needs all of these at once: a formation class that allows it, at least six members,
    // every member in the order, and nobody from outside. Each refused case breaks one of them,
    // such as 7 of 8 selected or an attack agent in place of a formation.
    const Case cases[] = {
        {"CAIWedgie", 8, 8, false, true},
        {"CAIWedgie", 8, 8, true, false},
        {"CAIWedgie", 8, 7, false, false},
        {"CAILineUp", 12, 12, false, true},
        {"CAISurround", 6, 6, false, true},
        {"CAIWedgie", 5, 5, false, false},  // fewer than six never reuse
        {"CAIAttackH", 8, 8, false, false},
    };
    for (const Case& c : cases) {
        CAIAgent* formation = static_cast<CAIAgent*>(aiClass_CreateByName(c.formation));
        // Room for the members is made before any of them joins.
        formation->AllocateMembers(c.formed, 0);
        for (uint32_t j = 0; j < c.formed; ++j) first->roster[j]->JoinAgent(formation);
        me->ResetOrder(0);
        for (uint32_t j = 0; j < c.selected; ++j) me->selection->Add(first->roster[j]);
        if (c.outsider) me->selection->Add(second->roster[0]);
        // The base class entry CAIAgent serves as the answer "no new agent": the formation the
        // soldiers are already in takes the order. Otherwise the class comes back as it was asked
        // for.
        EXPECT_EQ(me->ChooseAgentClass(walker, me->selection, me->orderTargets),
                  c.reuse ? CAIAgent::sClassEntry : walker)
            << c.formation << " " << c.formed << "/" << c.selected;
        EXPECT_FALSE(me->selection->AnyMarked());
        // Frees the soldiers, as the next case puts the same ones into another formation.
        formation->Disband();
    }
}

// The make-up of the order changes the general CAIAttack, but a class already specific, such as
// CAIAttackH, comes back as given and nobody is marked, even with a target present.
TEST_F(Sides, OtherOrdersKeepTheirClass) {
    for (uint32_t j = 0; j < 8; ++j) me->selection->Add(first->roster[j]);
    me->orderTargets->Add(foeLeader);
    for (const char* name : {"CAILineUp", "CAIWedgie", "CAIAttackH"})
        EXPECT_EQ(me->ChooseAgentClass(Class(name), me->selection, me->orderTargets), Class(name));
    EXPECT_FALSE(me->selection->AnyMarked());
}

// The cart is first in the selection, so its missing agent class decides the result. Null tells
// the caller that there is nothing to create, and no member may stay marked, or it would be left
// out of an order it has no part in.
TEST_F(Sides, AVehicleWithoutAnAgentClassEndsTheOrderWithNoMarkLeft) {
    CAIVehicle* cart = new CTestCart();
    cart->owner = me->index;
    CTestVehicle* ram = new CTestVehicle();
    ram->owner = me->index;
    me->selection->Add(cart);
    me->selection->Add(ram);
    me->selection->Add(first->roster[0]);
    EXPECT_EQ(me->ChooseAgentClass(Class("CAIWalker"), me->selection, me->orderTargets), nullptr);
    EXPECT_FALSE(me->selection->AnyMarked());
}

// ---- Orders ----------------------------------------------------------------------

TEST_F(Sides, AnAttackOrderTakesTheSelectedSoldiersAndTheTargetsItAttacks) {
    CUnit* bows = Unit(myArmy, 3, 3, "CBow");
    Place();
    me->SelectUnit(int32_t(first->tableIndex));
    // The second unit starts unselected, so toggling bits 0 and 1 selects just those two soldiers.
    me->ToggleUnitMembers(int32_t(second->tableIndex), 0x3);
    me->SelectUnit(int32_t(bows->tableIndex));
    me->ToggleTarget(Offset(foeUnit->roster[0]));
    me->ToggleTarget(Offset(second->roster[5]));  // own troops go into the order
    // Zero coordinates count as not given, so this order has targets but no point.
    me->SetOrderPoint(0.0f, 0.0f, kNoFacing);
    const OrderState before = StateOf(me);
    // The first round marks the bowmen and takes the rest; the second takes those who were marked.
    // Both rounds need the enemy as their target, so it may leave the side's list only after the
    // last one.
    me->GiveOrder(Class("CAIAttack"), 0);

    // Two rounds: the spearmen attack the human, then the bowmen alone shoot.
    ASSERT_EQ(ai_kernel.agentCount, before.agents + 2);
    // New agents are added at the end of the kernel's table, so the count from before the order is
    // the index of the first of them.
    CAIAgent* attack = ai_kernel.agents[before.agents];
    CAIAgent* shoot = ai_kernel.agents[before.agents + 1];
    EXPECT_STREQ(attack->GetClassName(), "CAIAttackH");
    EXPECT_STREQ(shoot->GetClassName(), "CAIAttackWA");
    // Twelve of the first unit, two of the second, and the own soldier named as a target, who
    // joins as a member instead of being attacked.
    EXPECT_EQ(attack->memberCount, 12u + 2u + 1u);
    EXPECT_EQ(shoot->memberCount, 3u);
    ASSERT_EQ(attack->targetCount, 1u);
    EXPECT_EQ(attack->Target(0), foeUnit->roster[0]);
    EXPECT_EQ(shoot->targetCount, 1u);
    // Started: each member aims at the target.
    for (uint32_t i = 0; i < attack->memberCount; ++i)
        EXPECT_EQ(static_cast<::CAIAttack*>(attack)->Data(int32_t(i))->target, foeUnit->roster[0]) << i;
    EXPECT_EQ(attack->player, me->index);
    // The enemy left the target list; the own soldier and the selection stayed.
    ASSERT_EQ(me->targetCount, 1u);
    // Removing the enemy from slot 0 moved the own soldier up from slot 1.
    EXPECT_EQ(me->targets[0], second->roster[5]);
    EXPECT_EQ(me->unitMembers[first->tableIndex], before.masks[first->tableIndex]);
    EXPECT_EQ(me->unitMembers[second->tableIndex], 0x3u);
}

TEST_F(Sides, AQueuedOrderWaitsOnASequencer) {
    ai_Tick();  // queued orders come while the battle runs
    me->SelectUnit(int32_t(second->tableIndex));
    me->SetOrderPoint(50.0f, 60.0f, kNoFacing);
    const uint32_t agents = ai_kernel.agentCount;
    // The 1 asks for queueing. No agent is made yet; the sequencer keeps its own selection, here
    // the second unit's 8 soldiers, until the order's turn comes.
    me->GiveOrder(Class("CAIWalker"), 1);
    EXPECT_EQ(ai_kernel.agentCount, agents);
    ASSERT_NE(ai_kernel.activeSequencers, nullptr);
    EXPECT_EQ(ai_kernel.activeSequencers->selection->count, 8);
}

TEST_F(Sides, AWalkOfAWedgeMovesItAndAnOutsiderMakesANewWalker) {
    CAIAgent* wedge = static_cast<CAIAgent*>(aiClass_CreateByName("CAIWedgie"));
    // Eight is the second unit's whole roster, so selecting the unit selects exactly the members
    // of the wedge, which is what reuse requires.
    wedge->AllocateMembers(8, 0);
    for (uint32_t j = 0; j < 8; ++j) second->roster[j]->JoinAgent(wedge);
    const uint32_t agents = ai_kernel.agentCount;
    me->SelectUnit(int32_t(second->tableIndex));
    me->SetOrderPoint(100.0f, 100.0f, kNoFacing);
    me->GiveOrder(Class("CAIWalker"), 0);
    EXPECT_EQ(ai_kernel.agentCount, agents);
    // The wedge itself took the point: placed there, it forms up.
    const auto* formed = static_cast<const CAIFormation*>(wedge);
    // The destination is held in AI coordinates, so the world value has to be converted before
    // comparing.
    EXPECT_EQ(formed->destination[0], ai3D_WorldToAIX(100.0f));
    EXPECT_EQ(formed->state, FORMATION_SETTLING);

    // One soldier of the first unit joins the selection, which no longer matches the wedge. The
    // same order now creates a walker for 8 + 1 = 9 members.
    me->ToggleUnitMembers(int32_t(first->tableIndex), 0x1);
    me->GiveOrder(Class("CAIWalker"), 0);
    ASSERT_EQ(ai_kernel.agentCount, agents + 1);
    CAIAgent* walk = ai_kernel.agents[agents];
    EXPECT_STREQ(walk->GetClassName(), "CAIWalker");
    EXPECT_EQ(walk->memberCount, 9u);
}

// The order acts on the last target, so the tower is toggled in after the leader. Of its four
// occupants two join: the crate is no actor and the enemy soldier belongs to the other side, so he
// stays without an agent.
TEST_F(Sides, LeavingAModelTakesItsOwnActorsOut) {
    CAIModel* tower = new CAIModel();
    CAIArtefact* crate = new CAIArtefact();  // not an actor: passed over
    CAIActor* mine[2] = {second->roster[0], second->roster[1]};
    CAIActor* theirs = foeUnit->roster[0];
    for (CAIArtefact* a : {static_cast<CAIArtefact*>(mine[0]), crate, static_cast<CAIArtefact*>(theirs),
                           static_cast<CAIArtefact*>(mine[1])})
        tower->AddOccupant(a);
    me->ToggleTarget(Offset(foeLeader));
    me->ToggleTarget(Offset(tower));
    const uint32_t agents = ai_kernel.agentCount;
    me->GiveOrder(Class("CAILeaveModel"), 0);
    ASSERT_EQ(ai_kernel.agentCount, agents + 1);
    CAIAgent* leave = ai_kernel.agents[agents];
    EXPECT_STREQ(leave->GetClassName(), "CAILeaveModel");
    // Room is made for all four occupants before they are sorted out, so the capacity can exceed
    // the number who join.
    EXPECT_EQ(leave->memberCapacity, 4u);
    ASSERT_EQ(leave->memberCount, 2u);
    EXPECT_EQ(mine[0]->agent, leave);
    EXPECT_EQ(mine[1]->agent, leave);
    EXPECT_EQ(theirs->agent, nullptr);
    ASSERT_EQ(leave->targetCount, 1u);
    EXPECT_EQ(leave->Target(0), tower);
    // The model leaves the target list once its order is given, while the leader named before it
    // stays.
    ASSERT_EQ(me->targetCount, 1u);
    EXPECT_EQ(me->targets[0], foeLeader);

    // A model that has gone since it was named is left alone, as is an empty list.
    CAIModel* shed = new CAIModel();
    me->ToggleTarget(Offset(shed));
    delete shed;
    // Taken after the delete, so that whatever the delete itself does to the target list is not
    // blamed on the order. The comparison looks at pointer values and never follows them.
    OrderState before = StateOf(me);
    me->GiveOrder(Class("CAILeaveModel"), 0);
    EXPECT_TRUE(StateOf(me) == before);
    me->ClearSelection();
    before = StateOf(me);
    me->GiveOrder(Class("CAILeaveModel"), 0);
    EXPECT_TRUE(StateOf(me) == before);
}

// ---- The side as a whole ---------------------------------------------------------

TEST_F(Sides, TakingControlHandsTheClansTheSide) {
    myClan->player = foe->index;  // as a clan would stand after a bad setter
    // Reset here, so that the 1 expected below can come only from SetControl.
    gAiWorldChanged = 0;
    // The side was made with this same control, so the call has to put the clans right even when
    // the control value does not change.
    me->SetControl(AI_CONTROL_LOCAL);
    EXPECT_EQ(myClan->player, me->index);
    EXPECT_EQ(gAiWorldChanged, 1);
    EXPECT_EQ(ai_GetHumanPlayer(), me->index);
}

TEST_F(Sides, TheCentreActorComesFromTheFirstClanInPlay) {
    CClan* otherClan = Clan(me);
    CArmy* far = Army(otherClan, 20.0f, 20.0f);
    CUnit* scouts = Unit(far, 0, 2);
    // The first clan's only leader and soldiers fall: the second clan answers.
    Place();
    EXPECT_NE(me->GetCentreActor(), nullptr);
    for (CUnit* u : {first, second})
        for (uint32_t j = 0; j < u->rosterCount; ++j) Kill(u->roster[j]);
    Kill(myLeader);
    // Killing does not update the clan's status by itself here; the census does, and
    // GetCentreActor then passes over a clan that is gone.
    aiWorld_Census();
    ASSERT_EQ(myClan->status, AI_WORLD_GONE);
    CAIActor* centre = me->GetCentreActor();
    ASSERT_NE(centre, nullptr);
    // Either scout will do, so the test does not depend on how the centre is chosen among them.
    EXPECT_TRUE(centre == scouts->roster[0] || centre == scouts->roster[1]);
    for (uint32_t j = 0; j < scouts->rosterCount; ++j) Kill(scouts->roster[j]);
    aiWorld_Census();
    EXPECT_EQ(me->GetCentreActor(), nullptr);
}

TEST(CPlayerWords, AnOrderWordNamesABehaviourClass) {
    // This test does not use the fixture, so it sets up its own directory, world and classes. The
    // world is declared after the directory and is therefore destroyed before it.
    TempDataDir dir;
    AIWorldScope world;
    RegisterSideClasses();
    // The word is the class name without its CAI prefix. An unknown or null word gives 0, so 0 has
    // to be treated as no class.
    EXPECT_EQ(CPlayer::ClassIdForOrderWord("Walker"), Class("CAIWalker")->id);
    EXPECT_EQ(CPlayer::ClassIdForOrderWord("AttackH"), Class("CAIAttackH")->id);
    EXPECT_EQ(CPlayer::ClassIdForOrderWord("NoSuchOrder"), 0u);
    EXPECT_EQ(CPlayer::ClassIdForOrderWord(nullptr), 0u);
    // A word longer than any name is cut, never written past the name.
    const std::string longWord(300, 'W');
    EXPECT_EQ(CPlayer::ClassIdForOrderWord(longWord.c_str()), 0u);
}
