// ai3d_bridge.cpp -- where the AI's map meets the 3D world: the
// conversions between the two spaces, the map's placement, and the records
// and instances of the characters, vehicles and buildings that the battle
// set-up creates.
#include "engine3d/ai3d_bridge.h"

#include <cmath>
#include <cstring>

#include "engine3d/ai3d_fake.h"
#include "engine3d/objdb.h"
#include "kernel/trace.h"

namespace {

// The corner of the map in tenths of a world unit, where AI coordinate 0 falls. The conversions
// read it on every call, so moving it shifts all later results but no instance already placed. The
// starting values equal a map centred on (0, 0).
float gOriginX = -4000.0f;
float gOriginZ = -4000.0f;
float gRect[4] = {-400.0f, -400.0f, 400.0f, 400.0f};
float gStart[2];

// Characters and vehicles share one numbering: record n here belongs to instance n in the table
// below.
Character3D gCharacters[kAi3dCharacters];
Instance3D gCharacterInstances[kAi3dCharacters];
BuildingGroup gGroups[kAi3dBuildingGroups];
int gCharacterCount;
int gActorCount;
int gNextCharacter;
// Starts at 0 and steps once per character added: 0, 65535, 32772 and so on. Clearing the bridge
// does not restart it.
uint16_t gSeed;

// The next character number, or the fatal message of a full table.
int TakeNumber() {
    // Only checks and returns the number. The caller advances gNextCharacter once the record is
    // filled, so two calls without that step give the same number.
    if (gNextCharacter < 0 || gNextCharacter >= kAi3dCharacters)
        trace_Error("Out of character records: all %d characters and vehicles are in use", kAi3dCharacters);
    return gNextCharacter;
}

// A fresh instance at the heading and position, drawn.
Instance3D* Prepare(Character3D* c, int n, uint32_t aiObject, float health, float x, float z,
                    int32_t heading) {
    Instance3D* instance = &gCharacterInstances[n];
    // The heading code writes just the first three columns of the frame; the fourth comes from
    // this identity.
    instance->frame = gMath3dIdentity;
    ai3D_SetFrameFromHeading(&instance->frame, heading, x, ai3D_GetGroundHeight(x, z), z);
    c->animation = 0;
    c->phase = 0.0f;
    c->rate = 0.0f;
    c->instance = instance;
    instance->active = 1;
    c->aiObject = aiObject;
    c->health = health;
    return instance;
}

}  // namespace

// ---- Conversions --------------------------------------------------------------

void ai3D_SetMapCentre(float centreX, float centreZ) {
    // The map is 256 cells of 31.25, or 8000 tenths, on a side, so its corner lies 4000 before the
    // centre. A centre of (1000, 2000) gives the origin (-3000, -2000) and the rectangle -300,
    // -200 to 500, 600 in world units.
    gOriginX = centreX - 4000.0f;
    gOriginZ = centreZ - 4000.0f;
    gRect[0] = gOriginX * 0.1f;
    gRect[1] = gOriginZ * 0.1f;
    gRect[2] = (centreX + 4000.0f) * 0.1f;
    gRect[3] = (centreZ + 4000.0f) * 0.1f;
    // The cells now lie elsewhere under the ground.
    ai3D_NotifyCellHeights();
    if (ai3DFake_Active()) ai3DFake_Record("ai3D_SetMapCentre", 0, 0, centreX, centreZ);
}

void ai3D_SetMapBounds(float x0, float z0, float x1, float z1) {
    // Takes AI coordinates and narrows or widens only the rectangle; the origin stays, so the
    // conversions are unchanged. A later ai3D_SetMapCentre overwrites these bounds.
    gRect[0] = ai3D_AIToWorldX(x0);
    gRect[1] = ai3D_AIToWorldZ(z0);
    gRect[2] = ai3D_AIToWorldX(x1);
    gRect[3] = ai3D_AIToWorldZ(z1);
    ai3D_NotifyCellHeights();
}

void ai3D_GetMapRect(float* minX, float* minZ, float* maxX, float* maxZ) {
    *minX = gRect[0];
    *minZ = gRect[1];
    *maxX = gRect[2];
    *maxZ = gRect[3];
}

void ai3D_SetStartPosition(float x, float z) {
    gStart[0] = x;
    gStart[1] = z;
}

void ai3D_GetStartPosition(float* x, float* z) {
    if (ai3DFake_Active()) return ai3DFake_GetStartPosition(x, z);
    *x = gStart[0];
    *z = gStart[1];
}

int ai3D_MapSize() { return 256; }
// One cell is 3.125 world units. With the starting origin, a = 0 gives -400 and a = 128 gives 0.
float ai3D_AIToWorldX(float a) { return (a * 31.25f + gOriginX) * 0.1f; }
float ai3D_AIToWorldZ(float a) { return (a * 31.25f + gOriginZ) * 0.1f; }

void ai3D_AIToWorldXZ(float ax, float az, float* worldX, float* worldZ) {
    *worldX = ai3D_AIToWorldX(ax);
    *worldZ = ai3D_AIToWorldZ(az);
}

// The inverse of the above, since 0.032 is 1 / 31.25: with the starting origin, w = 100 gives
// (1000 + 4000) * 0.032 = 160.
float ai3D_WorldToAIX(float w) { return (w * 10.0f - gOriginX) * 0.032f; }
float ai3D_WorldToAIZ(float w) { return (w * 10.0f - gOriginZ) * 0.032f; }

void ai3D_WorldToAIXZ(float wx, float wz, float* aiX, float* aiZ) {
    *aiX = ai3D_WorldToAIX(wx);
    *aiZ = ai3D_WorldToAIZ(wz);
}

// Heights use the same scale as the ground plane but have no origin to add.
float ai3D_AIToWorldHeight(float a) { return a * 31.25f * 0.1f; }
float ai3D_WorldToAIHeight(float w) { return w * 0.032f * 10.0f; }
// Measures the angle the other way round from a quarter turn on, and the mask wraps negatives into
// 0 to 4095: 3000 gives -1976, which becomes 2120. Applied twice it returns the start, so both
// directions share one formula.
int32_t ai3D_AIToWorldHeading(int32_t angle) { return (1024 - angle) & 0xFFF; }
int32_t ai3D_WorldToAIHeading(int32_t angle) { return (1024 - angle) & 0xFFF; }

// Told when a cell's visibility changes; nothing here draws the fog.
void ai3D_NotifyCellVisibility(int x, int y, int seen) {
    if (ai3DFake_Active()) ai3DFake_NotifyCellVisibility(x, y, seen);
}

// ---- Records ------------------------------------------------------------------------

Character3D* ai3D_Character(int n) {
    if (n < 0 || n >= kAi3dCharacters)
        trace_Error("Character %d is past the %d character records", n, kAi3dCharacters);
    return &gCharacters[n];
}

BuildingGroup* ai3D_Group(int group) {
    if (group < 0 || group >= kAi3dBuildingGroups)
        trace_Error("Building group %d is not one of the %d building groups", group, kAi3dBuildingGroups);
    return &gGroups[group];
}

// The low half of a handle is the index and the high half the group: 131079 is building 7 of group
// 2.
static int IndexOf(int handle) { return handle & 0xFFFF; }

// A negative handle yields a negative group and stops in ai3D_Group. The index is checked against
// the table's size, not the group's count, so a slot not yet filled can be returned.
BuildingSlot* ai3D_BuildingSlot(int handle) {
    BuildingGroup* g = ai3D_Group(handle >> 16);
    if (IndexOf(handle) >= kAi3dGroupBuildings)
        trace_Error("Building %d is past the %d buildings of group %d", IndexOf(handle), kAi3dGroupBuildings,
                    handle >> 16);
    return &g->slots[IndexOf(handle)];
}

static Instance3D* BuildingInstance(int handle) {
    ai3D_BuildingSlot(handle);  // checks the handle
    return &ai3D_Group(handle >> 16)->instances[IndexOf(handle)];
}

int ai3D_CharacterCount() { return gCharacterCount; }
int ai3D_ActorCount() { return gActorCount; }
int ai3D_NextCharacter() { return gNextCharacter; }
uint16_t ai3D_BridgeSeed() { return gSeed; }

void ai3D_ClearBridge() {
    // The characters' queued motions go back to their pool first: the
    // records are wiped below, and nothing else would reach them again.
    motion_FreeQueued();
    // Wiping also nulls each instance's model and drops all handles and numbers given out before,
    // as counting starts again from 0. The origin, rectangle and start position are kept.
    memset(gGroups, 0, sizeof gGroups);
    memset(gCharacters, 0, sizeof gCharacters);
    memset(gCharacterInstances, 0, sizeof gCharacterInstances);
    gCharacterCount = 0;
    gActorCount = 0;
    gNextCharacter = 0;
}

void ai3D_SetFrameFromHeading(Matrix4* frame, int32_t heading, float x, float y, float z) {
    // Heading 1024, a quarter turn, gives c = 0 and s = 1: X points along -Z and Z along +X.
    // Column 3 is left as it was, so a new frame must be set to identity first.
    const float c = math3d_Cos(heading), s = math3d_Sin(heading);
    float(*m)[4] = frame->m;
    m[0][0] = c, m[0][1] = 0.0f, m[0][2] = -s;
    m[1][0] = 0.0f, m[1][1] = 1.0f, m[1][2] = 0.0f;
    m[2][0] = s, m[2][1] = 0.0f, m[2][2] = c;
    m[3][0] = x, m[3][1] = y, m[3][2] = z;
}

// ---- Accessors ------------------------------------------------------------------------

Matrix4* ai3D_GetCharacterFrame(int n) {
    if (ai3DFake_Active()) return ai3DFake_GetFrame("ai3D_GetCharacterFrame", n);
    return &ai3D_GetCharacterInstance(n)->frame;
}
Instance3D* ai3D_GetCharacterInstance(int n) {
    if (ai3DFake_Active()) return ai3DFake_GetInstance("ai3D_GetCharacterInstance", n);
    ai3D_Character(n);  // checks n
    return &gCharacterInstances[n];
}
// Compares addresses as integers because the pointer may belong to another array, such as a
// building group's. Vehicles count too, as they live in the same table; null gives false.
bool ai3D_IsCharacterInstance(const Instance3D* instance) {
    const auto p = reinterpret_cast<uintptr_t>(instance);
    const auto first = reinterpret_cast<uintptr_t>(&gCharacterInstances[0]);
    return p >= first && p < first + sizeof gCharacterInstances;
}
Matrix4* ai3D_GetVehicleFrame(int n) {
    if (ai3DFake_Active()) return ai3DFake_GetFrame("ai3D_GetVehicleFrame", n);
    return &ai3D_GetVehicleInstance(n)->frame;
}
Instance3D* ai3D_GetVehicleInstance(int n) {
    if (ai3DFake_Active()) return ai3DFake_GetInstance("ai3D_GetVehicleInstance", n);
    // Checks the range only; a character's number is accepted as well.
    ai3D_Character(n);
    return &gCharacterInstances[n];
}
Matrix4* ai3D_GetBuildingFrame(int handle) {
    if (ai3DFake_Active()) return ai3DFake_GetFrame("ai3D_GetBuildingFrame", handle);
    return &BuildingInstance(handle)->frame;
}
Instance3D* ai3D_GetBuildingInstance(int handle) {
    if (ai3DFake_Active()) return ai3DFake_GetInstance("ai3D_GetBuildingInstance", handle);
    return BuildingInstance(handle);
}

// ---- Creation ---------------------------------------------------------------------------

int ai3D_AddBuilding(uint32_t aiObject, float health, int group, int record, float progress, float x,
                     float z, int32_t heading) {
    BuildingGroup* g = ai3D_Group(group);
    if (g->count < 0 || g->count >= kAi3dGroupBuildings)
        trace_Error("Building group %d is full: it holds %d buildings", group, kAi3dGroupBuildings);
    const int index = g->count++;
    Instance3D* instance = &g->instances[index];
    instance->frame = gMath3dIdentity;
    // The height follows the AI object's every frame.
    ai3D_SetFrameFromHeading(&instance->frame, heading, x, 0.0f, z);
    instance->active = 1;
    BuildingSlot* slot = &g->slots[index];
    slot->aiObject = aiObject;
    slot->x = x;
    slot->z = z;
    slot->health = health;
    const int handle = index | group << 16;
    // This picks the model through the handle, so the instance and handle must be ready. With four
    // destruction states, progress 0 shows the default and 0.5 the second state; with four
    // construction states, -0.5 shows the third.
    ai3D_SetInstanceProgress(kAi3dBuilding, handle, record, progress);
    return handle;
}

int ai3D_AddCharacter(uint32_t aiObject, float health, const char* name, float x, float z, int32_t heading) {
    const int n = TakeNumber();
    Prepare(&gCharacters[n], n, aiObject, health, x, z, heading);
    gSeed = static_cast<uint16_t>(gSeed * 32763u - 1u);
    const int record = objDb_LoadObject(kAi3dCharacter, name, -1);
    ai3D_SetInstance(kAi3dCharacter, n, record, kAi3dDefault, 0);
    ++gCharacterCount;
    ++gActorCount;
    ++gNextCharacter;
    return n;
}

int ai3D_AddVehicle(uint32_t aiObject, float health, int record, float x, float z, int32_t heading) {
    const int n = TakeNumber();
    Prepare(&gCharacters[n], n, aiObject, health, x, z, heading);
    // For vehicles ai3D_SetInstance ignores the state and takes the default model, so the 1.0 has
    // no effect on what is shown.
    ai3D_SetInstanceProgress(kAi3dVehicle, n, record, 1.0f);
    ++gActorCount;
    ++gNextCharacter;
    return n;
}

void ai3D_SetBuildingPosition(int handle, float x, float z) {
    // Changes the slot's record alone; the instance's frame, which is what gets drawn, does not
    // move.
    BuildingSlot* slot = ai3D_BuildingSlot(handle);
    slot->x = x;
    slot->z = z;
}

void ai3D_UpdateBuildingGroups() {
    for (BuildingGroup& g : gGroups) {
        // An empty group keeps its last centre and radius, and the division below never sees zero.
        if (g.count <= 0) continue;
        const int count = g.count < kAi3dGroupBuildings ? g.count : kAi3dGroupBuildings;
        float sx = 0.0f, sz = 0.0f;
        for (int i = 0; i < count; ++i) {
            sx += instance_GetX(&g.instances[i]);
            sz += instance_GetZ(&g.instances[i]);
        }
        g.centreX = sx / static_cast<float>(count);
        g.centreZ = sz / static_cast<float>(count);
        // The radius is the smallest distance, not the largest: buildings at x = 0, 3 and 12 on
        // one line have their centre at 5 and radius 2. A single building gives 0.
        float nearest = INFINITY;
        for (int i = 0; i < count; ++i) {
            const float dx = instance_GetX(&g.instances[i]) - g.centreX;
            const float dz = instance_GetZ(&g.instances[i]) - g.centreZ;
            nearest = std::fmin(nearest, std::sqrt(dx * dx + dz * dz));
        }
        g.radius = nearest;
    }
}
