// battle_ui_tools.cpp -- the picks under the pointer, the tool handlers, the
// ground orders, the held tool keys and the pointer itself.
#include "battle/battle_ui_tools.h"

#include <cmath>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_popup.h"
#include "battle/battle_ui_select.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/frame3d.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/terrain_lod.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"

// Turns the pointer position, the current tool and the mouse button into picks, a pointer shape
// and orders. A tool handler first refreshes the pick in gUiTools and the shape in gBattleUi, then
// reads both to decide what a press means, so picking has to come before ordering. Orders leave
// through gPendingOrder and cmd_GiveOrder. Ground, battle area and building facts come through
// sWorld, which can be replaced. A held key can lend another tool until it is let go.
BattleUiTools gUiTools = {-1, -1, 0, 0, 0, 0, kNoHeading, 1, 0, 0, 0, TOOL_SELECT, SHAPE_DEFAULT};

namespace {

constexpr int kPanelColumnRight = 127;
constexpr int kPlayCircle = 4;  // the AI map's circle that bounds the battle
constexpr int kCharacterPickReach = 20000;
constexpr int kBuildingPickReach = 80000;
constexpr int kBracketSize = 12;
constexpr float kBracketLayer = 0.9f;
constexpr float kPointerLayer = 0.2f;
constexpr int kDragDeadLength = 10;
constexpr float kMarkerRaise = 0.5f;
constexpr int32_t kPressLineColour = 0x404040, kPointerLineColour = 0x606060;
constexpr uint32_t kEnemyEnterable = 0x10, kSiegeTarget = 0x01, kRaidable = 0x02, kAttackable = 0x04;

bool Held(int key) { return (keyState[key] & 0x80) != 0; }
// True on the frame the button goes down; later frames of the same hold have leftChanged clear, so
// one press gives one order.
bool Press() { return mouseState.leftHeld && mouseState.leftChanged; }
bool Release() { return !mouseState.leftHeld && mouseState.leftChanged; }
// Both limits count: left of the column's edge but at or below panelBottom the pointer is over the
// field again.
bool OverPanelColumn() {
    return gBattleUi.pointerX <= kPanelColumnRight && gBattleUi.pointerY < gBattleUi.panelBottom;
}

// ---- The battle's own world -----------------------------------------------------

bool Ground(float sx, float sy, Vector3* out) {
    // No terrain this frame (a headless frame): nothing under the pointer.
    if (!gBattleUi.terrainGrid) return false;
    terrain_PickScreenPoint(out, sx, sy, kLodLevels);
    // A picked point with a negative height counts as no ground.
    return out->y >= 0.0f;
}

// Answers false for a circle without a radius, which BeyondArea takes as a battle without a
// boundary.
bool Area(float* x, float* z, float* radius) {
    const AIMapCircle& c = gAiMapCircles[kPlayCircle];
    if (c.radius <= 0.0f) return false;
    *x = ai3D_AIToWorldX(c.x);
    *z = ai3D_AIToWorldZ(c.y);
    *radius = ai3D_AIToWorldHeight(c.radius);
    return true;
}

bool Building(uint32_t offset, BattleUiBuilding* out) {
    CAIArtefact* a = offset ? aiWorld_ArtefactAtOffset(offset) : nullptr;
    // The kind test has to pass before the cast below. A zero offset, a missing artefact or
    // another kind of artefact answers false and leaves *out as it was.
    if (!a || !a->IsKindOf(CAIBuilding::sClassEntry->id)) return false;
    const CAIBuilding* b = static_cast<const CAIBuilding*>(a);
    out->side = int32_t(a->Relation());
    out->flags = b->buildingFlags;
    out->vehicleEntry = b->vehicleEntry != 0;
    out->occupied = b->occupants != nullptr;
    return true;
}

const BattleUiToolWorld kBattleToolWorld = {Ground, Area, Building};
// Never null: battleUi_SetToolWorld puts the battle's own table back when it is given null, so
// callers use it without a test.
const BattleUiToolWorld* sWorld = &kBattleToolWorld;

// ---- Orders -----------------------------------------------------------------------

void Order(int32_t order, float x, float z, int16_t heading) {
    gPendingOrder.order = order;
    gPendingOrder.x = x;
    gPendingOrder.z = z;
    gPendingOrder.heading = heading;
    cmd_GiveOrder();
}

// The target is toggled before the order is given, and -1, -1 stands where a ground order has its
// point.
void OrderAgainst(uint32_t aiObject, int32_t order) {
    cmd_ToggleTarget(aiObject);
    Order(order, -1.0f, -1.0f, kNoHeading);
}

// Answers 0 when the number names no AI object.
uint32_t CharacterObject(int number) {
    BattleUiActor a;
    return battleUi_World().actor(number, &a) ? a.aiObject : 0;
}

// pickedBuilding holds the group in the high bits and the index within it in the low eight: 0x0203
// is group 2, slot 3. Call it with a pick present, since -1 would unpack to a meaningless group.
BuildingSlot* PickedSlot() {
    const int h = gUiTools.pickedBuilding;
    return &ai3D_Group(h >> 8)->slots[h & 0xFF];
}

// A shape can outlive its pick (a candidate of an unknown side leaves the
// last frame's shape): with nothing picked there is nothing to order against.
void OrderAgainstBuilding(int32_t order) {
    if (gUiTools.pickedBuilding >= 0) OrderAgainst(PickedSlot()->aiObject, order);
}

void OrderAgainstCharacter(int32_t order) {
    if (gUiTools.pickedCharacter >= 0) OrderAgainst(CharacterObject(gUiTools.pickedCharacter), order);
}

// ---- Picks ---------------------------------------------------------------------------

// The ground under the screen point lies beyond the battle area.
bool BeyondArea(int sx, int sy) {
    Vector3 ground;
    float cx, cz, radius;
    // With no ground under the point or no boundary the answer is false, so a missed terrain pick
    // does not become a retreat.
    if (gBattleUi.pastoral || !sWorld->ground(float(sx), float(sy), &ground) || !sWorld->area(&cx, &cz, &radius))
        return false;
    const float dx = ground.x - cx, dz = ground.z - cz;
    // Distance is taken on the ground plane; height plays no part.
    return std::sqrt(dx * dx + dz * dz) > radius;
}

// The coordinates are where the sprites are placed, so callers have already taken the bracket size
// off the right and bottom edges.
void Brackets(int x0, int x1, int top, int bottom) {
    r3d_SetOverlayLayer(kBracketLayer);
    r3d_QueueSprite(409, float(x0), float(top), SPRITE_ALPHA_TEST, 0);
    r3d_QueueSprite(410, float(x1), float(top), SPRITE_ALPHA_TEST, 0);
    r3d_QueueSprite(411, float(x0), float(bottom), SPRITE_ALPHA_TEST, 0);
    r3d_QueueSprite(412, float(x1), float(bottom), SPRITE_ALPHA_TEST, 0);
}

// The shape a building gives the current tool; -1 drops the pick.
int BuildingShape(const BattleUiBuilding& b) {
    const int tool = gBattleUi.tool;
    const bool vehicles = gUiSelection.vehicles > 0, pastoral = gBattleUi.pastoral != 0;
    // Whatever is neither own nor other side is handled as hostile here, including a relation code
    // of 0.
    if (b.side != UI_SIDE_OWN && b.side != UI_SIDE_OTHER) {
        if (b.flags & kEnemyEnterable) {
            if (tool == TOOL_MOVE) return b.vehicleEntry && vehicles ? SHAPE_MOVE : -1;
            if (tool == TOOL_ATTACK)
                return (b.flags & kSiegeTarget) && vehicles && !pastoral ? SHAPE_ATTACK_BUILDING : -1;
            if (tool == TOOL_SELECT) {
                if (b.vehicleEntry && !vehicles) return SHAPE_MOVE;
                return (b.flags & kSiegeTarget) && !pastoral ? SHAPE_ATTACK_BUILDING : -1;
            }
            return -1;
        }
        if (tool == TOOL_ATTACK) return (b.flags & kAttackable) && !pastoral ? SHAPE_ATTACK_BUILDING : -1;
        if (tool == TOOL_RAID || tool == TOOL_SELECT) {
            // Raiding wins over attacking under the Select tool. A building with flags 0x06 gives
            // the raid shape for Select and Raid, and the attack shape for Attack.
            if (b.flags & kRaidable) return SHAPE_RAID_BUILDING;
            if (tool == TOOL_SELECT && (b.flags & kAttackable) && !pastoral) return SHAPE_ATTACK_BUILDING;
        }
        return -1;
    }
    if (b.flags & kEnemyEnterable) {
        if (b.vehicleEntry && (tool == TOOL_MOVE || tool == TOOL_SELECT)) return SHAPE_MOVE;
        return -1;
    }
    // For an own or other-side building the same two bits that make a hostile one a target make it
    // something to guard.
    if ((b.flags & (kRaidable | kAttackable)) && (tool == TOOL_GUARD || tool == TOOL_SELECT)) return SHAPE_GUARD;
    return -1;
}

}  // namespace

void battleUi_SetToolWorld(const BattleUiToolWorld* world) { sWorld = world ? world : &kBattleToolWorld; }

const BattleUiToolWorld* battleUi_ToolWorld() { return sWorld; }

void battleUi_ResetTools() {
    gUiTools = BattleUiTools{-1, -1, 0, 0, 0, 0, kNoHeading, 1, 0, 0, 0, TOOL_SELECT, SHAPE_DEFAULT};
    gOrder_marker_request = false;
}

int battleUi_PickedCharacter() { return gUiTools.pickedCharacter; }

// Refreshes the whole pick for this frame: first the retreat test, then the character nearest the
// pointer, then, if there is none, the buildings. The results are the retreat flag, one picked
// number at most and the pointer shape, which the tool handlers read straight afterwards.
void battleUi_PickCharacter() {
    gUiTools.retreat = 0;
    gUiTools.pickedCharacter = -1;
    gUiTools.pickedBuilding = -1;
    const int px = gBattleUi.pointerX, py = gBattleUi.pointerY;
    if (BeyondArea(px, py)) {
        gUiTools.retreat = 1;
        gBattleUi.pointerShape = SHAPE_MOVE;
    }
    // A move shape left by the last frame, from a retreat or an enterable building, would trigger
    // the return below and stop picking from then on. It is dropped once the pointer is back
    // inside the area.
    if (!gUiTools.retreat && gBattleUi.pointerShape == SHAPE_MOVE && gBattleUi.tool != TOOL_MOVE)
        gBattleUi.pointerShape = SHAPE_DEFAULT;
    if (gBattleUi.pointerShape == SHAPE_MOVE) return;

    const BattleUiWorld& world = battleUi_World();
    // The starting distance is far larger than a screen, so the label's box is the real limit and
    // this value just lets the first hit win.
    int best = -1, bestDistance = kCharacterPickReach;
    int bx = 0, by = 0, bsize = 0;
    const int count = world.actorCount();
    for (int n = 0; n < count; ++n) {
        // battleUi_IsPickable's test, with the one reading of the label.
        int x, y, size;
        world.label(n, &x, &y, &size);
        if (size == 0 || (battleUi_Flags(n) & kUiDead)) continue;
        const int half = size / 2;
        if (px < x - half || px > x + half || py < y - half || py > y + half) continue;
        // Only the horizontal distance ranks the hits. With labels at x 100 and 110 and the
        // pointer at 104 the first wins, 4 against 6; on a tie the lower number stays.
        const int distance = std::abs(x - px);
        if (distance >= bestDistance) continue;
        best = n, bestDistance = distance, bx = x, by = y, bsize = size;
    }
    if (best < 0) {
        // The shape is reset before the building pick because battleUi_PickBuilding leaves it
        // alone when it finds nothing usable.
        gBattleUi.pointerShape = SHAPE_DEFAULT;
        battleUi_PickBuilding();
        return;
    }
    gUiTools.pickedCharacter = int16_t(best);
    BattleUiActor a;
    const int side = world.actor(best, &a) ? a.side : 0;
    if (side == UI_SIDE_OWN) gBattleUi.pointerShape = SHAPE_OWN;
    else if (side == UI_SIDE_ENEMY) gBattleUi.pointerShape = SHAPE_ATTACK_CHARACTER;
    else if (side == UI_SIDE_OTHER) {
        gBattleUi.pointerShape = SHAPE_OTHER_SIDE;
        // The other side's character shows its shape and brackets but is not kept as a pick, so a
        // press cannot select it or order against it.
        gUiTools.pickedCharacter = -1;
    }
    // Small labels still get a readable frame: size 10 gives a half of 5, raised to 12, which puts
    // the brackets at bx - 12 and bx.
    int h = bsize / 2;
    if (h < kBracketSize) h = kBracketSize;
    Brackets(bx - h, bx + h - kBracketSize, by - h, by + h - kBracketSize);
}

// Picks the building nearest the pointer and sets its shape. It writes nothing when there is no
// usable hit, so callers must set pickedBuilding to -1 beforehand or an old pick survives.
void battleUi_PickBuilding() {
    const int px = gBattleUi.pointerX, py = gBattleUi.pointerY;
    int best = -1, bestDistance = kBuildingPickReach;
    BattleUiBuilding bestInfo{};
    for (int g = 0; g < kAi3dBuildingGroups; ++g) {
        BuildingGroup* group = ai3D_Group(g);
        // The clamp keeps the loop inside the group's arrays when count is larger than their room.
        const int count = group->count < kAi3dGroupBuildings ? group->count : kAi3dGroupBuildings;
        for (int i = 0; i < count; ++i) {
            const Instance3D& in = group->instances[i];
            const int s = in.labelSize, h = 2 * s;
            if (h < 1 || group->slots[i].aiObject == 0) continue;
            // The hit box is centred one label size above the label point and reaches two sizes
            // each way. A size of 10 at labelY 100 gives a centre of 90 and accepts 70 to 110.
            const int cy = in.labelY - s;
            if (px < in.labelX - h || px > in.labelX + h || py < cy - h || py > cy + h) continue;
            const int distance = std::abs(in.labelX - px);
            if (distance >= bestDistance) continue;
            BattleUiBuilding info;
            // The lookup comes before the candidate is stored, so an object that is not a building
            // cannot displace a valid one further away.
            if (!sWorld->building(group->slots[i].aiObject, &info)) continue;
            best = g << 8 | i, bestDistance = distance, bestInfo = info;
        }
    }
    if (best < 0) return;
    const int shape = BuildingShape(bestInfo);
    // The nearest building is settled before the tool is considered. If it offers nothing to the
    // tool there is no pick, even when another building under the pointer would have.
    if (shape < 0) return;
    gUiTools.pickedBuilding = int16_t(best);
    gBattleUi.pointerShape = int16_t(shape);
    const Instance3D& in = ai3D_Group(best >> 8)->instances[best & 0xFF];
    const int s = in.labelSize;
    int h = 2 * s;
    if (h < kBracketSize) h = kBracketSize;
    Brackets(in.labelX - h, in.labelX + h - kBracketSize, in.labelY - s - h + 6, in.labelY - s + h - 6);
}

// Sends the selection to the picked building or, failing that, to the ground under pressX, pressY.
// The caller sets the press point, heading and retreat flag first; the heading does not go with a
// building order.
void battleUi_GiveGroundOrder() {
    if (gUiTools.pickedBuilding >= 0) {
        OrderAgainstBuilding(ORDER_GO_TO_BUILDING);
        return;
    }
    Vector3 ground;
    // No ground under the press point means no order at all.
    if (!sWorld->ground(float(gUiTools.pressX), float(gUiTools.pressY), &ground)) return;
    Order(gUiTools.retreat ? ORDER_RETREAT : ORDER_MOVE, ground.x, ground.z, gUiTools.heading);
}

// ---- Tool handlers ----------------------------------------------------------------

void battleUi_SelectTool() {
    battleUi_PickCharacter();
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    const bool overPanel = OverPanelColumn();
    if (Press()) {
        // A press on the panel column (a menu button) is never a ground order,
        // wherever the button comes up.
        gUiTools.pressUsed = overPanel ? 1 : 0;
        battleUi_SelectPress(x, y, overPanel);
        if (overPanel) return;
        const int picked = gUiTools.pickedCharacter;
        if (picked >= 0) {
            // A click on a character selects or targets it; it is no ground order.
            gUiTools.pressUsed = 1;
            // An enemy is attacked when something is selected; with nothing selected the same
            // click goes to the selection code.
            if (gBattleUi.pointerShape == SHAPE_ATTACK_CHARACTER && gUiSelection.selected > 0)
                OrderAgainstCharacter(ORDER_ATTACK);
            else battleUi_SelectClick(picked);
        } else if (gUiTools.pickedBuilding >= 0) {
            gUiTools.pressUsed = 1;
            // pressUsed is already set, so with nothing selected the press does nothing to the
            // building and its release gives no ground order either.
            if (gUiSelection.selected > 0) {
                switch (gBattleUi.pointerShape) {
                case SHAPE_GUARD: OrderAgainstBuilding(ORDER_GUARD); break;
                case SHAPE_ATTACK_BUILDING: OrderAgainstBuilding(ORDER_ATTACK); break;
                case SHAPE_RAID_BUILDING: OrderAgainstBuilding(ORDER_RAID); break;
                default: break;
                }
            }
        }
    } else if (mouseState.leftHeld) {
        // Once the drag has become a box the press belongs to the selection, and letting go must
        // not also send the units there.
        if (battleUi_SelectHeld(x, y)) gUiTools.pressUsed = 1;
    } else if (Release()) {
        // Ground orders wait for the release, because until then the press may still turn into a
        // box drag. The order's point is where the button comes up, not where it went down.
        if (gUiSelection.selected > 0 && !gUiTools.pressUsed && !overPanel) {
            gUiTools.pressX = int16_t(x);
            gUiTools.pressY = int16_t(y);
            gUiTools.heading = kNoHeading;
            battleUi_GiveGroundOrder();
        }
        // Marks the press as spent, so a release that had no press under this tool gives no order.
        // The order above goes out before battleUi_SelectRelease finishes the selection.
        gUiTools.pressUsed = 1;
        battleUi_SelectRelease();
    }
}

// The press fixes the destination, dragging away from it sets the heading to face on arrival, and
// the release gives the order. The building pick is refreshed at the pointer each frame, so it
// follows the drag.
void battleUi_MoveTool() {
    gUiTools.pickedCharacter = -1;
    gUiTools.pickedBuilding = -1;
    battleUi_PickBuilding();
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    const bool overPanel = OverPanelColumn();
    if (Press() && !overPanel) {
        gUiTools.pressX = int16_t(x);
        gUiTools.pressY = int16_t(y);
        gUiTools.heading = kNoHeading;
        gUiTools.dragging = 1;
    }
    if (!gUiTools.dragging) return;
    if (mouseState.leftHeld && !overPanel) {
        // Screen y grows downwards, so dy is taken the other way round to make an upward drag
        // positive.
        const float dx = float(x - gUiTools.pressX), dy = float(gUiTools.pressY - y);
        const float length = std::sqrt(dx * dx + dy * dy);
        // Short drags count as plain clicks without a heading. The limit also keeps length away
        // from zero for the division below.
        if (length > float(kDragDeadLength)) {
            constexpr double kTurn = 4096.0 / (2.0 * 3.14159265358979323846);
            // Rounding can push the ratio slightly past 1, where acos has no answer, hence the
            // clamp. Angles count 4096 to a turn from straight up: a drag to the right gives 1024,
            // one to the left 4096 - 1024 = 3072.
            const double up = std::fmax(-1.0, std::fmin(1.0, double(dy / length)));
            // acos covers half a turn; a drag to the left is the other half
            // (mirrored about the half turn it would fold onto the right).
            int32_t a = num_TruncToInt(float(std::acos(up) * kTurn));
            if (dx < 0.0f) a = 4096 - a;
            Vector3 from, to;
            // The marker needs ground under both ends. The heading below does not: it comes from
            // the screen drag and the camera alone.
            if (sWorld->ground(float(gUiTools.pressX), float(gUiTools.pressY), &from) &&
                sWorld->ground(float(x), float(y), &to)) {
                gOrder_marker_frame = gMath3dIdentity;
                from.y += kMarkerRaise;
                math3d_FrameSetPosition(&gOrder_marker_frame, &from);
                math3d_FrameLookAt(&gOrder_marker_frame, &to, 0);
                gOrder_marker_request = true;
            }
            // The drag angle is relative to the screen, so the camera's own turn, measured the
            // same way from its forward row, is added to get a direction in the world.
            const float* forward = gCamera.display.frame.m[2];
            const double fz = std::fmax(-1.0, std::fmin(1.0, double(forward[2])));
            int32_t c = num_TruncToInt(float(std::acos(fz) * kTurn));
            if (forward[0] < 0.0f) c = 4096 - c;
            // The mask wraps the sum into one turn, including an angle of exactly 4096, and the
            // subtraction reverses the sense of rotation. With a = 1024 and c = 0 the sum is 3072
            // and the heading 1023.
            gUiTools.heading = int16_t(4095 - ((a + c + 2048) & 4095));
        } else {
            // Coming back close to the press point takes an earlier heading away again.
            gUiTools.heading = kNoHeading;
        }
        r3d_QueueLine(float(gUiTools.pressX - 2), float(gUiTools.pressY), float(gUiTools.pressX + 5),
                      float(gUiTools.pressY), kPressLineColour);
        r3d_QueueLine(float(x - 2), float(y), float(x + 5), float(y), kPointerLineColour);
        return;
    }
    // Released, or the pointer went onto the panel column: the order goes.
    // This tool picks no characters, so the retreat flag is its own press
    // point's, not whatever the last character pick left.
    gUiTools.retreat = BeyondArea(gUiTools.pressX, gUiTools.pressY) ? 1 : 0;
    // Passing true as overPanel keeps this call from starting a selection box.
    battleUi_SelectPress(x, y, true);
    // A building picked under the pointer at this moment takes the order instead of the press
    // point.
    battleUi_GiveGroundOrder();
    gOrder_marker_request = false;
    gUiTools.dragging = 0;
}

void battleUi_AttackTool() {
    battleUi_PickCharacter();
    const bool pastoral = gBattleUi.pastoral != 0;
    if (gBattleUi.pointerShape == SHAPE_ATTACK_CHARACTER && Press())
        OrderAgainstCharacter(ORDER_ATTACK);
    else if (gBattleUi.pointerShape == SHAPE_ATTACK_BUILDING && !pastoral && Press())
        OrderAgainstBuilding(ORDER_ATTACK);
    // The idle shape is put on after the press tests, so it is for display and cannot set off an
    // order in this frame.
    if (gBattleUi.pointerShape == SHAPE_DEFAULT && !pastoral) gBattleUi.pointerShape = SHAPE_ATTACK_TOOL;
}

void battleUi_RaidTool() {
    battleUi_PickCharacter();
    if (gBattleUi.pointerShape == SHAPE_RAID_BUILDING && Press()) OrderAgainstBuilding(ORDER_RAID);
    if (gBattleUi.pointerShape == SHAPE_DEFAULT) gBattleUi.pointerShape = SHAPE_RAID_TOOL;
}

void battleUi_GuardTool() {
    battleUi_PickCharacter();
    // The same shape is also this tool's idle pointer, so the shape alone does not prove a
    // building is there; OrderAgainstBuilding checks the pick before ordering.
    if (gBattleUi.pointerShape == SHAPE_GUARD && Press())
        OrderAgainstBuilding(ORDER_GUARD);
    if (gBattleUi.pointerShape == SHAPE_DEFAULT) gBattleUi.pointerShape = SHAPE_GUARD;
}

void battleUi_ToolHandler() {
    switch (gBattleUi.tool) {
    case TOOL_MOVE: battleUi_MoveTool(); break;
    case TOOL_ATTACK: battleUi_AttackTool(); break;
    case TOOL_GUARD: battleUi_GuardTool(); break;
    case TOOL_RAID: battleUi_RaidTool(); break;
    case TOOL_SELECT: battleUi_SelectTool(); break;
    default: break;
    }
}

// ---- Held tool keys ---------------------------------------------------------------

void battleUi_ToolKeys() {
    // Letting go of the key is handled ahead of the popup and selection tests below. A popup
    // opening or the selection emptying during the hold therefore cannot leave the borrowed tool
    // in place or the camera locked.
    if (gUiTools.heldToolKey != 0) {
        if (Held(gUiTools.heldToolKey)) return;
        gBattleUi.tool = gUiTools.savedTool;
        gBattleUi.pointerShape = gUiTools.savedShape;
        gCamera.camLock = 0;
        gUiTools.heldToolKey = 0;
        return;
    }
    if (gBattleUi.popupMode >= POPUP_MESSAGE) return;
    // R over an occupied building opens it once per press; the held-key
    // code keeps the same press from becoming the Raid tool.
    if (Held(KEY_R) && gBattleUi.heldKey != KEY_R && gUiTools.pickedBuilding >= 0) {
        BattleUiBuilding b;
        if (sWorld->building(PickedSlot()->aiObject, &b) && b.occupied) {
            gBattleUi.heldKey = KEY_R;
            battleUi_OpenInventory(gUiTools.pickedBuilding >> 8, gUiTools.pickedBuilding & 0xFF);
            return;
        }
    }
    // The borrowed tools all give orders, so without a selection the keys do nothing.
    if (gUiSelection.selected <= 0) return;
    struct HeldTool {
        int key;
        int16_t tool, shape;  // shape -1: kept
    };
    // The order of the rows decides when several keys are down: the first usable one is taken, M
    // before A.
    static const HeldTool kKeys[] = {
        {KEY_M, TOOL_MOVE, SHAPE_MOVE},
        {KEY_A, TOOL_ATTACK, -1},
        {KEY_R, TOOL_RAID, -1},
        {KEY_G, TOOL_GUARD, SHAPE_GUARD},
    };
    for (const HeldTool& k : kKeys) {
        // A key stored in heldKey has already been used, as R is after opening an inventory, and
        // is passed over here.
        if (!Held(k.key) || gBattleUi.heldKey == k.key) continue;
        if (k.tool == TOOL_ATTACK && gBattleUi.pastoral) continue;
        // Tool and shape are saved before either is changed; the release branch above restores
        // them and clears the camera lock set here.
        gUiTools.savedTool = gBattleUi.tool;
        gUiTools.savedShape = gBattleUi.pointerShape;
        gUiTools.heldToolKey = int16_t(k.key);
        gBattleUi.tool = k.tool;
        if (k.shape >= 0) gBattleUi.pointerShape = k.shape;
        gCamera.camLock = 1;
        return;
    }
}

// ---- The pointer ------------------------------------------------------------------

void battleUi_DrawPointer() {
    r3d_SetOverlayLayer(kPointerLayer);
    const float x = float(mouseState.x), y = float(mouseState.y);
    if (OverPanelColumn() || battleUi_PointerOverPopup()) {
        r3d_QueueSprite(390, x, y, SPRITE_ALPHA_TEST, 0);
        return;
    }
    const int shape = gBattleUi.pointerShape;
    // Two shapes use another anchor than the rest, 1 for shape 6 and 2 for shape 8.
    const int anchor = shape == 6 ? 1 : shape == 8 ? 2 : 0;
    // Shape values are offsets into a run of sprites starting at 386, so their numbering must keep
    // step with the sprite order. Shape 4 is sprite 390, the one used over the panels.
    r3d_QueueSprite(386 + shape, x, y, SPRITE_ALPHA_TEST, anchor);
}
