// ai_vehicle.cpp -- CAIVehicle's table, its army and slot, and the agent
// class that drives it.
#include "ai/world/ai_vehicle.h"

#include "ai/runtime/ai_class.h"
#include "kernel/trace.h"

namespace {

CAIVehicle* gVehicles[kAiMaxVehicles];
int32_t gVehicleCount = 0;

}  // namespace

void aiVehicle_Init() {
    for (CAIVehicle*& v : gVehicles) v = nullptr;
    gVehicleCount = 0;
}

void aiVehicle_Uninit() {}

void aiVehicle_RegisterClasses() {
    CAIVehicle::RegisterClass();
    CAICatapult::RegisterClass();
    CAIRam::RegisterClass();
    CAISiegeTower::RegisterClass();
}

int32_t aiVehicle_Count() { return gVehicleCount; }
CAIVehicle* aiVehicle_Get(int32_t i) { return i >= 0 && i < gVehicleCount ? gVehicles[i] : nullptr; }

CAIVehicle::CAIVehicle() {
    if (gVehicleCount >= kAiMaxVehicles)
        trace_Error("Too many vehicles: the vehicle table holds %d", kAiMaxVehicles);
    tableIndex = gVehicleCount;
    gVehicles[gVehicleCount++] = this;
    maxSpeed = 0.4f;
    sightRadius = 4.096f;
    SetKind(ARTEFACT_VEHICLE);
}

CAIVehicle::~CAIVehicle() {
    if (tableIndex >= 0 && tableIndex < kAiMaxVehicles && gVehicles[tableIndex] == this) gVehicles[tableIndex] = nullptr;
    aiWorld_Forget(this);
}

void CAIVehicle::SetArmy(int32_t value) {
    aiWorld_CheckIndex("CAIVehicle::SetArmy", value, kAiMaxArmies);
    if (value != army) gAiWorldChanged = 1;
    army = value;
}

void CAIVehicle::SetSlot(int32_t value) {
    aiWorld_CheckSlot("CAIVehicle::SetSlot", value);
    if (value != slot) gAiWorldChanged = 1;
    slot = value;
}

void CAIVehicle::Die() {
    CAIModel::Die();
    gAiWorldChanged = 1;
}

uint32_t CAIVehicle::GetAgentClass() const { return aiClass_GetId("CAIVehicleAgent"); }

int CAIVehicle::JoinAgent(CAIAgent* /*a*/) { return 0; }
void CAIVehicle::LeaveAgent(CAIAgent* /*a*/) {}
void CAIVehicle::MoveTo(const float* point, int32_t arrivalFacing, int32_t costKind) {
    driveFlags = 0;
    CAIActor::MoveTo(point, arrivalFacing, costKind);
}
int CAIVehicle::MoveInto(FloorTile* tile, int32_t arrivalFacing, int32_t costKind) {
    return CAIActor::MoveInto(tile, arrivalFacing, costKind);
}
int CAIVehicle::Move(float /*speedFactor*/, float /*tolerance*/) { return 0; }
int CAIVehicle::MoveWithAction(const float* /*point*/, int32_t /*heading*/, float /*ticks*/, float /*speedFactor*/) {
    return 0;
}
int CAIVehicle::Steer(float* /*point*/, float* /*ticks*/, float /*speedFactor*/) { return 0; }
int CAIVehicle::TraceGrid(float* /*target*/, float* /*length*/) { return 0; }
void CAIVehicle::PlayAction(uint32_t action, const float* point, int32_t heading, int32_t ticks) {
    CAIActor::PlayAction(action, point, heading, ticks);
}
void CAIVehicle::Mount(CAIArtefact* a, FloorTile* tile) { CAIModel::Mount(a, tile); }
void CAIVehicle::UnMount(CAIArtefact* a) { CAIModel::UnMount(a); }
int CAIVehicle::InRange(CAIArtefact* /*target*/) { return 0; }
void CAIVehicle::Fire(CAIArtefact* /*target*/) {}
