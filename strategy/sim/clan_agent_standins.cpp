// clan_agent_standins.cpp -- STAND-INS for the spies and scouts (see the
// header).
#include "strategy/sim/clan_agent_standins.h"

#include "kernel/kernel.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/territory.h"

namespace {
// Clearing next first matters for an agent that comes from another list, as it would otherwise
// drag its old successors along. A null tail stands for an empty list, and then the agent becomes
// head as well.
template <class T, class List>
void AppendAgent(List* list, T* agent) {
    agent->next = nullptr;
    if (list->tail) list->tail->next = agent;
    else list->head = agent;
    list->tail = agent;
}
// The list is singly linked, so the walk carries the predecessor along to close the gap. An agent
// that is not in the list changes nothing.
template <class T, class List>
void UnlinkAgent(List* list, const T* agent) {
    T* before = nullptr;
    for (T* a = list->head; a; before = a, a = a->next) {
        if (a != agent) continue;
        if (before) before->next = a->next;
        else list->head = a->next;
        // Removing the last entry moves tail back to its predecessor, or to null when it was the
        // only one, which AppendAgent takes as empty.
        if (list->tail == a) list->tail = before;
        return;
    }
}
}  // namespace

// A new spy is placed at its home and belongs to no list until AddSpy. With a null location it
// starts at 0, 0 without a home.
CSpy::CSpy(int owner, loc_eco* from)
    : state(AGENT_AT_REST), clan(owner), placement(from), home(from), destination(nullptr), speed(AGENT_SPEED),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr) {}
// Each pointer the record holds is passed on here; the clan is kept as a number and needs no move.
void CSpy::Relocate(const KernelRelocation& r) {
    r.Move(placement);
    r.Move(home);
    r.Move(destination);
    r.Move(route);
    r.Move(next);
}
// The list is found through the clan number, so that number must match the list the spy is in.
CSpy::~CSpy() {
    if (CClanData* data = clan_Data(clan)) UnlinkAgent(&data->spies, this);
    screenLink_ForgetRecord(this);
}
// Unlike CScout::SendTo this overrides a journey under way. Clearing placement means clan_HasSpyAt
// stops finding the spy as soon as it leaves.
int CSpy::SendTo(loc_eco* target) {
    state = AGENT_TRAVELLING;
    placement = nullptr;
    speed = AGENT_SPEED;
    destination = target;
    step = 0;
    return 1;
}

CScout::CScout(int owner, loc_eco* from)
    : state(AGENT_AT_REST), clan(owner), targetX(0.0f), targetY(0.0f), home(from), speed(AGENT_SPEED),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr) {}
void CScout::Relocate(const KernelRelocation& r) {
    r.Move(home);
    r.Move(route);
    r.Move(next);
}
CScout::~CScout() {
    if (CClanData* data = clan_Data(clan)) UnlinkAgent(&data->scouts, this);
    screenLink_ForgetRecord(this);
}
void CScout::SendTo(float toX, float toY) {
    // A scout already travelling keeps its target; the new one is dropped.
    if (state != AGENT_AT_REST) return;
    state = AGENT_TRAVELLING;
    speed = AGENT_SPEED;
    targetX = toX;
    targetY = toY;
    step = 0;
}

void CClanData::AddSpy(CSpy* spy) {
    if (spy) AppendAgent(&spies, spy);
}
void CClanData::AddScout(CScout* scout) {
    if (scout) AppendAgent(&scouts, scout);
}
// SendTo changes no list links, so the walk can go on from the same spy.
void CClanData::RecallSpiesFrom(loc_eco* location) {
    for (CSpy* s = spies.head; s; s = s->next)
        if (s->placement == location) s->SendTo(s->home);
}
// Each loop ends only because deleting an agent takes it off the list and so moves head on.
void CClanData::ClearAgents() {
    while (spies.head) delete spies.head;
    while (scouts.head) delete scouts.head;
    while (messengers.head) delete messengers.head;
}

void clan_AddSpy(int clan, CSpy* spy) {
    if (CClanData* data = clan_Data(clan)) data->AddSpy(spy);
}
void clan_AddScout(int clan, CScout* scout) {
    if (CClanData* data = clan_Data(clan)) data->AddScout(scout);
}
int clan_HasSpyAt(int clan, const loc_eco* location) {
    const CClanData* data = clan_Data(clan);
    // Travelling spies have a null placement, so a null location would match them if it were let
    // through.
    if (!location || !data) return 0;
    for (const CSpy* s = data->spies.head; s; s = s->next)
        if (s->placement == location) return 1;
    return 0;
}
void agents_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CSpy>(0x41470001, "CSpy");
    kernel_RegisterClass<CScout>(0x41470002, "CScout");
    messenger_RegisterClasses();
    prisoner_RegisterClasses();
}

void CSpy_DailyStep(clan_SpyList*) {}
void CScout_DailyStep(clan_ScoutList*) {}
void CClanData_DecideSpies(CClanData*, loc_eco*) {}
void CScout_Decide(loc_eco*) {}

// Placement is kept, so clan_HasSpyAt still finds these spies.
void CClanData_StopSpiesAt(CClanData* data, loc_eco* location) {
    if (!data) return;
    for (CSpy* s = data->spies.head; s; s = s->next)
        if (s->placement == location) s->state = AGENT_AT_REST;
}

void clan_MoveScoutsOfTerritory(CClanData* loser, CClanData* taker, int territory) {
    // With one clan on both sides, moved scouts would be appended to the list being walked, and
    // the walk could go round forever.
    if (!loser || !taker || loser == taker) return;
    CScout* s = loser->scouts.head;
    while (s) {
        // Taken before the move, since AppendAgent clears next.
        CScout* after = s->next;
        if (s->home && territory_AtCell(s->home->mapX, s->home->mapY) == territory) {
            UnlinkAgent(&loser->scouts, s);
            // Away from home it turns back; at home it simply stays.
            s->state = AGENT_AT_REST;
            s->x = float(s->home->mapX);
            s->y = float(s->home->mapY);
            // The destructor looks up the list by this number, so it has to change together with
            // the list.
            s->clan = taker->clan;
            taker->AddScout(s);
        }
        s = after;
    }
}

void CClanData_RemoveAgentsWithHome(CClanData* data, loc_eco* location) {
    if (!data) return;
    for (CSpy* s = data->spies.head; s;) {
        // Read before the delete, which frees the spy. Scouts with this home are left alone.
        CSpy* after = s->next;
        if (s->home == location) delete s;
        s = after;
    }
    CMessenger::RemoveWithHome(&data->messengers, location);
}

void CClanData_DeleteSpiesAndMessengers(CClanData* data) {
    if (!data) return;
    while (data->spies.head) delete data->spies.head;
    while (data->messengers.head) delete data->messengers.head;
}

