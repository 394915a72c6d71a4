// ai_scout.h -- CAIScout: one rider who goes out along a route of eight
// waypoints laid between his own front and the enemy's, turns home at the
// first sight of an enemy, and ends when home.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

enum : int32_t {
    SCOUT_WAITING = -1,  // for the strategy planner's fronts
    SCOUT_NEW = 0,
    SCOUT_OUTWARD = 1,
    SCOUT_RETURNING = 2,  // after a sighting
    SCOUT_HOME = 3,
};

constexpr int kScoutRoutes = 4;
constexpr int kScoutWaypoints = 8;
// The last waypoint of every route: the own front.
constexpr int32_t kScoutHomeWaypoint = kScoutWaypoints - 1;

// Each waypoint (u, v) stands for own + u D + v P, where D runs from the own
// front to the enemy front and P is D turned a quarter turn anticlockwise.
extern const float kScoutRouteTable[kScoutRoutes][kScoutWaypoints][2];

class CAIScout : public CAIAgent {
    AI_CLASS(CAIScout, CAIAgent)
public:
    CAIScout() = default;
    ~CAIScout() override = default;

    // A random route from where the first member stands; he gets the
    // scouting flag.
    void Start() override;
    void Think() override;
    int StepMember(int32_t index, int again) override;

    int32_t state = SCOUT_NEW;
    int32_t route = 0;
    int32_t waypointIndex = 0;
    float ownFrontX = 0.0f, ownFrontY = 0.0f;
    float enemyFrontX = 0.0f, enemyFrontY = 0.0f;
    float waypointX = 0.0f, waypointY = 0.0f;
    // Until the enemy has had a front there is nothing to lay a route by.
    int32_t enemyFrontKnown = 0;
    // How near the rider has come to the current waypoint, and for how many
    // thinks in a row he has come no nearer.
    float closest = -1.0f;
    int32_t stalledThinks = 0;

private:
    // Picks up the fronts nearest the old ones; 0 while no enemy front was
    // ever known.
    int FindFronts();
    // Where the rider stands with his current waypoint (the enum in the
    // source); wakes him when he idles short of it.
    int Reached(CAIActor* m);
};
