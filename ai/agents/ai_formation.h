// ai_formation.h -- the formations: a block of ranks (CAILineUp), a wedge
// (CAIWedgie) and concentric rings (CAISurround), all driven by one engine.
//
// The engine forms the members up round an anchor, marches the anchor along
// a map path while every member keeps to its slot, turns the formation to
// its final heading at the end and lets the members settle.  The classes
// differ only in where a slot lies, in how long a member is given to close
// up, and in what the line-up does once it has settled.
//
// Slot points are never stored: they are computed from the anchor and the
// heading whenever they are needed, so a slot follows the anchor for free.
#pragma once

#include <array>
#include <cstdint>

#include "ai/runtime/ai_agent.h"

struct aiMap_PathRequest;
class CAIHuman;

// The ring table: the centre, then rings 0.32 apart with their slots 0.32
// apart along them, as many as fit in 64.  Built once per battle.
constexpr int32_t kRingSlots = 64;
extern float gRingSlots[kRingSlots][2];
void aiAgents_BuildRingTable();

// The wedge: row r (1 to 21) holds r slots, the first of them slot
// r(r-1)/2.  gWedgeRowOfSlot[i] is the row of slot i - 1 (entry 0 is 0),
// which makes gWedgeRowOfSlot[count] the rows a wedge of count members fills.
constexpr int32_t kWedgeRows = 21;
constexpr int32_t kWedgeSlots = 230;

constexpr std::array<int32_t, kWedgeSlots + 1> aiAgents_WedgeRowOfSlot() {
    std::array<int32_t, kWedgeSlots + 1> rows{};
    int32_t r = 1;
    for (int32_t i = 1; i <= kWedgeSlots; ++i) {
        if (i > r * (r + 1) / 2) r += 1;
        rows[size_t(i)] = r;
    }
    return rows;
}
constexpr std::array<int32_t, kWedgeRows + 1> aiAgents_WedgeRowStart() {
    std::array<int32_t, kWedgeRows + 1> starts{};
    for (int32_t r = 1; r <= kWedgeRows; ++r) starts[size_t(r)] = r * (r - 1) / 2;
    return starts;
}
inline constexpr std::array<int32_t, kWedgeSlots + 1> gWedgeRowOfSlot = aiAgents_WedgeRowOfSlot();
inline constexpr std::array<int32_t, kWedgeRows + 1> gWedgeRowStart = aiAgents_WedgeRowStart();

// The formation's states.
enum : int32_t {
    FORMATION_NEW = 0,           // not yet placed
    FORMATION_AWAITING_PATH = 1,
    FORMATION_GATHERING = 2,     // closing up before the march
    FORMATION_MARCHING = 3,
    FORMATION_SETTLING = 4,
    FORMATION_SETTLED = 5,
};

// No heading given, or none chosen yet.
constexpr int32_t kFormationNoHeading = 0x7FFF;

// A member's mark that its next step issues a fresh move (a bit of its
// entry's flags).  It is not the agent's done mark: a member in his slot is
// not done with the order while the formation still marches or settles, and
// an order queued behind the formation waits for it to settle.
constexpr uint32_t MEMBER_FRESH_MOVE = 1u << 2;

// Each member's 8 bytes of agent data.
struct AIFormationMember {
    int32_t slot;     // -1 while it has none
    float tolerance;  // compared with a squared distance
};

class CAIFormation : public CAIAgent {
public:
    // Not placed, no path; reusable, so a new order to the same members
    // gives this formation its new destination.
    CAIFormation();
    // A path still on its way is withdrawn (the base does that), and the
    // points of the one being marched go back to the heap.
    ~CAIFormation() override;

    void Think() override;
    int StepMember(int32_t index, int again) override;
    // x of -1.0: no point; heading kFormationNoHeading: none.
    void SetDestination(float x, float y, int32_t heading) override;
    // (null, -1): there is no way; the formation settles where it stands.
    void PathReady(float* points, int32_t count) override;

    // The point of a slot for that anchor and heading.  A slot the layout
    // does not hold (-1 for a member without one) is the anchor itself.
    virtual void SlotPosition(const float* anchor, int32_t heading, int32_t slot, float* out) const = 0;
    // Every member a slot: the leader (a CLeader as member 0) keeps slot 0,
    // then each slot in turn goes to the nearest member without one.
    void AssignSlots(const float* anchor, int32_t heading);
    // Moves the waypoint index on (at most two points a call) and places the
    // carrot between the next points of the path.
    void AdvanceCarrot();
    // One march step of the anchor towards the carrot.
    void StepAnchor();

    AIFormationMember& MemberData(int32_t i) const { return *static_cast<AIFormationMember*>(members[i].data); }
    // Member 0 is a CLeader.
    bool LeaderFirst() const;

    int32_t state = FORMATION_NEW;
    float anchor[2] = {-1.0f, -1.0f};
    int32_t heading = 0;
    int32_t finalHeading = kFormationNoHeading;
    float destination[2] = {0.0f, 0.0f};
    int32_t depth = 0;  // ((members + 15) div 16) + 1
    aiMap_PathRequest* pathRequest = nullptr;
    float* pathPoints = nullptr;  // from the destination (0) back to the start
    int32_t pathCount = 0;
    int32_t waypointIndex = 0;
    float carrot[2] = {0.0f, 0.0f};
    float stepLength = 0.0f;
    float carrotDistance = 0.0f;

protected:
    // Ticks a member in slot may take beyond the next Think to close up.
    virtual int32_t SlotAllowance(int32_t slot) const = 0;
    // The most members the layout has slots for.
    virtual uint32_t SlotCount() const { return UINT32_MAX; }
    // State 5: nothing more to do.
    virtual void Rest();
    virtual void Settled() {}

private:
    // Every one of its requests still waiting is cancelled.
    void WithdrawPath();
    void FreePath();
    // Members past the layout's slots leave and stand where they are.
    void ShedSurplus();
    // Woken, tolerance back to the radius, marked so that the next step
    // issues a fresh move.
    void RestartMembers();
    // Widens the tolerance of every member outside it; true when none is.
    bool AllInPlace(float growth);
    // At the end of the march (or of a march that cannot start): the final
    // heading taken, the slots dealt again after a turn of over a quarter.
    void TurnToFinal();
    void SetFreshMove(int32_t i);
    void ClearFreshMove(int32_t i);
    float Budget(int32_t slot) const;
};

class CAILineUp : public CAIFormation {
    AI_CLASS(CAILineUp, CAIFormation)
public:
    CAILineUp() = default;
    ~CAILineUp() override = default;

    // Ranks of eight behind a front 0.16 n ahead of the anchor; the leader's
    // place 0.16 n behind it.
    void SlotPosition(const float* anchor, int32_t heading, int32_t slot, float* out) const override;

    uint32_t settleTick = 0;

protected:
    int32_t SlotAllowance(int32_t slot) const override;
    // A minute after settling, once every member is still, they all stand
    // at ease.
    void Rest() override;
    void Settled() override;
};

class CAIWedgie : public CAIFormation {
    AI_CLASS(CAIWedgie, CAIFormation)
public:
    CAIWedgie() = default;
    ~CAIWedgie() override = default;

    void SlotPosition(const float* anchor, int32_t heading, int32_t slot, float* out) const override;

protected:
    int32_t SlotAllowance(int32_t slot) const override;
    uint32_t SlotCount() const override { return kWedgeSlots; }
};

class CAISurround : public CAIFormation {
    AI_CLASS(CAISurround, CAIFormation)
public:
    CAISurround() = default;
    ~CAISurround() override = default;

    void SlotPosition(const float* anchor, int32_t heading, int32_t slot, float* out) const override;

protected:
    int32_t SlotAllowance(int32_t /*slot*/) const override { return 0; }
    uint32_t SlotCount() const override { return kRingSlots; }
};
