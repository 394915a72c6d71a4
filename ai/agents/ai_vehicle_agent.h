// ai_vehicle_agent.h -- the agents that work a siege engine: the vehicle and
// the humans who crew it.  The agent gathers a crew, sends each crew member
// to a station (one of the vehicle's floor tiles), mounts them, drives the
// vehicle to where it is sent or to its target while the spare members walk
// beside it, and then works the weapon.  The catapult, ram and siege-tower
// agents change how the vehicle approaches its target and what it does
// there.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

class CAIArtefact;
class CAIHuman;
class CAIVehicle;

// The states of member 0, the vehicle.
enum : int32_t {
    VEHICLE_JOINED = 0,
    VEHICLE_WAITING_FOR_CREW = 1,
    VEHICLE_DRIVING = 2,
    VEHICLE_ARRIVED = 3,
    VEHICLE_APPROACHING = 4,
    VEHICLE_WORK_FIRST = 5,
    VEHICLE_WORK_SECOND = 6,
};

// The states of a human member.
enum : int32_t {
    CREW_JOINED = 0,
    CREW_TO_DOOR = 8,     // walking to its station's doorway
    CREW_MOUNTING = 9,    // mounting the station
    CREW_MOUNTED = 10,    // at its station
    CREW_TO_HOLD = 11,    // spare: walking to a hold point beside the vehicle
    CREW_HOLDING = 12,    // spare: holding beside the vehicle
    CREW_UNPLACED = 13,   // spare, not yet placed
};

// 28 bytes a member.
struct AIVehicleMemberData {
    int32_t state;
    int32_t score;    // the crew choice's
    int32_t station;  // index of the vehicle's floor tile, -1 none
    float hold[2];    // where a spare member stands
    float holdOffset[2];  // the hold point relative to the vehicle
};
static_assert(sizeof(AIVehicleMemberData) == 28, "a vehicle agent keeps 28 bytes a member");

class CAIVehicleAgent : public CAIAgent {
    AI_CLASS(CAIVehicleAgent, CAIAgent)
public:
    // Reusable, 28 bytes a member, no destination yet.
    CAIVehicleAgent();

    // Once a second: disbands without members or with fewer members than
    // the vehicle's crew; wakes the holding spares while the vehicle drives.
    void Think() override;
    // Target check, the vehicle into member 0, the humans already mounted on
    // it joined; then the base's.
    void Start() override;
    int StepMember(int32_t index, int again) override;
    // A point with x or y -1.0 stands for the vehicle's own position; the
    // facing is not used.
    void SetDestination(float x, float y, int32_t facing) override;
    void MemberLeaves(int32_t index) override;
    void MemberJoins(int32_t index) override;

    // 2 while the agent has fewer members than the crew needed, else 0.
    virtual int CrewMissing() const;
    virtual void SetVehicleState(CAIVehicle* vehicle, AIVehicleMemberData* data, int32_t state);
    virtual void SetCrewState(CAIHuman* human, AIVehicleMemberData* data, int32_t state, CAIVehicle* vehicle);
    // Where the vehicle drives first, and where it works from; heading
    // 0x7FFF for any.
    virtual void FirstApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const;
    virtual void ApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const;

    AIVehicleMemberData* Data(int32_t index) const { return static_cast<AIVehicleMemberData*>(members[index].data); }
    // Member 0 when it is a vehicle, else null.
    CAIVehicle* Vehicle() const;
    CAIArtefact* FirstTarget() const { return targetCount > 0 ? targets[0].object : nullptr; }

    int32_t mannedCount = 0;
    float destination[2] = {32767.0f, 32767.0f};
    int32_t destinationHeading = 0x7FFF;
    float strayRadius = 0.0f;
    // The crew the engine works with once it has waited in vain for the
    // rest (0: its full crew), and the mounted count it last saw and since
    // when.
    int32_t crewAtWork = 0;
    int32_t crewSeen = -1;
    uint32_t crewSeenTick = 0;

protected:
    // Whether Start may go on with this target (none included).
    virtual bool TargetAccepted(const CAIArtefact* target) const;
    int CrewStep(int32_t index, CAIHuman* human, AIVehicleMemberData* data, CAIVehicle* vehicle);
    int VehicleStep(CAIVehicle* vehicle, AIVehicleMemberData* data);
    // Stations for the crew, better spares swapped in for walking crew.
    void AssignCrew(CAIVehicle* vehicle);
    // Whether fewer are mounted than the engine works with.
    bool CrewShort(const CAIVehicle* vehicle) const;
    // Waiting for crew: once nobody has mounted for a while, an engine with
    // at least half its crew goes on with those it has.
    void WaitShortHanded(const CAIVehicle* vehicle);
    // Spares farther than the stray radius from the vehicle are placed again.
    void ReleaseStrays(CAIVehicle* vehicle);

private:
    void TakeStation(int32_t index, CAIVehicle* vehicle);
    void Release(int32_t index);
    // A crewman who cannot reach his station steps back to a place beside
    // the engine and the best spare takes the station; without one he takes
    // it again from there.
    void GiveUpStation(int32_t index, CAIVehicle* vehicle);
    // Whether the spare gave his station up and is still on his way back.
    static bool SteppingBack(const AIVehicleMemberData* data);
};

class CAICatapultAgent : public CAIVehicleAgent {
    AI_CLASS(CAICatapultAgent, CAIVehicleAgent)
public:
    int StepMember(int32_t index, int again) override;
    void SetVehicleState(CAIVehicle* vehicle, AIVehicleMemberData* data, int32_t state) override;
    void FirstApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;
    void ApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;

protected:
    bool TargetAccepted(const CAIArtefact* target) const override;
};

class CAIRamAgent : public CAIVehicleAgent {
    AI_CLASS(CAIRamAgent, CAIVehicleAgent)
public:
    // The ram itself, driving or closing in, with its head within reach of
    // its target and its way blocked, strikes from there; everything else
    // as the base.
    int StepMember(int32_t index, int again) override;
    void SetVehicleState(CAIVehicle* vehicle, AIVehicleMemberData* data, int32_t state) override;
    void FirstApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;
    void ApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;

protected:
    bool TargetAccepted(const CAIArtefact* target) const override;
};

class CAISiegeTowerAgent : public CAIVehicleAgent {
    AI_CLASS(CAISiegeTowerAgent, CAIVehicleAgent)
public:
    int StepMember(int32_t index, int again) override;
    void SetVehicleState(CAIVehicle* vehicle, AIVehicleMemberData* data, int32_t state) override;
    void FirstApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;
    void ApproachPoint(const CAIArtefact* target, float standOff, float* point, int32_t* heading) const override;

protected:
    bool TargetAccepted(const CAIArtefact* target) const override;
};

// The model type a siege tower docks against.
constexpr int32_t kSiegeTowerTargetType = 46;

// "CAIVehicleAgent", "CAICatapultAgent", "CAIRamAgent",
// "CAISiegeTowerAgent", in that order; from the boot, right after the
// vehicles' own classes.
void aiVehicleAgents_RegisterClasses();
