// The humans' world with walking and fighting tuning of round numbers, and
// a soldier that notes every action it is asked to play before playing it,
// so that a test sees the step, turn or blow and where it was aimed.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_human.h"
#include "ai/world/tests/human_world.h"

struct PlayedAction {
    uint32_t action;
    float x, y;
    int32_t facing;
    int32_t ticks;
};

class CNotingSoldier : public CSoldier {
    AI_CLASS(CNotingSoldier, CSoldier)
public:
    void PlayAction(uint32_t action, const float* point, int32_t turnTo, int32_t ticks) override {
        played.push_back(PlayedAction{action, point[0], point[1], turnTo, ticks});
        CSoldier::PlayAction(action, point, turnTo, ticks);
    }
    // Kept outside the AI heap: the test reads and clears it.
    std::vector<PlayedAction> played;
};

class MovingWorld : public HumanWorld {
protected:
    MovingWorld() {
        if (!aiClass_FindByName("CNotingSoldier")) CNotingSoldier::RegisterClass();
        Stat("HumanMoveWalk", 0.25f);
        Stat("HumanAccelerate", 0.25f);
        Stat("HumanMinMove", 0.01f);
        Stat("HumanMoveJog", 0.5f);
        Stat("HumanMoveRun", 0.75f);
        Stat("HumanMoveCharge", 1.0f);
        Stat("RankCloseRankTest", 4.0f);
        Stat("GlobalHitMultiplier", 1.0f);
    }
    ~MovingWorld() override {
        // The AI heap goes whole, without its objects' destructors: the notes
        // live outside it and are given back here.
        for (CNotingSoldier* s : noting) std::vector<PlayedAction>().swap(s->played);
    }

    // A soldier of `side` at (x, y) facing `heading`, radius 0.25 and full
    // speed 1.5 a second, equipped by the game file's codes.
    CNotingSoldier* Walker(int32_t side, float px, float py, int32_t heading, int weapon = 1, int shield = 0,
                           int armour = 0) {
        auto* s = new CNotingSoldier();
        noting.push_back(s);
        s->owner = side;
        s->x = px, s->y = py;
        s->facing = heading;
        Equip(s, weapon, shield, armour);
        s->ComputeRanges();
        s->radius = 0.25f;
        s->maxSpeed = 1.5f;
        s->lastStepTick = -100;
        return s;
    }
    // A map path of one point, the destination, as the path module hands
    // it over; the follower's target and distance set as it would set them.
    static void HeadFor(CAIActor* a, float px, float py) {
        auto* points = static_cast<float*>(aiRoot_NewBuffer(2 * sizeof(float)));
        points[0] = px, points[1] = py;
        a->pointPath = points;
        a->pointIndex = 0;
        a->steerX = px, a->steerY = py;
        const float dx = px - a->x, dy = py - a->y;
        pathDistanceToGo = std::sqrt(dx * dx + dy * dy);
    }

    std::vector<CNotingSoldier*> noting;
};
