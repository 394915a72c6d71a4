// rm_standins.cpp -- the strategic game's stand-ins for the parts of the
// program that do not exist yet, one section each; every section is
// replaced whole when its part is built.
#include "strategy/screens/rm_standins.h"

#include <cstring>

#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"

// ---- clan data and army references ----
void CClanData::RateLocations() {}
void clan_CreateAll() {
    clan_CreateLocationLists();
    clan_CreateArmyLists();
    // The heap the last campaign's lists were in has been emptied.
    gClanAgents = nullptr;
    gClanAgents = new clan_AgentLists();
}

// ---- routes ----
void loc_BuildNeighbourLists() {}

// ---- sound ----
void bsnd_LoadScreenBank() {}
TSound gSound;
bsnd_Record gBsndRecord = {0, -1, 0, 0.0f, {}, {}, 0};
void bsnd_ResetRecord() {
    gBsndRecord = {0, -1, 0, 0.0f, {}, {}, 0};
    gSound = TSound();
}
void bsnd_Play(int32_t slot, int32_t variants, float volume) {
    ++gBsndRecord.plays;
    gBsndRecord.lastSlot = slot;
    gBsndRecord.lastVariants = variants;
    gBsndRecord.lastVolume = volume;
    if (slot >= 0 && slot < kBsndSlots) ++gBsndRecord.slotPlays[slot];
}
void bsnd_Shutdown() {
    gSound.ReleaseAll();
    ++gBsndRecord.shutdowns;
}
void TSound::Init() {}
void TSound::ReleaseAll() { memset(gBsndRecord.loaded, 0, sizeof gBsndRecord.loaded); }
void TSound::LoadSample(int32_t slot, const char*, int32_t) {
    if (slot >= 0 && slot < kBsndSlots) gBsndRecord.loaded[slot] = 1;
}
void TSound::SetEffectsVolume(float volume) { mEffectsAttenuation = 1.0f - volume; }
void TSound::SetVoiceVolume(float volume) { mVoiceVolume = volume; }

// ---- caravans ----
bool caravan_GetDealView(caravan* c, caravan_DealView* view) {
    if (!c) return false;
    caravan_Standin* r = reinterpret_cast<caravan_Standin*>(c);
    view->to = r->to;
    view->money = &r->money;
    view->lineCount = r->lineCount;
    view->lineType = r->lineType;
    view->lineAmount = r->lineAmount;
    return true;
}
caravan* caravan_FromStandin(caravan_Standin* record) { return reinterpret_cast<caravan*>(record); }

// ---- clan data's agents: spies, scouts, messengers ----
clan_AgentLists* gClanAgents = nullptr;
namespace {
template <class T>
void AppendAgent(T** head, T* agent) {
    agent->next = nullptr;
    while (*head) head = &(*head)->next;
    *head = agent;
}
template <class T>
void RemoveAgent(T** head, const T* agent) {
    for (; *head; head = &(*head)->next) {
        if (*head == agent) {
            *head = agent->next;
            return;
        }
    }
}
bool AgentClan(int clan) { return gClanAgents && clan >= 0 && clan < AGENT_CLAN_ENTRIES; }
}  // namespace

CSpy::CSpy(int owner, loc_eco* from)
    : state(AGENT_AT_REST), clan(owner), placement(from), home(from), destination(nullptr), speed(AGENT_SPEED),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr) {}
void CSpy::Relocate(const KernelRelocation& r) {
    r.Move(placement);
    r.Move(home);
    r.Move(destination);
    r.Move(route);
    r.Move(next);
}
CSpy::~CSpy() {
    if (AgentClan(clan)) RemoveAgent(&gClanAgents->spies[clan], this);
    screenLink_ForgetRecord(this);
}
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
    if (AgentClan(clan)) RemoveAgent(&gClanAgents->scouts[clan], this);
    screenLink_ForgetRecord(this);
}
void CScout::SendTo(float toX, float toY) {
    if (state != AGENT_AT_REST) return;
    state = AGENT_TRAVELLING;
    speed = AGENT_SPEED;
    targetX = toX;
    targetY = toY;
    step = 0;
}

CMessenger::CMessenger(int owner, loc_eco* from)
    : clan(owner), state(AGENT_AT_REST), action(0), destination(nullptr), home(from), speed(AGENT_SPEED),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr) {}
void CMessenger::Relocate(const KernelRelocation& r) {
    r.Move(destination);
    r.Move(home);
    r.Move(route);
    r.Move(next);
}
CMessenger::~CMessenger() {
    if (AgentClan(clan)) RemoveAgent(&gClanAgents->messengers[clan], this);
    screenLink_ForgetRecord(this);
}
int CMessenger::SendTo(loc_eco* target) {
    if (state != AGENT_AT_REST) return 0;
    state = AGENT_TRAVELLING;
    speed = AGENT_SPEED;
    destination = target;
    step = 0;
    return 1;
}

void clan_AgentLists::Relocate(const KernelRelocation& r) {
    for (int c = 0; c < AGENT_CLAN_ENTRIES; ++c) {
        r.Move(spies[c]);
        r.Move(scouts[c]);
        r.Move(messengers[c]);
    }
}
void clan_AddSpy(int clan, CSpy* spy) {
    if (spy && AgentClan(clan)) AppendAgent(&gClanAgents->spies[clan], spy);
}
void clan_AddScout(int clan, CScout* scout) {
    if (scout && AgentClan(clan)) AppendAgent(&gClanAgents->scouts[clan], scout);
}
void clan_AddMessenger(int clan, CMessenger* messenger) {
    if (messenger && AgentClan(clan)) AppendAgent(&gClanAgents->messengers[clan], messenger);
}
int clan_HasSpyAt(int clan, const loc_eco* location) {
    if (!location || !AgentClan(clan)) return 0;
    for (const CSpy* s = gClanAgents->spies[clan]; s; s = s->next)
        if (s->placement == location) return 1;
    return 0;
}
int32_t* CMessenger_MessageKind(void* messenger) { return &static_cast<CMessenger*>(messenger)->action; }
void agents_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CSpy>(0x41470001, "CSpy");
    kernel_RegisterClass<CScout>(0x41470002, "CScout");
    kernel_RegisterClass<CMessenger>(0x41470003, "CMessenger");
    kernel_RegisterClass<clan_AgentLists>(0x41470004, "clan_AgentLists");
}
void agents_RegisterPointers() { kernel_Create().RegisterBss(&gClanAgents, STATE_STRATEGIC); }

// ---- battle hand-off ----
rm_BattleSetupPoint gBattleSetup = {};
rm_BattleLaunchRecord gBattleLaunchRecord = {};
void rm_LaunchLocationBattle(loc_eco* location) {
    ++gBattleLaunchRecord.locationBattles;
    gBattleLaunchRecord.location = location;
    if (gKernel) gKernel->SetState(STATE_BATTLE);
}
void rm_WriteBattleSetup() { ++gBattleLaunchRecord.buildingSetups; }

// ---- status bars, panel bodies and portraits ----
void rmScreen_ClanStatusBar(loc_eco*, int) {}
void rmScreen_TownStatusBar(loc_eco*, int) {}
void rmScreen_MilitaryLoadPortraits() {}
int32_t gMilitaryBoxCount = 0;

// ---- economy graph and workforce screen ----
void rmScreen_GraphSetColours() {}
int32_t gGraphType = 0, gGraphWord = 0;
int32_t gPlaceStrongholdMode = 0;

// ---- clan turn and the economy's request ----
uint8_t gEconomyRecompute = 0;
int32_t gClanTurnPosition = 0, gClanTurnCounter = 0;
