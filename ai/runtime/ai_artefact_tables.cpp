// ai_artefact_tables.cpp -- the minimap blip table, the fire-light table and
// the calls the map makes on models (a stand-in until the model module
// installs its own).
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "engine3d/ai3d_services.h"

// Keeps two fixed-size tables that artefacts enter and leave, and the replaceable set of functions
// through which questions about models are answered. A blip row and its artefact point at each
// other, the artefact holding the row number, so adding and removing must change both sides
// together. Blip rows stay packed by moving the last one into a gap, while a fire light is only
// switched off in place. Colours of buildings and vehicles depend on the style that the installed
// model calls report, so those calls decide which of them get a row from aiMap_ShowOnMinimap.
aiMap_Blip gAiBlips[kAiMaxBlips];
int32_t gAiBlipCount = 0;
aiMap_FireLight gAiFireLights[kAiMaxFireLights];
int32_t gAiFireLightCount = 0;

// ---- Models ---------------------------------------------------------------------

namespace {

// Compares squares, so no root is needed, and the rim counts as inside: with radius 3 and margin
// 2, a point offset by (3, 4) gives 25 <= 25 and answers 1.
int CircleInside(const CAIArtefact* model, float px, float py, float margin) {
    const float dx = px - model->x, dy = py - model->y, reach = model->radius + margin;
    return dx * dx + dy * dy <= reach * reach ? 1 : 0;
}
int StyleZero(const CAIArtefact*) { return 0; }
int GeometryZero(const CAIArtefact*) { return 0; }
void NoOccupants(CAIArtefact*, CAIArtefact*) {}
CAIArtefact* FirstNone(const CAIArtefact*) { return nullptr; }
float RadiusZero() { return 0.0f; }
// Hand-made floors have no tile count to ask: a generous bound.
int TilesUnknown(const CAIArtefact*) { return 1024; }
CAIArtefact* NextNone(const CAIArtefact*, const CAIArtefact*) { return nullptr; }
int CrossesNothing(const CAIArtefact*, const float*, const float*, float, float) { return 0; }
// Both outputs are written even though there is no path, so a caller never reads an unset pointer
// or count.
void NoFloorPath(FloorTile*, FloorTile*, FloorTile*** path, int32_t* count) {
    *path = nullptr;
    *count = 0;
}
void NoPathToPoint(CAIArtefact*, FloorTile*, const float*, FloorTile*** path, int32_t* count) {
    *path = nullptr;
    *count = 0;
}
void MountNobody(CAIArtefact*, CAIArtefact*, FloorTile*) {}
void UnMountNobody(CAIArtefact*, CAIArtefact*) {}
int NoDoors(const CAIArtefact*) { return 0; }
FloorTile* NoDoorTile(const CAIArtefact*, int) { return nullptr; }
// The direction is zero here rather than of unit length, so it must not be divided by its length.
void NoDoorPoint(const CAIArtefact* model, int, float* point, float* direction) {
    point[0] = model->x;
    point[1] = model->y;
    direction[0] = direction[1] = 0.0f;
}
int NoModels() { return 0; }
CAIActor* NoModel(int) { return nullptr; }
int BurnsNothing(CAIActor*) { return 0; }
int MeetsCircle(const CAIArtefact*, const float*, const float*) { return 1; }

// The initialiser goes by position: the entries must stand in the order of the fields of
// AIModelCalls. Several neighbours share a signature, so a swap would compile unnoticed.
const AIModelCalls kStandIn = {CircleInside, StyleZero,     GeometryZero,   NoOccupants,   NoOccupants,
                               FirstNone,    RadiusZero,    TilesUnknown,   NextNone,      CrossesNothing,
                               NoFloorPath,  NoPathToPoint, MountNobody,    UnMountNobody, NoDoors,
                               NoDoorTile,   NoDoorPoint,   NoModels,       NoModel,       BurnsNothing,
                               MeetsCircle};
AIModelCalls gCalls = kStandIn;

}  // namespace

// The table is copied, so the caller's struct need not outlive the call. References already
// obtained from aiModel_Calls see the new functions at once.
void aiModel_InstallCalls(const AIModelCalls* calls) { gCalls = calls ? *calls : kStandIn; }
const AIModelCalls& aiModel_Calls() { return gCalls; }

// ---- Blips --------------------------------------------------------------------------

Matrix4* aiMap_BlipFrame(const CAIArtefact* a) {
    // object3D is looked up separately for each kind, so the kind must be known before the number
    // means anything.
    switch (a->Kind()) {
    case ARTEFACT_HUMAN: return ai3D_GetCharacterFrame(a->object3D);
    case ARTEFACT_MODEL: return ai3D_GetBuildingFrame(a->object3D);
    case ARTEFACT_VEHICLE: return ai3D_GetVehicleFrame(a->object3D);
    default: return nullptr;
    }
}

int32_t aiMap_BlipColour(const CAIArtefact* a, uint32_t relation) {
    static const int32_t kLeader[4] = {0x4463FC, 0x39FC0C, 0x80FF80, 0xFF710E};
    static const int32_t kHuman[4] = {0x444DFC, 0x00A913, 0x4080FF, 0xFF3008};
    // Relations start at 1 and the colour arrays at 0, hence the subtraction below: an enemy,
    // relation 4, who is no leader takes kHuman[3], 0xFF3008. This test also keeps the index in
    // range.
    if (relation < 1 || relation > 4) return 0;
    switch (a->Kind()) {
    case ARTEFACT_HUMAN:
        return (a->state & kArtefactLeaderBit) ? kLeader[relation - 1] : kHuman[relation - 1];
    case ARTEFACT_MODEL: {
        const int style = aiModel_Calls().GetStyle(a);
        return (style >= 0 && style <= 5) || style == 8 ? 0xA1A1A0 : 0;
    }
    case ARTEFACT_VEHICLE: {
        const int style = aiModel_Calls().GetStyle(a);
        return style >= 6 && style <= 8 ? 0xA1A1A0 : 0;
    }
    default: return 0;
    }
}

void aiMap_AddBlip(CAIArtefact* a) {
    // An artefact holds at most one row, and without a 3D object there is no frame to give it.
    if (a->blip != -1 || !(a->state & kArtefactMinimapBit) || a->object3D == -1) return;
    // The table is full: the minimap shows no more than it holds.
    if (gAiBlipCount >= kAiMaxBlips) return;
    const int32_t row = gAiBlipCount++;
    // The colour is worked out once, here; a later change of owner or leader bit does not reach
    // the row by itself.
    gAiBlips[row] = aiMap_Blip{aiMap_BlipColour(a, a->Relation()), aiMap_BlipFrame(a), a};
    a->blip = row;
}

void aiMap_ShowOnMinimap(CAIArtefact* a) {
    if (a->blip != -1 || a->object3D == -1 || a->Condition() != ARTEFACT_ALIVE) return;
    if (a->Kind() == ARTEFACT_HUMAN) {
        // The rule a move applies: the own side always, others where seen.
        if (a->cell && (a->Relation() == AI_RELATION_SELF || a->cell->visibility >= 2)) aiMap_AddBlip(a);
        return;
    }
    // A building or engine the radar leaves blank would only take a row
    // a soldier may need.
    if (aiMap_BlipColour(a, a->Relation()) != 0) aiMap_AddBlip(a);
}

void aiMap_RemoveBlip(CAIArtefact* a) {
    // Models keep their blips for the whole battle.
    if (a->Kind() == ARTEFACT_MODEL) return;
    if (a->blip < 0 || a->blip >= gAiBlipCount) return;
    const int32_t row = a->blip;
    // The last row fills the gap: with 5 rows, removing row 1 lowers the count to 4 and copies row
    // 4 into row 1, whose artefact is then told its new number.
    gAiBlips[row] = gAiBlips[--gAiBlipCount];
    gAiBlips[row].artefact->blip = row;
    // This must come after the line above: when the removed row is itself the last, that line
    // writes the number back into this same artefact.
    a->blip = -1;
}

// The given artefact is itself left out: in a list A, B, C, passing A starts at B, and passing
// null starts at A.
static CAIArtefact* FirstAfter(ai_map_cell* cell, CAIArtefact* after) {
    return after ? after->nextInCell : cell->firstOccupant;
}

void aiMap_AddBlipsInCell(ai_map_cell* cell, CAIArtefact* after) {
    for (CAIArtefact* a = FirstAfter(cell, after); a; a = a->nextInCell)
        if (a->blip == -1) aiMap_AddBlip(a);
}

// Removing a blip leaves nextInCell alone, so the walk can go on from the artefact just handled.
void aiMap_RemoveBlipsInCell(ai_map_cell* cell, CAIArtefact* after) {
    for (CAIArtefact* a = FirstAfter(cell, after); a; a = a->nextInCell)
        if (a->Kind() != ARTEFACT_MODEL && a->blip != -1) aiMap_RemoveBlip(a);
}

// ---- Fire lights ------------------------------------------------------------------------

void CAIArtefact::SetFireLight(int on) {
    const uint32_t want = on ? kArtefactFireLightBit : 0u;
    // Without a change there is nothing to do; this keeps repeated calls from adding a second row
    // for one fire.
    if ((state & kArtefactFireLightBit) == want) return;
    Instance3D* instance;
    switch (Kind()) {
    case ARTEFACT_HUMAN: instance = ai3D_GetCharacterInstance(object3D); break;
    case ARTEFACT_MODEL: instance = ai3D_GetBuildingInstance(object3D); break;
    case ARTEFACT_VEHICLE: instance = ai3D_GetVehicleInstance(object3D); break;
    default: return;
    }
    // Set only after the kind is known to have an instance lookup, so other kinds leave above with
    // their bit unchanged.
    state = (state & ~kArtefactFireLightBit) | want;
    if (on) {
        if (gAiFireLightCount < kAiMaxFireLights && object3D != -1)
            gAiFireLights[gAiFireLightCount++] = aiMap_FireLight{1, instance, 0.0f};
        return;
    }
    // Only an entry of this very instance goes out: an artefact without one
    // must not put out another's light.
    if (!instance) return;
    for (int32_t i = 0; i < gAiFireLightCount; ++i)
        if (gAiFireLights[i].instance == instance) {
            // The row is only marked, and the count stays, because the engine takes entries out
            // itself.
            gAiFireLights[i].active = 0;
            break;
        }
}
