// The battle's pointer tools over a world of their own: what the picks make
// of the thing under the pointer, the orders each tool puts in the ring
// (decoded after the handler), the held tool keys, the order menus with
// their captions, and the pointer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_frame.h"
#include "battle/battle_ui_popup.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_tools.h"
#include "battle/tests/no_ai_world.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "gfx2d/font.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

namespace {

// Own soldiers 0-2 (unit 5, slot 0 of army "First"), an enemy soldier 3
// (AI object 400) and a soldier of side 2, 4; labels 20 pixels wide in a
// row at y 200 from x 300, 40 apart.
int sToolsFirst;
// The index is the number used throughout the tests; sToolsLabels must stay the same length, as
// neither lookup checks its range.
std::vector<BattleUiActor> sToolsActors;
std::vector<std::array<int, 3>> sToolsLabels;

// Serves both as the count of characters and as the count of all actors in kToolsWorld, since this
// world has no vehicles.
int ToolsCharacters() { return int(sToolsActors.size()); }
bool ToolsActor(int n, BattleUiActor* out) {
    *out = sToolsActors[size_t(n)];
    return true;
}
void ToolsLabel(int n, int* x, int* y, int* size) {
    *x = sToolsLabels[size_t(n)][0];
    *y = sToolsLabels[size_t(n)][1];
    *size = sToolsLabels[size_t(n)][2];
}
int ToolsArmies(BattleUiArmy* out, int room) {
    if (room < 1) return 0;
    out[0] = BattleUiArmy{&sToolsFirst, "First", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
    return 1;
}
// Lists the three own soldiers for slot 0 of "First" and returns 0 for any other army or slot, so
// no order can reach the enemy through a slot.
int ToolsSlotActors(const void* army, int slot, int* numbers, int room) {
    if (army != &sToolsFirst || slot != 0) return 0;
    int n = 0;
    for (int i = 0; i < 3 && n < room; ++i) numbers[n++] = i;
    return n;
}
const BattleUiWorld kToolsWorld = {ToolsCharacters, ToolsCharacters, ToolsActor, ToolsLabel, ToolsArmies, ToolsSlotActors};

// The ground lies under every screen point below y 40 (above it: sky), at
// a tenth of the pixel position; the battle area is 60 round (0, 0), so
// (600, 300) lies beyond it and (460, 205) within.
std::map<uint32_t, BattleUiBuilding> sBuildings;
// Dividing by ten makes an order's position readable from the pointer: a press at (200, 300) is
// the ground point (20, 30). The height is 2 everywhere, which the marker test relies on. A false
// leaves the result unwritten, as for the sky.
bool Ground(float sx, float sy, Vector3* out) {
    if (sy < 40.0f) return false;
    *out = Vector3{sx / 10.0f, 2.0f, sy / 10.0f};
    return true;
}
// With radius 60 the press at (600, 300) lies at (60, 30), about 67 from the centre and so
// outside; (460, 205) lies at (46, 20.5), about 50 away and inside.
bool Area(float* x, float* z, float* radius) {
    *x = *z = 0.0f;
    *radius = 60.0f;
    return true;
}
// Answers only for offsets that PutBuilding has registered. SetUp empties the map, so a test
// without a building finds none.
bool Building(uint32_t offset, BattleUiBuilding* out) {
    const auto it = sBuildings.find(offset);
    if (it == sBuildings.end()) return false;
    *out = it->second;
    return true;
}
const BattleUiToolWorld kToolWorld = {Ground, Area, Building};

// Links the three parts of the building: the slot in the bridge names this object, sBuildings
// describes it under the same number, and an order against it shows up as "target 900".
constexpr uint32_t kBuildingObject = 900;

class Tools : public ::testing::Test {
protected:
    // The labels are made after the actors because their count follows from them. With the
    // identity frame the camera looks along +z, the base for the headings; a test that wants
    // another direction writes the frame's third row itself. The two resets of the interface come
    // last, when the world and the input are in place.
    void SetUp() override {
        noAiWorld_Reset();  // the interface alone, no world an earlier test freed
        SetDisplayMode();
        draw2d_InitFont();
        ai3D_ClearBridge();
        sToolsActors = {
            {UI_SOLDIER, 100, UI_SIDE_OWN, &sToolsFirst, 0, 5, 0, 3},
            {UI_SOLDIER, 101, UI_SIDE_OWN, &sToolsFirst, 0, 5, 1, 3},
            {UI_SOLDIER, 102, UI_SIDE_OWN, &sToolsFirst, 0, 5, 2, 3},
            {UI_SOLDIER, 400, UI_SIDE_ENEMY, nullptr, -1, 9, 0, 1},
            {UI_SOLDIER, 500, UI_SIDE_OTHER, nullptr, -1, 10, 0, 1},
        };
        sToolsLabels.clear();
        for (int n = 0; n < int(sToolsActors.size()); ++n) sToolsLabels.push_back({300 + 40 * n, 200, 20});
        sBuildings.clear();
        battleUi_SetWorld(&kToolsWorld);
        battleUi_SetToolWorld(&kToolWorld);
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        gBattleUi = {};
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        gBattleUi.panelBottom = 131;
        gCamera = CameraState{};
        gCamera.display.frame = gMath3dIdentity;
        cmd_ResetRing();
        cmd_SetNetworked(false);
        bsnd_ResetRecord();
        battleUi_ResetSelection();
        battleUi_ResetTools();
        r3d_ClearOverlay();
    }
    void TearDown() override {
        battleUi_SetWorld(nullptr);
        battleUi_SetToolWorld(nullptr);
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        cmd_ResetRing();
        ai3D_ClearBridge();
        // The lock is a global that a test ending with a tool key held may leave on, so it is
        // taken off for whatever runs next.
        gCamera.camLock = 0;
        r3d_ClearOverlay();
    }

    // A building of group 1, index 2 labelled at (x, y) with size 10 (its
    // box 20 round (x, y - 10)), as the AI would describe it.
    static void PutBuilding(int x, int y, BattleUiBuilding info) {
        // The count has to be 3 for index 2 to be within the group. Calling this again replaces
        // the description of the same building, which the tables of cases use.
        BuildingGroup* g = ai3D_Group(1);
        g->count = 3;
        g->instances[2].labelX = x;
        g->instances[2].labelY = y;
        g->instances[2].labelSize = 10;
        g->slots[2].aiObject = kBuildingObject;
        sBuildings[kBuildingObject] = info;
    }
    static void Select(int n) { battleUi_SetCharacterSelected(n, true, false); }
    // Sets the interface pointer and the mouse together, keeping the distance of 2 and 1 between
    // them. Code that reads either one then sees the same place.
    static void Pointer(int x, int y) {
        gBattleUi.pointerX = int16_t(x);
        gBattleUi.pointerY = int16_t(y);
        mouseState.x = x - 2;
        mouseState.y = y - 1;
    }
    // The pair describes one frame: held and changed is the press, held alone is the button
    // staying down, changed alone is the release, and neither is a button at rest.
    static void Button(bool held, bool changed) {
        mouseState.leftHeld = held;
        mouseState.leftChanged = changed;
    }
    // A press, a frame held at (x1, y1) and a release there, each a handler run.
    static void Drag(int x0, int y0, int x1, int y1) {
        // Three handler runs, because press, hold and release are told apart by the changed flag.
        // The pointer is already at the end point in the held frame, so the release adds no
        // movement of its own.
        Pointer(x0, y0);
        Button(true, true);
        battleUi_ToolHandler();
        Pointer(x1, y1);
        Button(true, false);
        battleUi_ToolHandler();
        Button(false, true);
        battleUi_ToolHandler();
    }

    // The pending commands, one string each: "target OFFSET", "order N X Z
    // HEADING", "op N" for any other; the ring is emptied.
    static std::vector<std::string> Commands() {
        std::vector<std::string> out;
        const uint8_t* r = gCommandRing.data;
        // Reads four bytes with the low one first and wraps each position, as a command may lie
        // across the end of the 64-byte ring.
        auto u32 = [&](int at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | r[(at + i) & 63];
            return v;
        };
        for (int p = gCommandRing.readIndex; p != gCommandRing.writeIndex; p = (p + cmd_CommandLength(r, p)) & 63) {
            char line[96];
            if (r[p] == CMD_TOGGLE_TARGET) {
                snprintf(line, sizeof line, "target %u", u32(p + 1));
            } else if (r[p] == CMD_ORDER) {
                // An order holds its number in the second byte, then x and z as the bits of two
                // floats, then the heading in two bytes. The bits are copied into floats with
                // memcpy, since converting the integers would give other numbers.
                const uint32_t xb = u32(p + 2), zb = u32(p + 6);
                float x, z;
                memcpy(&x, &xb, 4);
                memcpy(&z, &zb, 4);
                const int heading = r[(p + 10) & 63] | r[(p + 11) & 63] << 8;
                snprintf(line, sizeof line, "order %d %g %g %d", r[(p + 1) & 63], double(x), double(z), heading);
            } else {
                snprintf(line, sizeof line, "op %d", r[p]);
            }
            out.push_back(line);
        }
        // Read index and merge floor both move up to the write index, so the next call gives only
        // commands queued after this one.
        gCommandRing.readIndex = gCommandRing.writeIndex;
        gCommandRing.mergeFloor = gCommandRing.writeIndex;
        return out;
    }
    using Strings = std::vector<std::string>;

    // Lines and filled rectangles are overlay items too, but with kinds below 0. Leaving them out
    // gives the sprite numbers in the order they were queued.
    static std::vector<int> Sprites() {
        std::vector<int> out;
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].kind >= 0) out.push_back(gOverlay.items[i].kind);
        return out;
    }
};

// A heading is in 4096ths of a turn, and 32767 says that none was given. With the camera on +z,
// right is 1023, up 2047 and left 3071. Turning the camera to +x takes a quarter turn off: up
// becomes 1023. The position is always that of the press, never that of the release.
TEST_F(Tools, TheMoveToolOrdersToThePressPointWithTheDraggedHeading) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        float cameraX, cameraZ;  // the camera's forward axis
        Strings orders;
    } cases[] = {
        {"a click without moving: no heading", 200, 300, 200, 300, 0, 1, {"order 1 20 30 32767"}},
        {"ten pixels is no drag yet", 200, 300, 200, 290, 0, 1, {"order 1 20 30 32767"}},
        {"straight up with the camera on +z", 200, 300, 200, 200, 0, 1, {"order 1 20 30 2047"}},
        {"to the right", 200, 300, 300, 300, 0, 1, {"order 1 20 30 1023"}},
        {"to the left is not the right", 200, 300, 100, 300, 0, 1, {"order 1 20 30 3071"}},
        {"straight up with the camera on +x", 200, 300, 200, 200, 1, 0, {"order 1 20 30 1023"}},
        {"beyond the battle area: a retreat", 600, 300, 600, 300, 0, 1, {"order 13 60 30 32767"}},
    };
    // The tool is set again for each case, and the camera's forward axis goes into the frame's
    // third row, from which the heading on screen is turned into one on the ground.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBattleUi.tool = TOOL_MOVE;
        gBattleUi.pointerShape = SHAPE_MOVE;
        gCamera.display.frame.m[2][0] = c.cameraX;
        gCamera.display.frame.m[2][2] = c.cameraZ;
        Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Commands(), c.orders);
        // After the release neither the marker nor the drag may remain, or the next press would
        // begin in the middle of an old one.
        EXPECT_FALSE(gOrder_marker_request);
        EXPECT_EQ(gUiTools.dragging, 0);
    }
}

// Calls the move tool directly, frame by frame, to look at the state while the button is still
// down, which Drag would have gone past.
TEST_F(Tools, AMoveDragRaisesTheMarkerOverThePressPointFacingThePointer) {
    gBattleUi.tool = TOOL_MOVE;
    Pointer(200, 300);
    Button(true, true);
    battleUi_MoveTool();
    r3d_ClearOverlay();
    Pointer(200, 200);
    Button(true, false);
    battleUi_MoveTool();
    EXPECT_TRUE(gOrder_marker_request);
    EXPECT_FLOAT_EQ(gOrder_marker_frame.m[3][0], 20.0f);
    // The ground's height of 2 plus half a unit, which lifts the marker off the surface.
    EXPECT_FLOAT_EQ(gOrder_marker_frame.m[3][1], 2.5f);
    EXPECT_FLOAT_EQ(gOrder_marker_frame.m[3][2], 30.0f);
    // Toward the pointer's ground, (20, 2, 20): along -z.
    EXPECT_NEAR(gOrder_marker_frame.m[2][2], -1.0f, 0.01f);
    // The frame's press and pointer ticks, dark and lighter grey.
    int ticks = 0;
    // The dark tick counts 1 and the lighter one 10, so a sum of 11 stands for one of each.
    for (int i = 0; i < gOverlay.itemCount; ++i)
        if (gOverlay.items[i].kind == OVERLAY_LINE)
            ticks += gOverlay.items[i].flags == 0x404040 ? 1 : gOverlay.items[i].flags == 0x606060 ? 10 : 0;
    EXPECT_EQ(ticks, 11);
    // Onto the panel column: the order goes at once.
    Pointer(50, 60);
    // The button has not been released, yet reaching the panel column ends the drag. The order
    // keeps the press point and the heading of the last frame on the map, 2047 for straight up.
    battleUi_MoveTool();
    EXPECT_EQ(Commands(), Strings{"order 1 20 30 2047"});
    EXPECT_FALSE(gOrder_marker_request);
}

TEST_F(Tools, TheCharacterPickTakesTheNearestLabelAndShapesBySide) {
    // Two labels overlapping the pointer: the nearer in x wins.
    sToolsLabels[1] = {308, 200, 20};
    // Number 1 has been moved to x 308, so at 306 both it and number 0 at 300 cover the pointer.
    // It is 2 away against 6 and wins, even though number 0 comes first in the table.
    struct Case {
        const char* what;
        int x;
        int picked, shape;
    } cases[] = {
        {"own soldier", 300, 0, SHAPE_OWN},
        {"nearer of two overlapping", 306, 1, SHAPE_OWN},
        {"enemy", 420, 3, SHAPE_ATTACK_CHARACTER},
        {"side 2: shown, not picked", 460, -1, SHAPE_OTHER_SIDE},
        {"nothing there", 250, -1, SHAPE_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r3d_ClearOverlay();
        Pointer(c.x, 205);
        battleUi_PickCharacter();
        // The side 2 soldier changes the shape and gets brackets but leaves the pick at -1, so a
        // click has nothing to act on.
        EXPECT_EQ(gUiTools.pickedCharacter, c.picked);
        EXPECT_EQ(gBattleUi.pointerShape, c.shape);
        EXPECT_EQ(Sprites().size(), c.shape == SHAPE_DEFAULT ? 0u : 4u);
    }
    // The brackets of the enemy: at least 12 round its label.
    r3d_ClearOverlay();
    Pointer(420, 200);
    battleUi_PickCharacter();
    ASSERT_EQ(Sprites(), (std::vector<int>{409, 410, 411, 412}));
    EXPECT_EQ(gOverlay.items[0].depth, 0.9f);
    // Half of the label's 20 would be 10, but the brackets keep at least 12: 420 - 12 = 408. The
    // right and lower ones start at the label's own centre, x 420 and y 200.
    EXPECT_EQ(gOverlay.items[0].x, 408);
    EXPECT_EQ(gOverlay.items[1].x, 420);
    EXPECT_EQ(gOverlay.items[3].y, 200);
}

// A building's fields are side, flags, whether it can be entered and whether it is occupied. The
// cases show that Select accepts more than the tools: a stronghold needs selected vehicles for
// Attack and none for Select, and an enemy building that can be entered needs them for Move but
// not for Select. In a pastoral battle an attackable building is no target at all.
TEST_F(Tools, ABuildingsShapeDependsOnTheToolItsSideAndItsFlags) {
    struct Case {
        const char* what;
        int16_t tool;
        BattleUiBuilding building;
        uint8_t pastoral;
        int vehicles;
        int shape;  // -1: dropped
    } cases[] = {
        {"enemy raidable, Select", TOOL_SELECT, {UI_SIDE_ENEMY, 0x02, false, false}, 0, 0, 18},
        {"enemy raidable, Raid", TOOL_RAID, {UI_SIDE_ENEMY, 0x02, false, false}, 0, 0, 18},
        {"enemy attackable, Select", TOOL_SELECT, {UI_SIDE_ENEMY, 0x04, false, false}, 0, 0, 14},
        {"enemy attackable, Select, pastoral", TOOL_SELECT, {UI_SIDE_ENEMY, 0x04, false, false}, 1, 0, -1},
        {"enemy attackable, Attack", TOOL_ATTACK, {UI_SIDE_ENEMY, 0x04, false, false}, 0, 0, 14},
        {"enemy attackable, Guard", TOOL_GUARD, {UI_SIDE_ENEMY, 0x04, false, false}, 0, 0, -1},
        {"enemy stronghold, Attack without vehicles", TOOL_ATTACK, {UI_SIDE_ENEMY, 0x11, false, false}, 0, 0, -1},
        {"enemy stronghold, Attack with vehicles", TOOL_ATTACK, {UI_SIDE_ENEMY, 0x11, false, false}, 0, 1, 14},
        {"enemy stronghold, Select", TOOL_SELECT, {UI_SIDE_ENEMY, 0x11, false, false}, 0, 0, 14},
        {"enemy enterable, Select without vehicles", TOOL_SELECT, {UI_SIDE_ENEMY, 0x11, true, false}, 0, 0, 0},
        {"enemy enterable, Move with vehicles", TOOL_MOVE, {UI_SIDE_ENEMY, 0x10, true, false}, 0, 1, 0},
        {"enemy enterable, Move without vehicles", TOOL_MOVE, {UI_SIDE_ENEMY, 0x10, true, false}, 0, 0, -1},
        {"own house, Guard", TOOL_GUARD, {UI_SIDE_OWN, 0x02, false, false}, 0, 0, 2},
        {"ally's house, Select", TOOL_SELECT, {UI_SIDE_OTHER, 0x04, false, false}, 0, 0, 2},
        {"own house, Raid", TOOL_RAID, {UI_SIDE_OWN, 0x02, false, false}, 0, 0, -1},
        {"own enterable, Move", TOOL_MOVE, {UI_SIDE_OWN, 0x10, true, false}, 0, 0, 0},
        {"own stronghold without entry, Select", TOOL_SELECT, {UI_SIDE_OWN, 0x12, false, false}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutBuilding(150, 320, c.building);
        gBattleUi.tool = c.tool;
        gBattleUi.pastoral = c.pastoral;
        // The count is written directly, because this world has no vehicle that could be selected.
        gUiSelection.vehicles = int16_t(c.vehicles);
        // 77 is no shape of the interface; if it is still there afterwards, the building was
        // dropped without touching the pointer.
        gBattleUi.pointerShape = 77;
        gUiTools.pickedBuilding = -1;
        Pointer(155, 300);
        battleUi_PickBuilding();
        // The pick packs the group into the high byte and the index into the low one: group 1 and
        // index 2 give 258.
        EXPECT_EQ(gUiTools.pickedBuilding, c.shape < 0 ? -1 : 1 << 8 | 2);
        EXPECT_EQ(gBattleUi.pointerShape, c.shape < 0 ? 77 : c.shape);
    }
}

// An order against a thing is two commands: first the target, then the order with -1 for both
// coordinates. An order to the ground is one command with the position. The number tells what was
// ordered: 1 move, 2 attack, 10 raid, 13 retreat.
TEST_F(Tools, TheSelectToolOrdersAgainstWhatIsUnderThePointerOrToTheGround) {
    PutBuilding(150, 320, {UI_SIDE_ENEMY, 0x02, false, false});
    struct Case {
        const char* what;
        int x, y;
        bool selected;
        Strings commands;
    } cases[] = {
        {"the enemy: attack it", 420, 200, true, {"target 400", "order 2 -1 -1 32767"}},
        {"a raidable building: raid it", 150, 310, true, {"target 900", "order 10 -1 -1 32767"}},
        {"the ground", 200, 300, true, {"order 1 20 30 32767"}},
        {"the ground beyond the area", 700, 300, true, {"order 13 70 30 32767"}},
        {"the ground with nobody selected", 200, 300, false, {}},
        {"the sky", 200, 35, true, {}},
        {"the panel column", 60, 100, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battleUi_ResetSelection();
        if (c.selected) Select(0);
        // Drains whatever selecting the soldier may have queued, so that only the click's commands
        // are compared.
        Commands();
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        Pointer(c.x, c.y);
        Button(true, true);
        // Both halves of the click are run, since the press decides where it began and a ground
        // order must not come from a press elsewhere.
        battleUi_ToolHandler();
        Button(false, true);
        battleUi_ToolHandler();
        EXPECT_EQ(Commands(), c.commands);
    }
    // A press on a menu button that comes up over the ground gives nothing.
    Select(0);
    Commands();
    // The press lies on the panel column and only the release on the ground, so the place of the
    // press has to be remembered between the two handler runs.
    Pointer(60, 100);
    Button(true, true);
    battleUi_ToolHandler();
    Pointer(200, 300);
    Button(false, true);
    battleUi_ToolHandler();
    EXPECT_TRUE(Commands().empty());
    // A click on an own soldier selects him; it is no ground order.
    battleUi_ResetSelection();
    // Soldier 1's label is at x 340. His selection may itself queue commands, so the check below
    // looks only for strings beginning with "order".
    Pointer(340, 200);
    Button(true, true);
    battleUi_ToolHandler();
    Button(false, true);
    battleUi_ToolHandler();
    EXPECT_EQ(gUiSelection.selected, 1);
    for (const std::string& s : Commands()) EXPECT_EQ(s.rfind("order", 0), std::string::npos) << s;
}

// These tools act on the press alone, without a release. Nobody is selected in this test and the
// orders still go out, so the tools themselves ask nothing about the selection. Over the ground
// they send nothing and show their own shape: 1 for Attack, 3 for Raid, 2 for Guard.
TEST_F(Tools, TheAttackRaidAndGuardToolsActOnlyOnWhatTheyFit) {
    struct Case {
        const char* what;
        int16_t tool;
        uint8_t pastoral;
        BattleUiBuilding building;
        int x, y;
        int shape;
        Strings commands;
    } cases[] = {
        {"Attack on the enemy", TOOL_ATTACK, 0, {UI_SIDE_ENEMY, 0, false, false}, 420, 200, 13,
         {"target 400", "order 2 -1 -1 32767"}},
        {"Attack on the ground", TOOL_ATTACK, 0, {UI_SIDE_ENEMY, 0, false, false}, 200, 300, 1, {}},
        {"Attack on the ground, pastoral", TOOL_ATTACK, 1, {UI_SIDE_ENEMY, 0, false, false}, 200, 300, 4, {}},
        {"Attack on an attackable building", TOOL_ATTACK, 0, {UI_SIDE_ENEMY, 0x04, false, false}, 150, 310, 14,
         {"target 900", "order 2 -1 -1 32767"}},
        {"Raid on a raidable building", TOOL_RAID, 0, {UI_SIDE_ENEMY, 0x02, false, false}, 150, 310, 18,
         {"target 900", "order 10 -1 -1 32767"}},
        {"Raid on the ground", TOOL_RAID, 0, {UI_SIDE_ENEMY, 0x02, false, false}, 200, 300, 3, {}},
        {"Guard on an own house", TOOL_GUARD, 0, {UI_SIDE_OWN, 0x02, false, false}, 150, 310, 2,
         {"target 900", "order 11 -1 -1 32767"}},
        {"Guard on the ground", TOOL_GUARD, 0, {UI_SIDE_OWN, 0x02, false, false}, 200, 300, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutBuilding(150, 320, c.building);
        // Tool and shape are set anew for each case. In a pastoral battle Attack does not change
        // the shape over the ground, so it stays at the default 4.
        gBattleUi.tool = c.tool;
        gBattleUi.pastoral = c.pastoral;
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        Pointer(c.x, c.y);
        Button(true, true);
        battleUi_ToolHandler();
        EXPECT_EQ(gBattleUi.pointerShape, c.shape);
        EXPECT_EQ(Commands(), c.commands);
    }
}

// A key lends its tool only while it is down. The first run keeps the old shape, here 22, and
// switches; later runs with the key still down change nothing; the release brings back Select and
// the 22. The camera lock follows the same span, so that the letter does not also move the camera.
TEST_F(Tools, AHeldToolKeySwitchesTheToolWhileHeldAndLocksTheCameraKeys) {
    struct Case {
        const char* what;
        int key;
        uint8_t pastoral;
        int16_t tool, shape;
    } cases[] = {
        {"M", KEY_M, 0, TOOL_MOVE, SHAPE_MOVE},
        {"A keeps the shape", KEY_A, 0, TOOL_ATTACK, 22},
        {"A in a pastoral battle does nothing", KEY_A, 1, TOOL_SELECT, 22},
        {"R", KEY_R, 0, TOOL_RAID, 22},
        {"G", KEY_G, 0, TOOL_GUARD, SHAPE_GUARD},
    };
    // The keys need somebody selected; the last part of the test empties the selection and shows M
    // without effect.
    Select(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = 22;
        gBattleUi.pastoral = c.pastoral;
        keyState[c.key] = 0x80;
        battleUi_ToolKeys();
        EXPECT_EQ(gBattleUi.tool, c.tool);
        EXPECT_EQ(gBattleUi.pointerShape, c.shape);
        EXPECT_EQ(gCamera.camLock, c.tool != TOOL_SELECT ? 1 : 0);
        // Still held: the handler's own shapes stand.
        gBattleUi.pointerShape = 13;
        battleUi_ToolKeys();
        EXPECT_EQ(gBattleUi.tool, c.tool);
        keyState[c.key] = 0;
        battleUi_ToolKeys();
        EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
        EXPECT_EQ(gBattleUi.pointerShape, c.tool != TOOL_SELECT ? 22 : 13);
        EXPECT_EQ(gCamera.camLock, 0);
    }
    // Nobody selected: M does nothing.
    battleUi_ResetSelection();
    keyState[KEY_M] = 0x80;
    battleUi_ToolKeys();
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
}

TEST_F(Tools, ROverAnOccupiedBuildingIsNoRaidTool) {
    Select(0);
    PutBuilding(150, 320, {UI_SIDE_OWN, 0x02, false, true});
    Pointer(150, 310);
    // No label is under the pointer, so the character pick goes on to the buildings, which is how
    // pickedBuilding comes to be set.
    battleUi_PickCharacter();
    ASSERT_EQ(gUiTools.pickedBuilding, 1 << 8 | 2);
    keyState[KEY_R] = 0x80;
    battleUi_ToolKeys();
    // The key is noted as held although the tool does not change. The second run then shows that a
    // key already noted does not turn into the Raid tool later.
    EXPECT_EQ(gBattleUi.heldKey, KEY_R);
    battleUi_ToolKeys();
    EXPECT_EQ(gBattleUi.tool, TOOL_SELECT);
    EXPECT_EQ(gCamera.camLock, 0);
}

// Menu 2 is the formation menu, menu 4 another order menu and menu 1 the tool menu. Items without
// an order still play the click, so the sound says nothing about whether a command was sent.
TEST_F(Tools, MenuCommandsPlayTheClickAndGiveTheirOrders) {
    struct Case {
        int menu, item;
        Strings commands;
    } cases[] = {
        {2, 0, {"order 3 -1 -1 32767"}}, {2, 1, {"order 4 -1 -1 32767"}}, {2, 2, {"order 5 -1 -1 32767"}},
        {2, 3, {"order 6 -1 -1 32767"}}, {2, 4, {}},                      {2, 5, {}},
        {2, 6, {"order 7 -1 -1 32767"}}, {2, 7, {}},                      {4, 0, {"order 8 -1 -1 32767"}},
        {4, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " item " << c.item);
        // The sound record is cleared for each item, which makes the count of 1 below belong to
        // this call.
        bsnd_ResetRecord();
        battleUi_MenuCommand(c.menu, c.item);
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(gBsndRecord.slotPlays[1], 1);
    }
    struct Tool {
        int item;
        uint8_t pastoral;
        int16_t tool, shape;
    } tools[] = {
        {0, 0, TOOL_MOVE, 0}, {1, 0, TOOL_ATTACK, 1}, {1, 1, TOOL_SELECT, 4}, {2, 0, TOOL_GUARD, 2}, {3, 0, TOOL_RAID, 3},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(testing::Message() << "tool item " << t.item << " pastoral " << int(t.pastoral));
        gBattleUi.tool = TOOL_SELECT;
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        gBattleUi.pastoral = t.pastoral;
        // Attack in a pastoral battle leaves both the tool and the default shape 4 as they were.
        battleUi_MenuCommand(1, t.item);
        EXPECT_EQ(gBattleUi.tool, t.tool);
        EXPECT_EQ(gBattleUi.pointerShape, t.shape);
    }
}

TEST_F(Tools, AMenuBarLiesAtThePanelBottomAndItsButtonsActOnAPress) {
    // The formation menu: two rows, the pointer on the second row's third
    // button (item 6, Scatter).
    Pointer(30 * 2 + 10, 131 + 30 + 10);
    // The buttons lie four to a row, so the third one in the second row is 4 + 2 = 6. The press
    // acts during the drawing call itself; there is no separate handler for it.
    Button(true, true);
    battleUi_DrawOrderMenu(2);
    // Each row adds 33, and the next bar is drawn from the new panelBottom. That is why the test
    // puts it back to 131 before every further drawing.
    EXPECT_EQ(gBattleUi.panelBottom, 131 + 66);
    EXPECT_EQ(Commands(), Strings{"order 7 -1 -1 32767"});
    const std::vector<int> sprites = Sprites();
    // The bar, eight buttons and one more sprite for the button under the pointer. That last one
    // is 29 on a press and 28 when the pointer only rests there.
    ASSERT_EQ(sprites.size(), 10u);
    EXPECT_EQ(sprites.front(), 1);
    EXPECT_EQ(sprites.back(), 29);
    EXPECT_EQ(gOverlay.items[0].y, 131);
    // Held after the press: nothing shows under the pointer, nothing acts.
    r3d_ClearOverlay();
    gBattleUi.panelBottom = 131;
    Button(true, false);
    battleUi_DrawOrderMenu(2);
    EXPECT_EQ(Sprites().size(), 9u);
    EXPECT_TRUE(Commands().empty());
    // The tool menu, one row, over its second button: hover only.
    r3d_ClearOverlay();
    gBattleUi.panelBottom = 131;
    Pointer(40, 140);
    Button(false, false);
    battleUi_DrawOrderMenu(1);
    EXPECT_EQ(gBattleUi.panelBottom, 131 + 33);
    // The one-row menu queues its first sprite a row higher, at 98, where the two-row menu puts it
    // at 131.
    EXPECT_EQ(gOverlay.items[0].y, 131 - 33);
    EXPECT_EQ(Sprites().back(), 28);
    EXPECT_EQ(gUiTools.tipHovered, 2);
    // A popup open: the buttons only show.
    r3d_ClearOverlay();
    gBattleUi.panelBottom = 131;
    // With the panel tool on, the fifth sprite is the last: there is no hover sprite, and the
    // press leaves the tool alone.
    gBattleUi.tool = TOOL_PANEL;
    Button(true, true);
    battleUi_DrawOrderMenu(1);
    EXPECT_EQ(Sprites().size(), 5u);
    EXPECT_EQ(gBattleUi.tool, TOOL_PANEL);
}

TEST_F(Tools, ACaptionShowsAfterFifteenFramesOfRestOnButtons) {
    auto Caption = [] {
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].kind == OVERLAY_RECT && gOverlay.items[i].flags == 0x555555) return true;
        return false;
    };
    // Fifteen frames off the buttons fill the delay.
    for (int f = 0; f < 20; ++f) battleUi_TooltipTick();
    Pointer(40, 140);
    int first = -1;
    // Each frame draws the menu first, which notes the button under the pointer, and then ticks.
    // Without the drawing a tick counts as a frame off the buttons, as in the loop before this
    // one.
    for (int f = 1; f <= 20; ++f) {
        r3d_ClearOverlay();
        gBattleUi.panelBottom = 131;
        battleUi_ToolMenu();
        battleUi_TooltipTick();
        if (Caption() && first < 0) first = f;
        // Once the caption has appeared it has to stay for every remaining frame of the rest, not
        // only flash in the fifteenth.
        if (first > 0) {
            EXPECT_TRUE(Caption()) << "frame " << f;
        }
    }
    EXPECT_EQ(first, 15);
    // A frame off the buttons takes it away, and a short rest is not enough.
    battleUi_TooltipTick();
    // Three more frames off the buttons are fewer than the fifteen needed, so the menu drawn next
    // shows no caption yet.
    for (int f = 0; f < 3; ++f) battleUi_TooltipTick();
    r3d_ClearOverlay();
    gBattleUi.panelBottom = 131;
    battleUi_ToolMenu();
    EXPECT_FALSE(Caption());
    EXPECT_STREQ(battleUi_TooltipCaption(2), "Attack");
    EXPECT_STREQ(battleUi_TooltipCaption(25), "Long-spear");
    // Caption 25 is the last; the number after it gives a null pointer and not an empty string,
    // which a caller must check before drawing.
    EXPECT_EQ(battleUi_TooltipCaption(26), nullptr);
}

// A shape's sprite is 386 plus the shape, so 13 is 399. Over the panel, at (100, 100), the arrow
// 390 is shown whatever the shape; at (200, 100) the pointer is level with the panel but beside
// it, and 399 stays.
TEST_F(Tools, ThePointerShowsItsShapeAnchoredAndThePanelArrowOverThePanel) {
    struct Case {
        int x, y;
        int16_t shape;
        int sprite;
    } cases[] = {
        {300, 300, SHAPE_MOVE, 386},
        {300, 300, 13, 399},
        {300, 300, 6, 392},
        {300, 300, 8, 394},
        {100, 100, 13, 390},
        {200, 100, 13, 399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        r3d_ClearOverlay();
        Pointer(c.x, c.y);
        gBattleUi.pointerShape = c.shape;
        battleUi_DrawPointer();
        ASSERT_EQ(gOverlay.itemCount, 1);
        EXPECT_EQ(gOverlay.items[0].kind, c.sprite);
        EXPECT_EQ(gOverlay.items[0].depth, 0.2f);
    }
}

// An open popup takes the clicks and the hover on it: over a blank part of
// the panel with an enemy behind it the pointer stays the arrow and a press
// orders nothing, whatever the tool (a message leaves the Select tool on, and
// so does a selection emptied while GAME OPTIONS is open); with no panel the
// same press attacks him.
TEST_F(Tools, NothingOnAnOpenPopupReachesTheWorldBehindIt) {
    // The first case has no popup and proves that the press would attack the enemy. Without it the
    // others could pass merely because the pointer missed him.
    struct Case {
        const char* what;
        uint8_t popup;
        int16_t tool;
        int16_t height;
        int pointer;
        int32_t order;
    } cases[] = {
        {"no panel", POPUP_NONE, TOOL_SELECT, 0, 386 + SHAPE_ATTACK_CHARACTER, ORDER_ATTACK},
        {"GAME OPTIONS", POPUP_OPTIONS, TOOL_PANEL, 323, 390, 0},
        {"GAME OPTIONS with the Select tool back", POPUP_OPTIONS, TOOL_SELECT, 323, 390, 0},
        {"a message being typed", POPUP_MESSAGE, TOOL_SELECT, 150, 390, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battleUi_ResetSelection();
        Select(0);
        gBattleUi.popupMode = c.popup;
        if (c.popup == POPUP_MESSAGE) battleUi_BeginMessage();
        // Tool, shape and panel size are written after battleUi_BeginMessage, so the frame sees
        // the values of the case whatever that call has set.
        gBattleUi.tool = c.tool;
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        gBattleUi.popupWidth = 440;
        gBattleUi.popupHeight = c.height;
        // Cleared so that an order of 0 afterwards means that this frame gave none. The order is
        // read here and not from the ring, as the other tests do.
        gPendingOrder = {};
        // The enemy's label at (420, 200), inside the panel's frame and on
        // none of its rows; the frame puts the pointer 2 right and 1 down.
        mouseState.x = 418;
        mouseState.y = 199;
        Button(true, true);
        // Runs the whole frame and not only the tool handler, because it is the order of popup,
        // tools and pointer within it that keeps the click from the world.
        battleUi_Frame(nullptr);
        EXPECT_EQ(gPendingOrder.order, c.order);
        int pointers = 0, shown = -1;
        // Depth 0.2 and the sprites 386-408 single out the pointer; the brackets round a picked
        // character begin at 409. Counting them also shows that the frame draws one pointer and
        // not both the arrow and a tool's shape.
        for (int i = 0; i < gOverlay.itemCount; ++i)
            if (gOverlay.items[i].depth == 0.2f && gOverlay.items[i].kind >= 386 && gOverlay.items[i].kind < 409)
                ++pointers, shown = gOverlay.items[i].kind;
        EXPECT_EQ(pointers, 1);
        EXPECT_EQ(shown, c.pointer);
        // The popup is closed and the button let go before the next case, so that neither reaches
        // into it.
        battleUi_ClosePopup();
        Button(false, true);
    }
}

}  // namespace
