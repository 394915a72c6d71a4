// ai_front.h -- CAIFront, a cluster of one player's tracked groups that
// stand together, with their member-weighted centre and, for every other
// player, a four-cornered outline of where that player meets it.  The
// planner builds them each pass; behaviours and goals read them.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIMnemePtr;

constexpr int kFrontOutlines = 16;  // one per player index

// A corner of an outline on the AI plane.
struct AIFrontPoint {
    float x, y;
};

class CAIFront : public CAIObject {
    AI_CLASS(CAIFront, CAIObject)
public:
    CAIFront() { Clear(); }
    // The groups are not touched: they go with the AI heap, or are filed
    // into fronts again by the next pass.
    ~CAIFront() override = default;

    // Empty: no team, no members, no groups.  The outlines stay.
    void Clear();
    // The group joins at the head of the group list; its members weigh in
    // on the centre's sums.
    void AddMneme(CAIMnemePtr* group);
    // The sums become the centre; an empty front keeps (0, 0).
    void ComputeCentre();
    // Player index 0-15; four corners.  Out-of-range players are ignored.
    void SetPlayerPoints(int32_t player, const AIFrontPoint* points);
    // The unit vector along the outline's first side; (0, 0) for a side of
    // no length or a player out of range.
    void GetDirection(int32_t player, float* out) const;
    // 1 when the point lies within `margin` of the inside of every side of
    // the player's outline, the sides taken square to the first side.
    int InsideOutline(int32_t player, const float* point, float margin) const;
    // Starting from the direction from-to, the outline corners that lie
    // furthest to its left and to its right, as vectors from `from`.
    void WidestPoints(int32_t player, const float* from, const float* to, float* left, float* right) const;

    int32_t team = -1;
    float centreX = 0.0f, centreY = 0.0f;
    uint32_t memberCount = 0;
    AIFrontPoint outlines[kFrontOutlines][4] = {};
    CAIMnemePtr* groupList = nullptr;
    CAIFront* nextFront = nullptr;
};
