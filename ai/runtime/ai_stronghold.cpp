// ai_stronghold.cpp -- the stronghold tables and the keywords that fill them.
#include "ai/runtime/ai_stronghold.h"

#include <cmath>
#include <cstring>

#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/numeric.h"

// Fills the stronghold tables from script keywords. BeginStronghold opens a type, Uses, NewGroup,
// Ring and Protects add to it, and EndStronghold measures and closes it. Placements and rings of
// all types share two arrays, where each type holds a pointer to its first slot and a count. This
// works because one type is open at a time, so its entries lie side by side.
StrongholdType gStrongholdTypes[kStrongholdTypeCount];
StrongholdPlacement gStrongholdPlacements[kStrongholdPlacementMax];
StrongholdRing gStrongholdRings[kStrongholdRingMax];

namespace {

const char* const kNames[kStrongholdTypeCount] = {
    "", "Stockade", "Walled Keep", "Small Castle", "Medium Castle", "Large Castle", "Fortress",
};

int gPlacementCount = 0;
int gRingCount = 0;
// Index of the type being filled; 0 means that none is open, so real types start at 1.
int gOpenType = 0;

StrongholdType& OpenType(CScript* script) {
    if (!gOpenType) script->SyntaxError("Undefined stronghold type");
    return gStrongholdTypes[gOpenType];
}

void BeginStronghold(CScript* script) {
    script->Punctuation("(");
    script->String();
    std::string name = script->Token();
    script->Punctuation(")");
    // Tests for a block still open, not for a name used before. A later block of the same name
    // replaces the record, while the earlier placements keep their slots in the shared array.
    if (gOpenType) script->SyntaxError("Duplicate stronghold type");
    int type = 0;
    for (int t = 1; t < kStrongholdTypeCount; ++t)
        if (name == kNames[t]) type = t;
    if (!type) script->SyntaxError("Invalid strong hold name");
    StrongholdType& s = gStrongholdTypes[type];
    s = StrongholdType{};
    // The type's run starts at the next unused slot of each array.
    s.placements = &gStrongholdPlacements[gPlacementCount];
    s.rings = &gStrongholdRings[gRingCount];
    gOpenType = type;
}

void Protects(CScript* script) {
    int n = 0;
    script->IntegerArgs(&n, 1);
    OpenType(script).protects = n;
}

// Reads two reals, a model name as a string and a direction as a bare identifier. The arguments
// and the table limit are checked before a slot is taken, so the shared count and the type's own
// count grow together.
void Uses(CScript* script) {
    script->Punctuation("(");
    float x = script->Real();
    script->Punctuation(",");
    float y = script->Real();
    script->Punctuation(",");
    script->String();
    std::string model = script->Token();
    script->Punctuation(",");
    script->Identifier();
    std::string direction = script->Token();
    script->Punctuation(")");
    StrongholdType& s = OpenType(script);
    // Type 0 serves no type, and an undefined record has no name worth
    // matching: only defined types 1 to 81 can be placed.
    int type = 0;
    for (int t = 1; t < kModelTypeCount && !type; ++t)
        if (gModelTypes[t].object != MODEL_TYPE_UNDEFINED && model == gModelTypes[t].name) type = t;
    if (!type) script->SyntaxError("Unknown model");
    const char* const directions[] = {"North", "East", "South", "West"};
    // The direction is stored as its place in the array: North is 0, East 1, South 2 and West 3.
    int dir = -1;
    for (int d = 0; d < 4; ++d)
        if (direction == directions[d]) dir = d;
    if (dir < 0) script->SyntaxError("Invalid direction");
    if (gPlacementCount >= kStrongholdPlacementMax)
        script->SyntaxError("Too many stronghold placements (at most %d)", kStrongholdPlacementMax);
    StrongholdPlacement& p = gStrongholdPlacements[gPlacementCount++];
    p = StrongholdPlacement{type, x, y, 0, 0, dir};
    ++s.placementCount;
}

void NewGroup(CScript* script) {
    script->IntegerArgs(nullptr, 0);
    StrongholdType& s = OpenType(script);
    // With no placement the index below would be -1, so the code counts on SyntaxError not
    // returning.
    if (s.placementCount == 0) script->SyntaxError("No old group for NewGroup()");
    // Groups have no table of their own: a flag on the last placement so far ends one, and the
    // next Uses starts another.
    s.placements[s.placementCount - 1].flags |= PLACEMENT_GROUP_END;
}

void Ring(CScript* script) {
    int values[4] = {};
    script->IntegerArgs(values, 4);
    StrongholdType& s = OpenType(script);
    if (gRingCount >= kStrongholdRingMax) script->SyntaxError("Too many stronghold rings (at most %d)", kStrongholdRingMax);
    memcpy(gStrongholdRings[gRingCount++].values, values, sizeof values);
    ++s.ringCount;
}

void EndStronghold(CScript* script) {
    script->IntegerArgs(nullptr, 0);
    // Without an open type there is nothing to end: record 0 serves no type
    // and must stay empty.
    if (!gOpenType || gStrongholdTypes[gOpenType].placementCount == 0) script->SyntaxError("No stronghold to end");
    StrongholdType& s = gStrongholdTypes[gOpenType];
    // The last group is closed here, so a script needs NewGroup only between groups.
    s.placements[s.placementCount - 1].flags |= PLACEMENT_GROUP_END;
    float minX = s.placements[0].x, maxX = minX, minY = s.placements[0].y, maxY = minY;
    for (int i = 1; i < s.placementCount; ++i) {
        minX = std::fmin(minX, s.placements[i].x), maxX = std::fmax(maxX, s.placements[i].x);
        minY = std::fmin(minY, s.placements[i].y), maxY = std::fmax(maxY, s.placements[i].y);
    }
    // The extent is the spread of the placement points, rounded up, without the size of the
    // models: x from -3.5 to 4.25 spans 7.75 and gives 8. A single placement gives 0 by 0.
    s.extentX = num_TruncToInt(std::ceil(double(maxX) - double(minX)));
    s.extentY = num_TruncToInt(std::ceil(double(maxY) - double(minY)));
    trace_Print("Stronghold %s: %d placements, %d rings, extent %d x %d", kNames[gOpenType], s.placementCount,
                s.ringCount, s.extentX, s.extentY);
    // Lets the next BeginStronghold pass its check.
    gOpenType = 0;
}

}  // namespace

// An index out of range gives an empty string rather than null, so the result can be printed as it
// is.
const char* aiStronghold_Name(int type) {
    return type >= 0 && type < kStrongholdTypeCount ? kNames[type] : "";
}

// The counters go back to 0 with the arrays, so the next script fills from the first slot, and a
// block left open is forgotten.
void aiStronghold_Reset() {
    memset(gStrongholdTypes, 0, sizeof gStrongholdTypes);
    memset(gStrongholdPlacements, 0, sizeof gStrongholdPlacements);
    memset(gStrongholdRings, 0, sizeof gStrongholdRings);
    gPlacementCount = gRingCount = gOpenType = 0;
}

int aiStronghold_PlacementCount() { return gPlacementCount; }
int aiStronghold_RingCount() { return gRingCount; }
int aiStronghold_OpenType() { return gOpenType; }

// The last argument, 0, registers these as optional, as ai_stat.cpp does for its optional
// keywords.
void aiStronghold_Register() {
    aiScript_CreateKeyword("BeginStronghold", BeginStronghold, 0);
    aiScript_CreateKeyword("Protects", Protects, 0);
    aiScript_CreateKeyword("Uses", Uses, 0);
    aiScript_CreateKeyword("NewGroup", NewGroup, 0);
    aiScript_CreateKeyword("Ring", Ring, 0);
    aiScript_CreateKeyword("EndStronghold", EndStronghold, 0);
}
