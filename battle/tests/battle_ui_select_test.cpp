// The battle interface's selection over a world of its own: slot counters
// and the commands that mirror them, box and click selection, control
// groups, the dead, the army list and the keys.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_select.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/ai3d_bridge.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

namespace {

// Army "First": slot 0 a unit (table index 5) of 25 soldiers, numbers
// 0-24; slot 1 a unit (6) of three, 25-27; its leader 28; its vehicle in
// slot 2, number 33.  Three enemy soldiers 29-31 and a soldier of side 2,
// 32.  A second own army "villagers" with a unit of one, number 34... is
// left out of the list by name.
int sFirst, sVillage, sEnemy;
// A number is the index into this table, so the order of the Add calls in SetUp fixes who is who.
// sLabels runs parallel to it and must hold one entry for each actor.
std::vector<BattleUiActor> sActors;
std::vector<std::array<int, 3>> sLabels;
// Keyed by army pointer and slot, and holding actor numbers. Only own units and the vehicle get an
// entry; the leader, the enemies and side 2 are in no slot.
std::map<std::pair<const void*, int>, std::vector<int>> sSlots;
// Numbers 0-32 are people and 33 is the vehicle, so Characters() gives 33 while Actors() gives 34.
// A unit of soldiers added in SetUp would shift both this count and the fixed numbers the tests
// use.
constexpr int kCharacters = 33;

int Characters() { return kCharacters; }
int Actors() { return int(sActors.size()); }
// Indexes without a bounds check, so a caller has to compare n with Actors() first. The test that
// selects number 99 relies on that.
bool Actor(int n, BattleUiActor* out) {
    *out = sActors[size_t(n)];
    return true;
}
void Label(int n, int* x, int* y, int* size) {
    *x = sLabels[size_t(n)][0];
    *y = sLabels[size_t(n)][1];
    *size = sLabels[size_t(n)][2];
}
// The first list says what each of the ten slots holds: 1 a unit, 2 a vehicle, 0 nothing. The
// second gives the unit's table index, or -1 where there is no unit, which is why slot 2 has 2 in
// one and -1 in the other. The odd capitals of "VillaGers" make the exclusion by name prove that
// it ignores case.
int Armies(BattleUiArmy* out, int room) {
    BattleUiArmy first{&sFirst, "First", {1, 1, 2, 0, 0, 0, 0, 0, 0, 0}, {5, 6, -1, -1, -1, -1, -1, -1, -1, -1}};
    BattleUiArmy village{&sVillage, "VillaGers", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {7, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
    int n = 0;
    if (n < room) out[n++] = first;
    if (n < room) out[n++] = village;
    return n;
}
// Writes at most room numbers and returns how many it wrote. An army and slot without an entry
// give 0 and leave the array untouched.
int SlotActors(const void* army, int slot, int* numbers, int room) {
    const auto it = sSlots.find({army, slot});
    if (it == sSlots.end()) return 0;
    int n = 0;
    for (int v : it->second)
        if (n < room) numbers[n++] = v;
    return n;
}
const BattleUiWorld kWorld = {Characters, Actors, Actor, Label, Armies, SlotActors};

// Written only by the two hooks that SetUp installs. The value -1 means the camera hook has not
// been called, since 0 is a real army and a real slot.
int sCameraArmy = -1, sCameraSlot = -1, sPageCalls = 0;

class Selection : public ::testing::Test {
protected:
    // Every container is emptied first because BoxDrags calls this again for each of its cases on
    // the same fixture. The actors, slots and labels are complete before battleUi_SetWorld and
    // battleUi_ResetSelection run, so neither can meet a half-filled world.
    void SetUp() override {
        noAiWorld_Reset();  // the interface alone, no world an earlier test freed
        sActors.clear();
        sLabels.clear();
        sSlots.clear();
        // The fields are kind, object offset, side, army, slot, unit table index, place in the
        // unit and unit strength. The place becomes the bit in a member command and the strength
        // is the count at which the slot is whole.
        for (int i = 0; i < 25; ++i) Add({UI_SOLDIER, 100u + uint32_t(i), UI_SIDE_OWN, &sFirst, 0, 5, i, 25}, 0);
        for (int i = 0; i < 3; ++i) Add({UI_SOLDIER, 200u + uint32_t(i), UI_SIDE_OWN, &sFirst, 1, 6, i, 3}, 1);
        // The leader has no slot, unit or place, so a member mask cannot name him. His offset,
        // 300, is what a target command carries, as with the vehicle's 600.
        Add({UI_LEADER, 300, UI_SIDE_OWN, &sFirst, -1, -1, -1, 0}, -1);
        for (int i = 0; i < 3; ++i) Add({UI_SOLDIER, 400u + uint32_t(i), UI_SIDE_ENEMY, &sEnemy, 0, 9, i, 3}, -1);
        Add({UI_SOLDIER, 500, UI_SIDE_OTHER, &sEnemy, 1, 10, 0, 1}, -1);
        Add({UI_VEHICLE, 600, UI_SIDE_OWN, &sFirst, 2, -1, -1, 0}, 2);
        // Every number on screen, a row of 20-pixel labels 30 apart.
        for (size_t n = 0; n < sActors.size(); ++n) sLabels.push_back({20 + 30 * int(n % 20), 100 + 40 * int(n / 20), 20});
        battleUi_SetWorld(&kWorld);
        gBattleUi = {};
        gBattleUi.tool = TOOL_SELECT;
        memset(keyState, 0, 256);
        cmd_ResetRing();
        cmd_SetNetworked(false);
        bsnd_ResetRecord();
        battleUi_ResetSelection();
        sCameraArmy = sCameraSlot = -1;
        sPageCalls = 0;
        battleUi_SetSlotCameraHook([](int army, int slot) { sCameraArmy = army, sCameraSlot = slot; });
        battleUi_SetArmyPageHook([] { ++sPageCalls; });
    }
    void TearDown() override {
        battleUi_SetSlotCameraHook(nullptr);
        battleUi_SetArmyPageHook(nullptr);
        battleUi_SetWorld(nullptr);
        memset(keyState, 0, 256);
        cmd_ResetRing();
    }
    // The slot argument is separate from the actor's own slot field: the enemies have a slot of
    // their own but are added with -1, so that they stay out of the lists for army "First".
    void Add(const BattleUiActor& a, int slot) {
        const int n = int(sActors.size());
        sActors.push_back(a);
        if (slot >= 0) sSlots[{&sFirst, slot}].push_back(n);
    }
    // The pending commands, one word each: "member U MASK", "select U",
    // "deselect U", "target OFFSET", "clear"; the ring is emptied.
    std::vector<std::string> Commands() {
        // Walks the ring from the read index to the write index without going through the code
        // that carries commands out, so a test sees exactly what the interface queued.
        std::vector<std::string> out;
        int p = gCommandRing.readIndex;
        const uint8_t* r = gCommandRing.data;
        // Numbers lie in the ring with the low byte first, so the loop starts at the fourth byte
        // and shifts down to the first. Each byte position is wrapped by & 63, because a number
        // may run over the end of the 64-byte ring.
        auto u32 = [&](int at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | r[(at + i) & 63];
            return v;
        };
        while (p != gCommandRing.writeIndex) {
            const int op = r[p];
            const int unit = r[(p + 1) & 63];
            // The mask starts two bytes after the command byte, behind the unit. A target command
            // has no unit byte, so its offset starts one byte after.
            if (op == CMD_TOGGLE_MEMBERS) out.push_back("member " + std::to_string(unit) + " " + std::to_string(u32(p + 2)));
            else if (op == CMD_SELECT_UNIT) out.push_back("select " + std::to_string(unit));
            else if (op == CMD_DESELECT_UNIT) out.push_back("deselect " + std::to_string(unit));
            else if (op == CMD_TOGGLE_TARGET) out.push_back("target " + std::to_string(u32(p + 1)));
            else if (op == CMD_CLEAR_SELECTION) out.push_back("clear");
            else out.push_back("op " + std::to_string(op));
            // The step must be the command's true length, or the next byte read as a command would
            // be an operand. The wrap keeps p a valid index for the unmasked r[p].
            p = (p + cmd_CommandLength(r, p)) & 63;
        }
        // Both the read index and the merge floor go to the write index. A later toggle then comes
        // out as a command of its own, as the 25th soldier's does after the first 24 have been
        // read.
        gCommandRing.readIndex = gCommandRing.writeIndex;
        gCommandRing.mergeFloor = gCommandRing.writeIndex;
        return out;
    }
    static bool Sel(int n) { return (battleUi_Flags(n) & kUiSelected) != 0; }
    static int16_t Slot(int s) { return gArmy_list[0].slots[s]; }
    // The false says that the press was not on the panel column; with true no box would start. The
    // coordinates must differ by more than five pixels for this to count as a drag.
    void Drag(int x0, int y0, int x1, int y1) {
        battleUi_SelectPress(x0, y0, false);
        battleUi_SelectHeld(x1, y1);
        battleUi_SelectRelease();
    }
    // The screen box round a number's label.
    static std::array<int, 4> Around(int n, int pad = 2) {
        const auto& l = sLabels[size_t(n)];
        return {l[0] - pad, l[1] - pad, l[0] + pad, l[1] + pad};
    }
};

// An occupied slot with nobody selected counts 0, so an empty slot needs the separate mark
// kUiNoSlot to be told apart from it.
TEST_F(Selection, TheArmyListLeavesOutVillagersAndMarksEmptySlots) {
    // An assertion that stops the test, because the lines after it read entry 0 of the list.
    ASSERT_EQ(gArmy_count, 1);
    EXPECT_EQ(gArmy_list[0].army, &sFirst);
    EXPECT_EQ(Slot(0), 0);
    EXPECT_EQ(Slot(2), 0);
    EXPECT_EQ(Slot(3), kUiNoSlot);
}

// The counter holds the number selected while the unit is partly selected, and minus the strength
// once it is whole: 24 of 25 gives 24, all 25 give -25, and dropping one gives 24 again. The sign
// alone therefore tells whether the unit is whole.
TEST_F(Selection, AUnitsCounterTurnsNegativeWhenWholeAndBackWhenOneLeaves) {
    for (int n = 0; n < 24; ++n) battleUi_SetCharacterSelected(n, true, true);
    EXPECT_EQ(Slot(0), 24);
    // Twenty-four single selections come out as one command, whose mask has bits 0-23 set:
    // 16777215.
    EXPECT_EQ(Commands(), std::vector<std::string>{"member 5 " + std::to_string((1u << 24) - 1)});
    battleUi_SetCharacterSelected(24, true, true);
    EXPECT_EQ(Slot(0), -25);
    // Soldier 24 adds bit 24, 16777216. Because he completes the unit, a select command for the
    // whole unit follows.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"member 5 16777216", "select 5"}));
    battleUi_SetCharacterSelected(3, false, true);
    EXPECT_EQ(Slot(0), 24);
    EXPECT_EQ(gUiSelection.selected, 24);
    // Taking soldier 3 out sends the same member command as putting him in, with bit 3, which is
    // 8. The command toggles, so it carries no direction.
    EXPECT_EQ(Commands(), std::vector<std::string>{"member 5 8"});

    // A leader and a vehicle go as targets and mark their army's entry.
    battleUi_SetCharacterSelected(28, true, true);
    battleUi_SetCharacterSelected(33, true, true);
    EXPECT_EQ(gArmy_list[0].leaderSelected, 1);
    // A vehicle is the whole of its slot, so selecting it takes the counter straight from 0 to -1.
    EXPECT_EQ(Slot(2), -1);
    EXPECT_EQ(gUiSelection.vehicles, 1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"target 300", "target 600"}));
}

// Number 25 is the only one selected, so taking him out leaves the Attack tool with nobody to
// order.
TEST_F(Selection, TheLastDeselectUnderAnotherToolGoesBackToSelect) {
    battleUi_SetCharacterSelected(25, true, true);
    gBattleUi.tool = TOOL_ATTACK;
    battleUi_SetCharacterSelected(25, false, true);
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
}

TEST_F(Selection, NumbersTheWorldDoesNotKnowChangeNothing) {
    battleUi_SetCharacterSelected(99, true, true);
    EXPECT_EQ(gUiSelection.selected, 0);
    EXPECT_TRUE(Commands().empty());
    // A soldier whose army is not in the list is selected without a counter.
    sActors[0].army = &sEnemy;
    battleUi_SetCharacterSelected(0, true, true);
    EXPECT_TRUE(Sel(0));
    EXPECT_EQ(Slot(0), 0);
    // Army 4 is past the one listed army and slot 10 is past the ten slots 0-9. The single command
    // found afterwards is still the one from selecting soldier 0, so neither call added anything.
    battleUi_SelectSlot(4, 0);
    battleUi_SelectSlot(0, 10);
    EXPECT_EQ(Commands(), std::vector<std::string>{"member 5 1"});
}

TEST_F(Selection, BoxDrags) {
    struct Case {
        const char* what;
        int key;                    // held during the drag, 0 none
        std::vector<int> before;    // selected first
        std::vector<int> box;       // numbers whose labels the box covers
        std::vector<int> offScreen; // label size 0
        std::vector<int> after;     // selected own numbers, in order
    } cases[] = {
        {"a plain drag selects what it covers", 0, {0, 1}, {2, 3}, {}, {2, 3}},
        {"Left Ctrl adds the box", KEY_LCONTROL, {0, 1}, {2, 3}, {}, {0, 1, 2, 3}},
        {"Left Alt takes the box away", KEY_LMENU, {0, 1, 2}, {1, 2}, {}, {0}},
        {"an empty drag deselects only what is on screen", 0, {0, 1, 2}, {}, {1}, {1}},
    };
    // SetUp runs again for each case, since a selection left by one case would change the next.
    // The commands of the preparation are drained before the drag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int n : c.before) battleUi_SetCharacterSelected(n, true, true);
        for (int n : c.offScreen) sLabels[size_t(n)][2] = 0;
        Commands();
        if (c.key) keyState[c.key] = 0x80;
        // Labels 0-3 stand in one row 30 pixels apart; the box spans the
        // covered ones' centres, or an empty patch below the rows.
        int x0 = 300, y0 = 400, x1 = 320, y1 = 420;
        if (!c.box.empty()) {
            // For the box {2, 3} the labels are at x 80 and 110, y 100, which gives a drag from
            // (78, 98) to (112, 112). The 10 added at the bottom makes a box over a single label
            // long enough to be a drag.
            x0 = Around(c.box.front())[0], y0 = Around(c.box.front())[1];
            x1 = Around(c.box.back())[2], y1 = Around(c.box.back())[3] + 10;
        }
        Drag(x0, y0, x1, y1);
        std::vector<int> selected;
        for (int n = 0; n < kCharacters; ++n)
            if (Sel(n)) selected.push_back(n);
        EXPECT_EQ(selected, c.after);
        // The touched and planned marks are working state of a drag. One left over after the
        // release would be carried into the following drag, so every character is checked and not
        // only those in the box.
        for (int n = 0; n < kCharacters; ++n) EXPECT_EQ(battleUi_Flags(n) & (kUiTouched | kUiPlanned), 0) << n;
        keyState[c.key] = 0;
    }
}

// From (10, 90) to (15, 95) is five pixels each way and still a click; 16 makes it six and a box.
// A press that began on the panel column starts no box however far the pointer goes.
TEST_F(Selection, ADragOfFivePixelsIsAClickAndThePanelColumnStartsNone) {
    battleUi_SelectPress(10, 90, false);
    EXPECT_FALSE(battleUi_SelectHeld(15, 95));
    EXPECT_TRUE(battleUi_SelectHeld(16, 95));
    battleUi_SelectRelease();
    battleUi_SelectPress(10, 90, true);
    EXPECT_FALSE(battleUi_SelectHeld(100, 200));
}

TEST_F(Selection, ABoxOverEnemiesMarksThemOnTheInterfaceOnlyAndSideTwoIsLeftAlone) {
    // 29-32 share a row (y 140) from x 290.
    Drag(Around(29)[0], Around(29)[1], Around(32)[2], Around(32)[3]);
    // The box runs from (288, 138) to (382, 142) and covers all four labels. The enemies are
    // counted in interfaceOnly and not in selected, and no command goes out for them.
    EXPECT_TRUE(Sel(29) && Sel(30) && Sel(31));
    EXPECT_FALSE(Sel(32));
    EXPECT_EQ(gUiSelection.interfaceOnly, 3);
    EXPECT_EQ(gUiSelection.selected, 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Selection, Clicks) {
    battleUi_SelectClick(0);
    battleUi_SelectClick(1);  // replaces
    EXPECT_FALSE(Sel(0));
    EXPECT_TRUE(Sel(1));
    // The key stays down for the rest of the test, so both later clicks happen under Left Ctrl;
    // TearDown clears it.
    keyState[KEY_LCONTROL] = 0x80;
    battleUi_SelectClick(2);  // adds
    EXPECT_TRUE(Sel(1) && Sel(2));
    battleUi_SelectClick(2);  // a selected one leaves
    EXPECT_FALSE(Sel(2));
    EXPECT_EQ(gBsndRecord.lastSlot, 2);
}

TEST_F(Selection, GroupsStoreAndRecall) {
    battleUi_SetCharacterSelected(25, true, true);
    battleUi_SetCharacterSelected(26, true, true);
    battleUi_StoreOrRecallGroup(3, true);
    ASSERT_EQ(gControl_groups[3].count, 2);
    Commands();
    // Everything already selected: no command.
    battleUi_StoreOrRecallGroup(3, false);
    // The group's two members are still selected from the storing. Since member commands toggle,
    // sending them again would have deselected both.
    EXPECT_TRUE(Commands().empty());
    // A recall adds to the selection and skips the dead.
    battleUi_DeselectAll();
    Commands();
    battleUi_SetCharacterSelected(0, true, true);
    // battleUi_Flags gives access to the stored flags themselves, so the test can declare number
    // 26 dead directly.
    battleUi_Flags(26) |= kUiDead;
    Commands();
    battleUi_StoreOrRecallGroup(3, false);
    EXPECT_TRUE(Sel(0) && Sel(25));
    EXPECT_FALSE(Sel(26));
    // Number 25 is place 0 of unit 6, hence mask 1. The dead 26 would have added bit 1 and made it
    // 3.
    EXPECT_EQ(Commands(), std::vector<std::string>{"member 6 1"});
}

// Marking and dropping are two steps: the mark only raises selectionChanged, and the man stays
// selected until battleUi_DropDeadFromSelection runs. Only the own soldier's leaving gives a
// command, as the enemy was selected on the interface alone.
TEST_F(Selection, TheDeadLeaveTheSelectionAtTheNextFrame) {
    battleUi_SetCharacterSelected(25, true, true);
    battleUi_SetObjectSelected(29, true);
    Commands();
    battleUi_MarkForDeselect(25);
    battleUi_MarkForDeselect(29);
    EXPECT_EQ(gBattleUi.selectionChanged, 1);
    EXPECT_TRUE(Sel(25));
    battleUi_DropDeadFromSelection();
    EXPECT_FALSE(Sel(25) || Sel(29));
    EXPECT_EQ(gUiSelection.selected, 0);
    EXPECT_EQ(gUiSelection.interfaceOnly, 0);
    EXPECT_EQ(Commands(), std::vector<std::string>{"member 6 1"});
    EXPECT_FALSE(battleUi_IsPickable(25));
}

// The digit counts from 0, so the key 1 is digit 0. The second argument is the army page that is
// open, or -1 for none. The steps build on each other: the vehicle selected through the page is
// what Left Alt then stores in group 2.
TEST_F(Selection, DigitsStoreRecallAndWorkTheOpenPagesSlots) {
    // An empty group: the slot, whole, with one select-unit.
    battleUi_DigitKey(1, -1);
    EXPECT_EQ(Slot(1), -3);
    // The slot goes as one command for the unit, where selecting its three men singly would have
    // given a member mask as well.
    EXPECT_EQ(Commands(), std::vector<std::string>{"select 6"});
    // Again: the negative counter deselects it.
    battleUi_DigitKey(1, -1);
    EXPECT_EQ(Slot(1), 0);
    EXPECT_EQ(Commands(), std::vector<std::string>{"deselect 6"});
    // The vehicle's slot.
    battleUi_DigitKey(2, 0);
    EXPECT_TRUE(Sel(33));
    EXPECT_EQ(Commands(), std::vector<std::string>{"target 600"});

    // Left Alt stores; the same key then recalls.
    keyState[KEY_LMENU] = 0x80;
    battleUi_DigitKey(2, -1);
    keyState[KEY_LMENU] = 0;
    EXPECT_EQ(gControl_groups[2].count, 1);

    struct Ignored {
        const char* what;
        int key, digit;
    } ignored[] = {{"Right Alt with 1", KEY_RMENU, 0}, {"Left Ctrl with 2", KEY_LCONTROL, 1},
                   {"Right Alt with 2", KEY_RMENU, 1}};
    for (const Ignored& c : ignored) {
        SCOPED_TRACE(c.what);
        keyState[c.key] = 0x80;
        battleUi_DigitKey(c.digit, -1);
        keyState[c.key] = 0;
        EXPECT_TRUE(Commands().empty());
        EXPECT_EQ(Slot(c.digit), 0);
    }
    // Any open popup takes the digits away from the slots, so slot 0 keeps its 0.
    gBattleUi.popupMode = 1;
    battleUi_DigitKey(0, -1);
    EXPECT_EQ(Slot(0), 0);
    gBattleUi.popupMode = 0;

    // Left Shift turns the digit into a camera order. The hook is called with army 0 and slot 4
    // although that slot is empty, and the test expects no filtering before the hook.
    keyState[KEY_LSHIFT] = 0x80;
    battleUi_DigitKey(4, -1);
    EXPECT_EQ(sCameraArmy, 0);
    EXPECT_EQ(sCameraSlot, 4);
}

// Each press does only the first thing that applies: another tool goes back to Select, then a
// selection is cleared, then the army page hook is called. The selection survives the first press,
// and the hook is not called until the third.
TEST_F(Selection, SpaceFirstTakesTheSelectToolThenDeselectsThenTurnsToTheArmyPage) {
    battleUi_SetCharacterSelected(25, true, true);
    gBattleUi.tool = TOOL_MOVE;
    Commands();
    battleUi_SpaceKey();
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
    EXPECT_TRUE(Sel(25));
    battleUi_SpaceKey();
    EXPECT_FALSE(Sel(25));
    // The whole selection goes with one clear command, not with a toggle for each man.
    EXPECT_EQ(Commands(), std::vector<std::string>{"clear"});
    EXPECT_EQ(sPageCalls, 0);
    battleUi_SpaceKey();
    EXPECT_EQ(sPageCalls, 1);
}

}  // namespace
