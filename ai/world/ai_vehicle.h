// ai_vehicle.h -- CAIVehicle, a siege engine's actor on its model: it drives
// like a cart (a signed speed that builds up and dies down, turning that
// depends on the speed, reversing when the way ahead is blocked) and carries
// the crew that stands on its floor.  The three engines of the battle,
// CAICatapult, CAIRam and CAISiegeTower, give it their tuning and their
// weapon.  Also the battle's table of vehicles.
#pragma once

#include <cstdint>

#include "ai/world/ai_model.h"
#include "ai/world/ai_world.h"

constexpr int kAiMaxVehicles = 16;
constexpr int kAiVehicleCounts = 50;

// driveFlags bits.
enum : uint32_t {
    // Blocked while reversing: drive forward again.
    VEHICLE_REVERSE_BLOCKED = 1u << 0,
    // Blocked while going forward: brake and reverse.
    VEHICLE_FORWARD_BLOCKED = 1u << 1,
    // The path is done; turn to face the dock target.
    VEHICLE_DOCKING = 1u << 2,
};

// The motions a vehicle plays besides its kind's own.
constexpr uint32_t kVehicleTurnSmaller = 43;  // towards a smaller angle
constexpr uint32_t kVehicleTurnLarger = 44;
constexpr uint32_t kVehicleSteerAction = 0x68000035u;
// What a mounted human plays while the vehicle carries it (+1 reversing).
constexpr uint32_t kVehicleCarriedAction = 0x6000002Fu;
// Within this many angle steps of the dock target's direction a docking
// vehicle stops.
constexpr int32_t kVehicleDockAngle = 32;
// Below this speed (either way) a vehicle does not turn.
constexpr float kVehicleTurnSpeed = 0.062f;
// A swept track shorter than this is no move at all.
constexpr float kVehicleShortestTrack = 3.2e-5f;
// What one vehicle carries at most in one motion.
constexpr int kVehicleMostAboard = 256;

// The move status of the driving steps.
enum : int {
    VEHICLE_MOVE_UNDER_WAY = 0,
    VEHICLE_MOVE_ARRIVED = 2,
    VEHICLE_MOVE_TURNING = 3,
    VEHICLE_MOVE_BLOCKED = 4,
};

class CAIVehicle : public CAIModel {
    AI_CLASS(CAIVehicle, CAIModel)
public:
    // Appended to the vehicle table (a full table is fatal); kind vehicle,
    // maximum speed 0.4, sight 4.096.
    CAIVehicle();
    ~CAIVehicle() override;

    // -1 or an army index; the census recounts when it changes.
    void SetArmy(int32_t army);
    // 0-9; the census recounts when it changes.
    void SetSlot(int32_t slot);

    void Die() override;
    // A dead or destroyed vehicle refuses (0).
    int JoinAgent(CAIAgent* agent) override;
    void LeaveAgent(CAIAgent* agent) override;
    // Clears the drive flags first.
    void MoveTo(const float* point, int32_t arrivalFacing, int32_t costKind) override;
    int MoveInto(FloorTile* tile, int32_t arrivalFacing, int32_t costKind) override;
    // One quarter-second driving stride along the path; the move status
    // (0 under way, 2 at the point or docked, 4 blocked).
    int Move(float speedFactor, float tolerance) override;
    // Steer, then: at the point, a turn towards the heading (status 3) or a
    // wait of `ticks`; under way, the steering motion.
    int MoveWithAction(const float* point, int32_t heading, float ticks, float speedFactor) override;
    // A straight step towards the point: the point is pulled back to the
    // reach of `ticks` ticks and `ticks` rewritten to the ticks it takes.
    // 2 at the point, 4 blocked or unable to move, 0 under way.
    int Steer(float* point, float* ticks, float speedFactor) override;
    // The sweep of a straight track of signed length *length (negative
    // reversing) to *target against every model last perceived but the one
    // its agent works against: 4 blocked; clear, 0 with the track cut to
    // 95 % (target and length rewritten).
    int TraceGrid(float* target, float* length) override;
    // The vehicle's motion, crew and vehicle due together; everything on it
    // is carried and turned with it.
    void PlayAction(uint32_t action, const float* point, int32_t heading, int32_t ticks) override;
    // Counted in crewCount, traced, then the model's own.
    void Mount(CAIArtefact* a, FloorTile* tile) override;
    void UnMount(CAIArtefact* a) override;
    // The class id of the agent that drives it (0 while no such class is
    // registered).
    virtual uint32_t GetAgentClass() const;

    // The kind's tuning; zero for a plain vehicle, which cannot move.
    virtual float GetResilience() const { return 0.0f; }
    virtual float GetRateOfFire() const { return 0.0f; }
    virtual float GetTurningRate() const { return 0.0f; }
    virtual float GetAccelerationRate() const { return 0.0f; }
    virtual float GetMaxSpeed() const { return 0.0f; }
    virtual uint32_t GetForwardAction() const { return 0; }
    virtual uint32_t GetReverseAction() const { return 0; }
    virtual uint32_t GetFirstWorkAction() const { return 0; }
    virtual uint32_t GetSecondWorkAction() const { return 0; }
    // 1 when the weapon reaches the target.
    using CAIModel::InRange;
    virtual int InRange(CAIArtefact* target);
    // Uses the weapon on the target.
    virtual void Fire(CAIArtefact* target);

    // The crew stands on floor tiles 0 to crewNeeded - 1.
    FloorTile* CrewStation(int32_t i) const {
        return i >= 0 && i < crewNeeded && i < floorTileCount ? &floorTiles[i] : nullptr;
    }
    // 0 when the model has fewer floor tiles than the crew needs: its agent
    // cannot place them and gives the vehicle up.
    int HasCrewStations() const { return floorTileCount >= crewNeeded; }
    int FullyCrewed() const { return crewCount >= crewNeeded; }

    int32_t tableIndex = 0;
    int32_t army = -1;
    int32_t slot = 2;
    int32_t crewNeeded = 0;
    uint32_t driveFlags = 0;
    float speed = 0.0f;
    float standOff = 0.032f;
    int32_t crewCount = 0;
    CAIArtefact* dockTarget = nullptr;
    int32_t animationWord = 0;
    int32_t counts[kAiVehicleCounts] = {};
    int32_t vehicleId = 0;
};

class CAICatapult : public CAIVehicle {
    AI_CLASS(CAICatapult, CAIVehicle)
public:
    CAICatapult();

    uint32_t GetAgentClass() const override;
    float GetResilience() const override;
    float GetRateOfFire() const override;
    float GetTurningRate() const override;
    float GetAccelerationRate() const override;
    float GetMaxSpeed() const override;
    uint32_t GetForwardAction() const override { return 0x6000003Cu; }
    uint32_t GetReverseAction() const override { return 0x6000003Du; }
    uint32_t GetFirstWorkAction() const override { return 0x10000038u; }
    uint32_t GetSecondWorkAction() const override { return 0x10000039u; }
    using CAIVehicle::InRange;
    // ComputeAim.
    int InRange(CAIArtefact* target) override;
    void Fire(CAIArtefact* target) override;

    // The distance a shot at elevation a (4096 steps a turn) and speed v
    // covers before it falls to height h; 0 without gravity (no seconds
    // per tick).
    static float Range(int32_t elevation, float speed, float height);
    // The launch speed in [low, high] whose range at the elevation is the
    // distance, by bisection; 0 outside [lowRange, highRange].
    static float SolveSpeed(int32_t elevation, float low, float lowRange, float high, float highRange, float distance,
                            float height);
    // The flattest whole-degree elevation from 45 to 70 that reaches the
    // target with a speed from 5.0 to 10.0, stored with that speed: 1, or 0
    // when none reaches.
    int ComputeAim(CAIArtefact* target);

    int32_t elevation = 0;
    float launchSpeed = 0.0f;
    CAIArtefact* aimTarget = nullptr;
    float aimDistance = 0.0f;
};

class CAIRam : public CAIVehicle {
    AI_CLASS(CAIRam, CAIVehicle)
public:
    CAIRam();

    uint32_t GetAgentClass() const override;
    float GetResilience() const override;
    float GetTurningRate() const override;
    float GetAccelerationRate() const override;
    float GetMaxSpeed() const override;
    uint32_t GetForwardAction() const override { return 0x6000003Fu; }
    uint32_t GetReverseAction() const override { return 0x60000040u; }
    uint32_t GetFirstWorkAction() const override { return 0x1000003Eu; }
    using CAIVehicle::InRange;
    int InRange(CAIArtefact* /*target*/) override { return 1; }
    void Fire(CAIArtefact* target) override { Strike(target); }

    // A hit of 2.0 on the target.
    void Strike(CAIArtefact* target);
};

class CAISiegeTower : public CAIVehicle {
    AI_CLASS(CAISiegeTower, CAIVehicle)
public:
    CAISiegeTower();

    uint32_t GetAgentClass() const override;
    float GetResilience() const override;
    float GetTurningRate() const override;
    float GetAccelerationRate() const override;
    float GetMaxSpeed() const override;
    uint32_t GetForwardAction() const override { return 0x60000043u; }
    uint32_t GetReverseAction() const override { return 0x60000044u; }
    using CAIVehicle::InRange;
    int InRange(CAIArtefact* /*target*/) override { return 1; }
    void Fire(CAIArtefact* target) override { Dock(target); }

    // Joins the tower's eighth floor tile to the last free edge of the
    // target model's floor, so that the crew can cross.  Nothing happens
    // for a target that is no model or has no free edge; a tower of fewer
    // than 8 floor tiles is warned of and left alone.
    void Dock(CAIArtefact* target);
};

// The tower's floor tile that docks.
constexpr int kSiegeTowerDockTile = 7;

// Per battle: an empty vehicle table.
void aiVehicle_Init();
void aiVehicle_Uninit();
// "CAIVehicle", "CAICatapult", "CAIRam", "CAISiegeTower", then the four
// vehicle agents' classes, which their own module registers next.
void aiVehicle_RegisterClasses();
int32_t aiVehicle_Count();
// Null outside the table's used part.
CAIVehicle* aiVehicle_Get(int32_t index);
