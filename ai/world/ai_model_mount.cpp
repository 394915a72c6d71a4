// ai_model_mount.cpp -- artefacts entering and leaving a model's floor, and
// the 3D side told of it.
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "engine3d/ai3d_services.h"
#include "kernel/trace.h"

namespace {

// Moves artefacts into and out of a model's occupant list and queues timed events that carry the
// change to the 3D side. Mount takes the artefact off the map before adding it to the occupants,
// and UnMount goes the other way. Given a tile, Mount schedules the floor event; without one it
// only looks for the door tile under the artefact.
void TellFloor(const CAIArtefact* a, uint32_t due, FloorTile* tile) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SetCharacterFloor;
    e->due = due;
    e->subject.i = a->object3D;
    e->value.p = tile;  // null for none
    timedEvent_Schedule(e, 1);
}

void TellOccupied(const CAIModel* m, uint32_t due, int on) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_SetBuildingOccupied;
    e->due = due;
    e->subject.i = m->object3D;
    e->value.i = on;
    timedEvent_Schedule(e, 1);
}

bool OwnSide(const CAIArtefact* a) { return a->Relation() == 1; }

}  // namespace

void CAIModel::Mount(CAIArtefact* a, FloorTile* tile) {
    aiMap_RemoveArtefact(a);
    a->state = (a->state & ~kArtefactInsideMask) | (1u << kArtefactInsideShift);
    AddOccupant(a);
    if (tile) {
        a->floor = tile;
        // Floor and occupancy events share this tick, so neither is due before the other.
        const uint32_t due = a->IsKindOf(CAIActor::sClassEntry->id) ? static_cast<CAIActor*>(a)->dueTick : ai_kernel.tick;
        TellFloor(a, due, tile);
        if (IsKindOf(CAIBuilding::sClassEntry->id) && (static_cast<CAIBuilding*>(this)->buildingFlags & BUILDING_REPORTS_OCCUPANCY) &&
            OwnSide(a))
            TellOccupied(this, due, 1);
        return;
    }
    const float p[2] = {a->x, a->y};
    for (int i = 0; i < doorCount; ++i)
        if (PointInTile(&floorTiles[i], p)) {
            a->floor = &floorTiles[i];
            return;
        }
    // Without a tile the artefact has to stand on one of the door tiles; anything else is fatal.
    trace_Error("%s %X is not on a door tile on %s %X::Mount()", a->GetClassName(), aiRoot_OffsetOf(a), GetClassName(),
                aiRoot_OffsetOf(this));
}

void CAIModel::UnMount(CAIArtefact* a) {
    // Has to come before the walk over the occupants below, which would otherwise count the one
    // leaving.
    RemoveOccupant(a);
    a->state &= ~kArtefactInsideMask;
    a->floor = nullptr;
    aiMap_PlaceArtefact(a);
    TellFloor(a, ai_kernel.tick, nullptr);
    if (!OwnSide(a)) return;
    // One remaining human of the own side is enough to keep the building marked as occupied.
    for (const CAIArtefact* o = occupants; o; o = o->nextInCell)
        if (OwnSide(o) && o->Kind() == ARTEFACT_HUMAN) return;
    TellOccupied(this, ai_kernel.tick, 0);
}
