// ai_enter_building.h -- members walked to a building's entrance and stood
// just outside the doorway, facing in.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

struct FloorTile;

class CAIEnterBuilding : public CAIAgent {
    AI_CLASS(CAIEnterBuilding, CAIAgent)
public:
    int StepMember(int32_t index, int again) override;
    // The door tile's edge 0-1 is the doorway, its edge 2-3 the inner side.
    // A tile whose two edges share a midpoint gives no way in: it is
    // refused (-1) and the entrance stays as it was.  0 when set.
    virtual int SetEntrance(int32_t number, const FloorTile* doorTile);

    // One radius outside the doorway, along the way in.
    void StandPoint(const CAIActor* member, float* out) const;

    int32_t entranceNumber = 0;
    float doorway[2] = {0.0f, 0.0f};
    float inner[2] = {0.0f, 0.0f};
    float entryDirection[2] = {0.0f, 0.0f};
    int32_t entryHeading = 0;
    // Set once an entrance is known: without one a member has nowhere to go.
    bool hasEntrance = false;
};
