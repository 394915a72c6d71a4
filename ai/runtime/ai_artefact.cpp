// ai_artefact.cpp -- CAIArtefact: construction, moves on the grid and on a
// model's floor, damage, owner, range test and frames.
#include "ai/runtime/ai_artefact.h"

#include <cmath>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "engine3d/ai3d_services.h"

int32_t gAiWorldChanged = 0;

CAIArtefact::CAIArtefact() {
    // Shown on the minimap, relation 3 until the owner is set; bit 28 is kept
    // from whatever was there (the AI heap hands out zeroed blocks).
    state = (state & kArtefactKeepBit) | kArtefactMinimapBit | (3u << kArtefactRelationShift);
}

// Drops a blip row whatever the kind (models keep theirs while they exist).
static void DropBlipRow(CAIArtefact* a) {
    if (a->blip < 0 || a->blip >= gAiBlipCount) return;
    const int32_t row = a->blip;
    gAiBlips[row] = gAiBlips[--gAiBlipCount];
    if (gAiBlips[row].artefact) gAiBlips[row].artefact->blip = row;
    a->blip = -1;
}

CAIArtefact::~CAIArtefact() {
    // Deleted in the middle of a battle: nothing may keep pointing here.
    if (cell) aiMap_RemoveArtefact(this);
    DropBlipRow(this);
    // An actor's route request must never be answered into freed memory.
    aiMap_CancelPaths(this);
    // Nor may a missile strike it or a memory of danger place it.
    aiMissile_Forget(this);
}

void CAIArtefact::SetFacing(int32_t angle) { facing = angle; }

void CAIArtefact::SetPosition(const float* point, int32_t angle) { Move(angle, point[0], point[1], false); }

void CAIArtefact::SetPositionXY(int32_t angle, float px, float py) { Move(angle, px, py, true); }

void CAIArtefact::Move(int32_t angle, float px, float py, bool strict) {
    facing = angle;
    x = px;
    y = py;
    if (!IsInside()) {
        groundHeight = aiMap_GroundHeight(px, py);
        aiMap_PlaceArtefact(this);
    } else {
        WalkFloor(px, py, strict);
    }
}

// The walk from the current tile towards the point: an edge with a tile
// across it and the point on its outer side is crossed.  The moving form
// (not strict) crosses on the edge itself, so it must not go straight back
// across the edge it just came over.  Tiles read from files may be
// inconsistent: the walk takes at most as many steps as the model has tiles.
void CAIArtefact::WalkFloor(float px, float py, bool strict) {
    FloorTile* tile = floor;
    if (!tile) return;
    FloorTile* const start = tile;
    FloorTile* previous = nullptr;
    const AIModelCalls& models = aiModel_Calls();
    const int limit = start->owner ? models.FloorTileCount(start->owner) : 0;
    int steps = 0;
    for (int i = 0; i < 4 && steps < limit; ++i) {
        FloorTile* next = tile->links[i];
        if (!next || (!strict && next == previous)) continue;
        const float* c0 = tile->corners[i];
        const float* c1 = tile->corners[(i + 1) & 3];
        const float lhs = (c1[0] - c0[0]) * (py - c0[1]);
        const float rhs = (c1[1] - c0[1]) * (px - c0[0]);
        if (strict ? lhs > rhs : lhs >= rhs) {
            previous = tile;
            tile = next;
            ++steps;
            i = -1;
        }
    }
    if (tile->owner != start->owner) {
        if (start->owner) models.RemoveOccupant(start->owner, this);
        if (tile->owner) models.AddOccupant(tile->owner, this);
    }
    floor = tile;
    const float base = tile->owner ? tile->owner->groundHeight : 0.0f;
    groundHeight = base - (tile->normalX * px + tile->normalY * py + tile->planeValue) * tile->inverseNormalHeight;
}

// The owner's damage factor; without an owner player 1.
static float DamageFactor(int32_t owner) {
    if (owner < 0 || owner >= kAIMaxPlayers || !ai_kernel.players[owner]) return 1.0f;
    return ai_kernel.players[owner]->damageFactor;
}

int CAIArtefact::Damage(float hit) {
    // A dying or dead artefact is past harm: turning it back into a fresh
    // death would put it on the dying list a second time.
    if (Condition() != ARTEFACT_ALIVE) return 0;
    const float damage = hit * DamageFactor(owner);
    health -= damage * aiStat_GlobalHitMultiplier.value;
    int alive = 1;
    if (health <= 0.0f) {
        health = 0.0f;
        state = (state & ~(kArtefactConditionMask | kArtefactHumanBit)) | ARTEFACT_DYING;
        gAiWorldChanged = 1;
        alive = 0;
    }
    if (damage > 0.0f) {
        TimedEvent* e = timedEvent_Alloc();
        e->callback = Kind() == ARTEFACT_MODEL ? timedEvent_SetBuildingHealth : timedEvent_SetCharacterHealth;
        e->due = ai_kernel.tick;
        e->subject.i = object3D;
        e->value.f = health;
        timedEvent_Schedule(e, 1);
    }
    return alive;
}

int CAIArtefact::InRange(const float* point, float margin) const {
    const float dx = point[0] - x, dy = point[1] - y;
    const float reach = radius + margin;
    return dx * dx + dy * dy <= reach * reach ? 1 : 0;
}

void CAIArtefact::SetOwner(int32_t player) {
    owner = player;
    if (Condition() != ARTEFACT_ALIVE) {
        state &= ~(kArtefactOwnerCodeMask | kArtefactRelationMask);
        return;
    }
    // Without an owner player (or without a local human) the fields stay.
    if (player < 0 || player >= kAIMaxPlayers) return;
    if (const CAIPlayer* p = ai_kernel.players[player]) {
        static const uint32_t kCodes[4] = {0, 3, 1, 2};
        if (p->controlType >= 0 && p->controlType <= 3)
            state = (state & ~kArtefactOwnerCodeMask) |
                    (kCodes[p->controlType] << kArtefactOwnerCodeShift);
    }
    const int32_t human = ai_GetHumanPlayer();
    if (human < 0 || human >= kAIMaxPlayers) return;
    const uint32_t relation = static_cast<uint32_t>(ai_kernel.relations[human][player]) & 15u;
    state = (state & ~kArtefactRelationMask) | (relation << kArtefactRelationShift);
}

void CAIArtefact::RotateToLocal(float vx, float vy, float* ox, float* oy) const {
    const float s = aiMath_Sin(facing), c = aiMath_Cos(facing);
    *ox = c * vx + s * vy;
    *oy = c * vy - s * vx;
}

void CAIArtefact::RotateToWorld(float vx, float vy, float* ox, float* oy) const {
    const float s = aiMath_Sin(facing), c = aiMath_Cos(facing);
    *ox = c * vx - s * vy;
    *oy = c * vy + s * vx;
}

void CAIArtefact::RelativeTo(const CAIArtefact* other, float* vector, float* length) const {
    const float dx = other->x - x, dy = other->y - y;
    RotateToLocal(dx, dy, &vector[0], &vector[1]);
    *length = std::sqrt(dx * dx + dy * dy);
}

void CAIArtefact::ToLocal(const float* point, float* out) const {
    RotateToLocal(point[0] - x, point[1] - y, &out[0], &out[1]);
}

void CAIArtefact::ToWorld(const float* local, float* out) const {
    RotateToWorld(local[0], local[1], &out[0], &out[1]);
    out[0] += x;
    out[1] += y;
}

void ai_PlaySoundAt(int32_t slot, uint32_t due, float x, float y, float height) {
    TimedEvent* e = timedEvent_Alloc();
    e->callback = timedEvent_PlaySound;
    e->due = due;
    e->subject.i = slot;
    e->value.f = ai3D_AIToWorldX(x);
    e->word3.f = ai3D_AIToWorldHeight(height);
    e->word4.f = ai3D_AIToWorldZ(y);
    e->word5.f = 1.0f;
    timedEvent_Schedule(e, 1);
}
