// ai_formation_layouts.cpp -- where each formation's slots lie, what each
// gives a member to close up, the line-up's rest, and the ring table.
#include "ai/agents/agent_mechanics.h"
#include "ai/agents/ai_formation.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/world/ai_human.h"
#include "engine3d/ai3d_services.h"
#include "kernel/numeric.h"

float gRingSlots[kRingSlots][2];

// Entry i stands for slot i - 1, so slot 2 is in row 2 and slot 3 in row 3. Row 21 begins at slot
// 210 and the table ends with slot 229, which leaves that last row 20 places.
static_assert(gWedgeRowOfSlot[1] == 1 && gWedgeRowOfSlot[3] == 2 && gWedgeRowOfSlot[4] == 3);
static_assert(gWedgeRowOfSlot[kWedgeSlots] == kWedgeRows && gWedgeRowStart[kWedgeRows] == 210);

namespace {

// ahead along the heading, left across it.
void Place(const float* anchor, int32_t heading, float ahead, float left, float* out) {
    // Turns the pair (ahead, left) by the heading, 4096 units to the circle: at heading 0 ahead
    // runs along x and left along y, at 1024 ahead runs along y and left along minus x.
    const float c = aiMath_Cos(heading), s = aiMath_Sin(heading);
    out[0] = anchor[0] + ahead * c - left * s;
    out[1] = anchor[1] + ahead * s + left * c;
}

constexpr float kLineUpFileGap = 0.192f;
constexpr float kLineUpRankGap = 0.32f;
constexpr float kLineUpDepthStep = 0.16f;
constexpr int32_t kLineUpFiles = 8;
// SlotPosition takes this 2.5 times for each row, so the rows lie 0.32 apart.
constexpr float kWedgeRowGap = 0.128f;
constexpr float kWedgeFileGap = 0.32f;
constexpr float kRingGap = 0.32f;
// Slots a unit of ring length holds (0.32 apart).
constexpr float kRingSlotsPerUnit = 3.125f;
constexpr float kTwoPi = 6.28318530718f;
constexpr uint32_t kAtEaseAction = 39;
constexpr uint32_t kRestBeforeEase = 60;  // seconds
constexpr float kRestLook = 4.0f;         // seconds

}  // namespace

// Must run before a CAISurround places its members: until then the table is all zeroes and each
// slot falls on the anchor. The first four rings hold 6, 12, 18 and 25 slots, 62 with the centre,
// so the fifth gets the last two.
void aiAgents_BuildRingTable() {
    gRingSlots[0][0] = gRingSlots[0][1] = 0.0f;
    int32_t count = 1;
    float a = 0.0f;
    while (count < kRingSlots) {
        // Accumulated in single precision: the rings are where they have
        // always been.
        a += kRingGap;
        const float c = a * kTwoPi * kRingSlotsPerUnit;
        const int32_t n = num_TruncToInt(c);
        for (int32_t g = n; g >= 1 && count < kRingSlots; --g, ++count) {
            // Divided by the untruncated c, which keeps the slots 0.32 apart and leaves the
            // remainder as one wider gap. On the first ring c is about 6.28: g = 6 gives angle
            // 3911 and g = 1 gives 651.
            const int32_t angle = num_TruncToInt(4096.0f * float(g) / c);
            gRingSlots[count][0] = a * aiMath_Cos(angle);
            gRingSlots[count][1] = a * aiMath_Sin(angle);
        }
    }
}

// ---- The line-up ---------------------------------------------------------------------

void CAILineUp::SlotPosition(const float* at, int32_t h, int32_t slot, float* out) const {
    const float front = kLineUpDepthStep * float(depth);
    // Without a leader the numbers move up by one, so his place stays empty and slot 0 opens the
    // front rank.
    const int32_t m = LeaderFirst() ? slot : slot + 1;
    // Tested ahead of m: with no leader, slot -1 makes m zero and would land on the leader's
    // place.
    if (slot < 0) {
        out[0] = at[0], out[1] = at[1];
    } else if (m == 0) {
        Place(at, h, -front, 0.0f, out);
    } else {
        // Ranks of eight alternate: an even rank fills the four inner files
        // each side, the odd rank behind it the four outer ones.
        const int32_t k = m - 1;
        const int32_t rank = k / kLineUpFiles;
        // For k = 9 the rank is 1 and the file 4, so he stands 0.864 to the left; at depth 3 the
        // front is 0.48, which puts him 0.16 ahead of the anchor.
        const int32_t file = (k / 2) % kLineUpFiles;
        const float across = (float(file) + 0.5f) * kLineUpFileGap;
        Place(at, h, front - kLineUpRankGap * float(rank), (k & 1) ? across : -across, out);
    }
}

// Slots 0 to 7 get nothing extra, 8 to 15 four ticks, 16 to 23 eight.
int32_t CAILineUp::SlotAllowance(int32_t slot) const { return slot > 0 ? 4 * (slot / kLineUpFiles) : 0; }

void CAILineUp::Settled() { settleTick = ai_kernel.tick; }

void CAILineUp::Rest() {
    const uint32_t tps = ai_kernel.ticksPerSecond;
    if (ai_kernel.tick - settleTick < kRestBeforeEase * tps) {
        agent_ThinkEvery(this, kRestLook);
        return;
    }
    for (uint32_t i = 0; i < memberCount; ++i) {
        // One member with a step still due puts the ease off for the whole line-up until the next
        // look.
        if (members[i].actor->dueTick != 0) {
            agent_ThinkEvery(this, kRestLook);
            return;
        }
    }
    for (uint32_t i = 0; i < memberCount; ++i) {
        const CAIActor* a = members[i].actor;
        // Each in its own set of animations.
        uint32_t set = 0;
        // The set sits in the second byte and the action number in the lowest, so the two can be
        // joined by OR. A member who is not human keeps set 0.
        if (a->IsKindOf(CAIHuman::sClassEntry->id)) set = uint32_t(static_cast<const CAIHuman*>(a)->characterType) & 0xFF00u;
        anim_Start(a->object3D, kAtEaseAction | set);
    }
    agent_ThinkNone(this);
}

// ---- The wedge -----------------------------------------------------------------------

void CAIWedgie::SlotPosition(const float* at, int32_t h, int32_t slot, float* out) const {
    if (slot < 0 || slot >= kWedgeSlots) {
        out[0] = at[0], out[1] = at[1];
        return;
    }
    const int32_t row = gWedgeRowOfSlot[size_t(slot + 1)];
    // Held to 230 so that a larger group cannot index past the table.
    const uint32_t count = memberCount < uint32_t(kWedgeSlots) ? memberCount : uint32_t(kWedgeSlots);
    const int32_t rows = gWedgeRowOfSlot[count];
    // Ten members fill four rows: row 1 lies 0.512 ahead of the anchor, row 4 0.448 behind it. The
    // whole wedge shifts when losses empty a row.
    const float ahead = (float(rows) - 2.5f * float(row) + 2.5f) * kWedgeRowGap;
    const int32_t q = slot - gWedgeRowStart[size_t(row)];
    float left;
    if (row & 1) {
        // The centre file, then alternately left and right of it.
        if (q == 0)
            left = 0.0f;
        else
            left = (q & 1) ? float((q + 1) / 2) * kWedgeFileGap : -float(q / 2) * kWedgeFileGap;
    } else {
        // An even row has no centre file and straddles the axis: q from 0 to 3 gives -0.16, 0.16,
        // -0.48 and 0.48.
        const float across = (float(q / 2) + 0.5f) * kWedgeFileGap;
        left = (q & 1) ? across : -across;
    }
    Place(at, h, ahead, left, out);
}

int32_t CAIWedgie::SlotAllowance(int32_t slot) const {
    // The allowance is the row number itself: one tick at the point, four for slot 9.
    return slot >= 0 && slot < kWedgeSlots ? gWedgeRowOfSlot[size_t(slot + 1)] : 0;
}

// ---- The rings -----------------------------------------------------------------------

void CAISurround::SlotPosition(const float* at, int32_t h, int32_t slot, float* out) const {
    if (slot < 0 || slot >= kRingSlots) {
        out[0] = at[0], out[1] = at[1];
        return;
    }
    // The table is laid out for heading 0 and turned here, so the rings wheel with the formation.
    const float bx = gRingSlots[slot][0], by = gRingSlots[slot][1];
    const float c = aiMath_Cos(h), s = aiMath_Sin(h);
    out[0] = at[0] + bx * c - by * s;
    out[1] = at[1] + by * c + bx * s;
}
