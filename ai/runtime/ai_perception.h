// ai_perception.h -- the one shared perception list: the rows of the most
// recent CAIActor::Perceive, nearest first, valid until the next one.
#pragma once

#include <cstdint>

class CAIArtefact;

constexpr int kAIPerceptionRows = 256;
// The sort kept one row for its root: at most this many are perceived, the
// nearest.
constexpr int kAIPerceptionLimit = kAIPerceptionRows - 1;

struct AIPerceptionRow {
    CAIArtefact* actor;
    float dx, dy;
    float distance;
    int32_t left, right;  // used while sorting
};

struct AIPerception {
    AIPerceptionRow rows[kAIPerceptionRows];
    int32_t rowCount;
    int32_t enemyCount;
    float enemyStrength;
    float friendStrength;
};
