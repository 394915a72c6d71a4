// ai_walker.h -- CAIWalker: the order to walk somewhere, to a point, into a
// building, or after a target that may move.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

struct FloorTile;

enum : int32_t { WALKER_TO_POINT = 0, WALKER_INTO_BUILDING = 1, WALKER_FOLLOW = 2, WALKER_NO_DESTINATION = 3 };

class CAIWalker : public CAIAgent {
    AI_CLASS(CAIWalker, CAIAgent)
public:
    CAIWalker() = default;
    ~CAIWalker() override = default;

    // Only a walker that follows thinks: every 4 s it moves its goal after
    // a target that has wandered off.
    void Think() override;
    int StepMember(int32_t index, int again) override;
    // With a model target that has a floor, into its highest tile; with any
    // other target, after it; else to the point, or to where the members
    // stand on average when either coordinate is -1.
    void SetDestination(float x, float y, int32_t facing) override;

    int32_t mode = WALKER_NO_DESTINATION;
    float destX = 0.0f, destY = 0.0f;
    int32_t facing = 0x7FFF;
    FloorTile* floorTile = nullptr;
    float scatterRadius = 0.0f;
    int32_t lastWord = 0;
};
