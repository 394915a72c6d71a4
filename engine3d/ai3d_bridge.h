// ai3d_bridge.h -- the 3D side of the AI's characters, vehicles and
// buildings: their records and instances, the counters, and the switching
// of building instances between their construction, default and
// destruction models.  The AI's own calls are in ai3d_services.h.
//
// The tables have fixed sizes; asking past them (a 401st character or
// vehicle, a 101st building in a group, a group outside 0-4, a number past
// the records) ends the program with a message naming the table.
#pragma once

#include <cstdint>

#include "engine3d/ai3d_services.h"
#include "engine3d/instance3d.h"

constexpr int kAi3dCharacters = 400;      // characters and vehicles together
constexpr int kAi3dBuildingGroups = 5;
constexpr int kAi3dGroupBuildings = 100;

// Object types of the object database.
constexpr int kAi3dScenery = 0;
constexpr int kAi3dCharacter = 1;
constexpr int kAi3dBuilding = 2;
constexpr int kAi3dVehicle = 3;

// State kinds of an object.
constexpr int kAi3dConstruction = 0;
constexpr int kAi3dDefault = 1;
constexpr int kAi3dDestruction = 2;

struct Character3D {
    uint8_t interfaceFlags;   // the battle interface's; 0x10 to be deselected
    uint8_t spare[3];
    int32_t animation;        // current, within the character's set
    int32_t nextAnimation;    // of the second queued event
    float phase;              // 0 to below 1
    float rate;               // phase per millisecond
    uint32_t own[4];          // the renderer's and the interface's
    Instance3D* instance;
    float health;
    uint32_t aiObject;        // offset from the AI heap's base
    MotionEvent* queue;       // queued motion events, head first
    void* floorTile;          // the AI floor tile stood on, null on the ground
};

struct BuildingSlot {
    uint32_t flags;           // bit 0: crew mounted
    uint32_t aiObject;
    float x, z;               // where it was created
    float health;
};

struct BuildingGroup {
    float centreX, centreZ;
    float radius;             // from the centre to the nearest building
    int32_t count;
    Instance3D instances[kAi3dGroupBuildings];
    BuildingSlot slots[kAi3dGroupBuildings];
};

// Character n's record; n outside 0-399 is fatal.
Character3D* ai3D_Character(int n);
// Group g (0-4; others fatal).
BuildingGroup* ai3D_Group(int group);
// The slot of a building handle (index | group << 16); fatal past the group's records.
BuildingSlot* ai3D_BuildingSlot(int handle);

// Characters only; characters and vehicles; the next number.
int ai3D_CharacterCount();
int ai3D_ActorCount();
int ai3D_NextCharacter();

// What the object database's clear empties of the bridge: the groups, the
// character records and instances, the counters.
void ai3D_ClearBridge();

// The frame from a heading (1/4096 turn) and a position: X (cos h, 0,
// -sin h), Y (0, 1, 0), Z (sin h, 0, cos h).
void ai3D_SetFrameFromHeading(Matrix4* frame, int32_t heading, float x, float y, float z);

// The bridge's own 16-bit generator (seed := seed x 32763 - 1); nothing
// else reads it.
uint16_t ai3D_BridgeSeed();
