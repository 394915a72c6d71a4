// ai_planner_calls.cpp -- what the strategy planner, which lives below the
// battle world, may call of the world's dramas and goal brokers.  The
// planner makes both by class name and knows them only as AI objects.
#include "ai/runtime/ai_planner.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_goal_broker.h"

namespace {

CAIDrama* Drama(CAIObject* o) {
    return o && o->IsKindOf(CAIDrama::sClassEntry->id) ? static_cast<CAIDrama*>(o) : nullptr;
}

CAIGoalBroker* Broker(CAIObject* o) {
    return o && o->IsKindOf(CAIGoalBroker::sClassEntry->id) ? static_cast<CAIGoalBroker*>(o) : nullptr;
}

int32_t DramaSetup(CAIObject* o) {
    CAIDrama* d = Drama(o);
    return d ? d->Setup() : 0;
}

void DramaSetPlanner(CAIObject* o, CAIStrateejomat* planner) {
    if (CAIDrama* d = Drama(o)) d->planner = planner;
}

void BrokerSetPlanner(CAIObject* o, CAIStrateejomat* planner) {
    if (CAIGoalBroker* b = Broker(o)) b->planner = planner;
}

void BrokerSetPlayer(CAIObject* o, int32_t player) {
    if (CAIGoalBroker* b = Broker(o)) b->SetPlayer(player);
}

// Anything that is not a broker has no pass to finish.
int32_t BrokerUpdate(CAIObject* o) {
    CAIGoalBroker* b = Broker(o);
    return b ? b->Update() : BROKER_RESTARTING;
}

CAIObject* BrokerGoalList(CAIObject* o) {
    CAIGoalBroker* b = Broker(o);
    return b ? b->GoalList() : nullptr;
}

CAIObject* BrokerDependencyList(CAIObject* o) {
    CAIGoalBroker* b = Broker(o);
    if (!b) return nullptr;
    return b->DependencyList();
}

constexpr aiPlanner_WorldCalls kWorldCalls = {
    DramaSetup, DramaSetPlanner, BrokerSetPlanner, BrokerSetPlayer, BrokerUpdate, BrokerGoalList, BrokerDependencyList,
};

}  // namespace

void aiPlanner_InstallWorld() { aiPlanner_InstallWorldCalls(&kWorldCalls); }
