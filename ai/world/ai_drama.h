// ai_drama.h -- the kind of scene a battle plays: a pitched battle, a siege,
// a peaceful village, a covert raid on a site or an ambush of a caravan.
//
// The strategy planner makes one drama of the battle's type (by class name)
// when it first starts, and at the end of every planning pass calls its
// Setup through the table that aiDrama_RegisterClasses installs.  The first
// call places the scene's initial agents; later calls keep the scene going.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "ai/world/ai_drama_state.h"

class CAIMnemePtr;
class CAIStrateejomat;

class CAIDrama : public CAIObject {
    AI_CLASS(CAIDrama, CAIObject)
public:
    // Every drama starts the module state afresh (first call pending, no
    // alarm, no gathering agent).
    CAIDrama();

    // Answers result, which the planner takes as success when it is 0 or
    // more.  The base does nothing else.
    virtual int32_t Setup();

    int32_t result = 0;
    CAIStrateejomat* planner = nullptr;
};

class CAIBattle : public CAIDrama {
    AI_CLASS(CAIBattle, CAIDrama)
public:
    // First call: rows and line-ups.  Every call: scouts, policy re-choice
    // and destroy goals for the computer players.
    int32_t Setup() override;
    // At most one new destroy goal for the group, against the first enemy
    // human group not in use and not of an unengaged army; both groups are
    // then in use.
    void MakeDestroyGoal(CAIMnemePtr* group);
};

class CAISiege : public CAIDrama {
    AI_CLASS(CAISiege, CAIDrama)
public:
    // The computer's engines sent against the walls, the attack of a local
    // side run by the computer, and the defenders' sally.
    int32_t Setup() override;
};

class CAIPastoral : public CAIDrama {
    AI_CLASS(CAIPastoral, CAIDrama)
public:
    int32_t Setup() override;
};

class CAICovert : public CAIDrama {
    AI_CLASS(CAICovert, CAIDrama)
public:
    int32_t Setup() override;
};

class CAIAmbush : public CAIDrama {
    AI_CLASS(CAIAmbush, CAIDrama)
public:
    int32_t Setup() override;
    // After the start: whether a caravan got through, which decides the battle.
    void CheckArrival();

    int32_t started = 0;
};

// Where the ambushed caravan makes for, and how near it its carts count as
// arrived.
constexpr float kAmbushDestination[2] = {150.0f, 150.0f};
constexpr float kArrivedReach = 4.0f;

// The trace switch "Drama_Tracing" (nothing reads it).
extern int32_t gAiDramaTracing;

// Registers the six drama classes and "Drama_Tracing", and installs the
// planner's calls into the battle world (from aiWorld_RegisterClasses).
void aiDrama_RegisterClasses();
// When the local player's side is run by the computer (a headless run hands
// it over), its fighters, in groups not yet in use, go for the enemy: each a
// destroy goal against the first enemy human group not in use, engaged or
// not, for the side came to attack them.  In a siege or a raid the local
// side is the attacker; a computer side there only holds or guards, so
// without this both would wait for ever.  Nothing when the local side is
// a person's.  With joinAttacked, a group that finds every enemy group
// already gone at by the side joins in against one (a siege, where the
// last defenders hold out behind the breach) instead of standing by.
void aiDrama_AttackForHandedLocal(CAIStrateejomat* planner, bool joinAttacked = false);
// The defenders of a siege do not wait behind their walls for ever: every
// computer side but the local one sends its idle fighting groups against
// the enemy as the handed-over local side does.  While the walls stand
// they find no way out and stay; once a gate or wall falls they meet the
// attackers in the breach, or sally against a besieger who cannot come in.
// A computer side that besieges a site it does not hold (the player's
// fortress) joins in against groups already attacked, as a handed-over
// local side besieging does.
void aiDrama_DefendersSally(CAIStrateejomat* planner);
// Whether one of the player's clans holds the battle's site.
bool aiDrama_HoldsSite(int32_t player);

// A siege's engines at work: every standing engine of a computer side that
// is not at work on a standing target is crewed by the side's nearest
// soldiers (the crew it needs and two spares) and sent against the nearest
// standing enemy building that it accepts and whose ground it can reach;
// one whose target has fallen lets its crew go to fight the enemy, and
// takes a new crew for the next building.  An engine takes no building it
// could not reach when it first looked (one behind a stronghold's walls).
// Nothing for a side without engines.
void aiDrama_SendEngines();
// Forgets what each engine could reach when it first looked (per drama).
void aiDrama_ResetEngines();

// Fills and installs the planner's table of calls into dramas and brokers.
void aiPlanner_InstallWorld();
