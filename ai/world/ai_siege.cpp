// ai_siege.cpp -- the catapult, the ram and the siege tower: their tuning,
// their aim and their weapons.
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_vehicle.h"

CAICatapult::CAICatapult() {}
CAIRam::CAIRam() {}
CAISiegeTower::CAISiegeTower() {}

uint32_t CAICatapult::GetAgentClass() const { return aiClass_GetId("CAICatapultAgent"); }
uint32_t CAIRam::GetAgentClass() const { return aiClass_GetId("CAIRamAgent"); }
uint32_t CAISiegeTower::GetAgentClass() const { return aiClass_GetId("CAISiegeTowerAgent"); }

float CAICatapult::GetResilience() const { return aiStat_CatapultResilience.value; }
float CAICatapult::GetRateOfFire() const { return aiStat_CatapultRateOfFire.value; }
float CAICatapult::GetTurningRate() const { return aiStat_CatapultTurningRate.value; }
float CAICatapult::GetAccelerationRate() const { return aiStat_CatapultAccelerationRate.value; }
float CAICatapult::GetMaxSpeed() const { return aiStat_CatapultMaxSpeed.value; }
float CAIRam::GetResilience() const { return aiStat_BatteringRamResilience.value; }
float CAIRam::GetTurningRate() const { return aiStat_BatteringRamTurningRate.value; }
float CAIRam::GetAccelerationRate() const { return aiStat_BatteringRamAccelerationRate.value; }
float CAIRam::GetMaxSpeed() const { return aiStat_BatteringRamMaxSpeed.value; }
float CAISiegeTower::GetResilience() const { return aiStat_SiegeTowerResilience.value; }
float CAISiegeTower::GetTurningRate() const { return aiStat_SiegeTowerTurningRate.value; }
float CAISiegeTower::GetAccelerationRate() const { return aiStat_SiegeTowerAccelerationRate.value; }
float CAISiegeTower::GetMaxSpeed() const { return aiStat_SiegeTowerMaxSpeed.value; }

int CAICatapult::InRange(CAIArtefact* target) { return ComputeAim(target); }
void CAICatapult::Fire(CAIArtefact* /*target*/) {}
float CAICatapult::Range(int32_t /*elevation*/, float /*speed*/, float /*height*/) { return 0.0f; }
float CAICatapult::SolveSpeed(int32_t, float, float, float, float, float, float) { return 0.0f; }
int CAICatapult::ComputeAim(CAIArtefact* /*target*/) { return 0; }
void CAIRam::Strike(CAIArtefact* /*target*/) {}
void CAISiegeTower::Dock(CAIArtefact* /*target*/) {}
