// ai_stronghold.h -- the layouts of the six stronghold types, read once per
// run from the stronghold scripts by the keywords "BeginStronghold",
// "Protects", "Uses", "NewGroup", "Ring" and "EndStronghold".
#pragma once

#include <cstdint>

enum {
    STRONGHOLD_STOCKADE = 1,
    STRONGHOLD_WALLED_KEEP = 2,
    STRONGHOLD_SMALL_CASTLE = 3,
    STRONGHOLD_MEDIUM_CASTLE = 4,
    STRONGHOLD_LARGE_CASTLE = 5,
    STRONGHOLD_FORTRESS = 6,
};
constexpr int kStrongholdTypeCount = 7;  // index 0 serves no type
constexpr int kStrongholdPlacementMax = 300;
constexpr int kStrongholdRingMax = 64;

enum {
    PLACEMENT_PLACED = 1,     // placed in the current battle
    PLACEMENT_GROUP_END = 2,  // the last placement of a group
};

struct StrongholdPlacement {
    int32_t modelType;
    float x, y;  // from the stronghold's corner, as are the rings
    int32_t flags;
    int32_t instance;   // the battle's object for the placement
    int32_t direction;  // 0 North, 1 East, 2 South, 3 West
};

struct StrongholdRing {
    int32_t values[4];
};

struct StrongholdType {
    int32_t extentX, extentY;
    int32_t placementCount;
    StrongholdPlacement* placements;
    int32_t ringCount;
    StrongholdRing* rings;
    int32_t protects;
};

extern StrongholdType gStrongholdTypes[kStrongholdTypeCount];
extern StrongholdPlacement gStrongholdPlacements[kStrongholdPlacementMax];
extern StrongholdRing gStrongholdRings[kStrongholdRingMax];

// The type names, index 1 to 6 ("Stockade" ... "Fortress").
const char* aiStronghold_Name(int type);
// Empties the tables: no placements, no rings, no open type.
void aiStronghold_Reset();
int aiStronghold_PlacementCount();
int aiStronghold_RingCount();
// The open type, 0 when none.
int aiStronghold_OpenType();
// Registers the six keywords (optional ones).
void aiStronghold_Register();
