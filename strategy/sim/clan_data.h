// clan_data.h -- what each clan keeps besides its clan record: its agents'
// lists and the memory a computer clan decides with (trust, hostile acts,
// threat weights, strength estimates, army limits); the table of the 69
// records; and the clan-wide operations that change who owns what.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/strat_constants.h"

class CSpy;
class CScout;
class CMessenger;
class CBattle;
class army;
class loc_eco;
struct event_type;

constexpr int CLAN_DATA_ENTRIES = CLAN_LAST + 1;  // clan numbers 0 to 68
constexpr int32_t CLAN_REVIEW_SECONDS = 2592000;  // 30 days of 86400 seconds
constexpr float CLAN_DEFAULT_RANGE = 10000.0f;
constexpr float RELATION_DESTROYED = -3.0f;
constexpr int32_t CLAN_UNMET_STRENGTH = -1;
constexpr int32_t CLAN_UNSEEN_TROOPS = 15;        // what a clan guesses where it has no spy
constexpr int CLAN_LIVE_AT_START = 68;

// A clan's list of one kind of agent.  The owner word stays 0 in play.
struct clan_SpyList {
    int32_t owner;
    CSpy* head;
    CSpy* tail;
};
struct clan_ScoutList {
    int32_t owner;
    CScout* head;
    CScout* tail;
};
struct clan_MessengerList {
    int32_t owner;
    CMessenger* head;
    CMessenger* tail;
};

class CClanData : public CKernelObject {
public:
    // Empty lists, each clan at its own place in the order, full trust, the
    // default range, active with a review every 30 days.
    CClanData();
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves the agents alone: they belong to the heap the data lives in.
    ~CClanData() override = default;
    using CKernelObject::operator new;

    // ---- agents ----
    void AddSpy(CSpy* spy);
    void AddScout(CScout* scout);
    void AddMessenger(CMessenger* messenger);
    // Every spy placed at the location sets off for home.
    void RecallSpiesFrom(loc_eco* location);
    // The spies placed at the location become idle (it changed hands).
    void StopSpiesAt(loc_eco* location);
    // The spies whose home is the location are deleted.
    void RemoveSpiesWithHome(loc_eco* location);
    // The spies or scouts of the location move to another location of the
    // lists' owner clan, or are deleted when there is none.
    void RehomeSpies(loc_eco* location);
    void RehomeScouts(loc_eco* location);
    // Every spy deleted (a destroyed clan).
    void DeleteSpies();
    // A computer clan's spy decision for one of its locations.
    void DecideSpies(loc_eco* location);
    // Deletes every spy, scout and messenger (nothing in play calls it).
    void ClearAgents();

    // ---- the clan's locations ----
    // Scores every location of the clan's list (time now), then sorts the
    // list, safest first.
    void RateLocations();
    // -1 (hostile all round) to 1 (friendly all round); 0 when even.
    float RateLocation(loc_eco* location);

    // ---- memory of the other clans ----
    void CountHostileAct(int clan);
    void CountRefusal(int clan);
    void AddPayment(int clan, int32_t n);
    void SubtractPayment(int clan, int32_t n);

    // ---- the review of a turn-table clan ----
    // Every reviewPeriod x 30 days strengths, threats and the order are
    // renewed; then, with posture 0, an attack on the most threatening clan
    // is planned.
    void Review();
    void EstimateStrengths();
    void RateThreats();
    void SortThreats();
    // Never called: the clan (1 to 68, not itself nor clan 1) with the
    // highest threat weight, 0 when none is above 0.
    int MostThreatening() const;
    // Never called: threat[k] = the sign of (own home troops - the home
    // troops of k's locations it has spies at) for every clan it has met.
    void RateThreatsBySpies();

    // ---- attack plans ----
    // 1 when armies were sent against the target clan.
    int PlanAttack(int target);
    // Men of the clan's armies in order 0 or 13 that have a leader.
    int AvailableTroops();
    // Gathers armies for an attack on the location; 1 when they were sent.
    int LaunchAttack(loc_eco* location, int avail, int need);

    // ---- changes of ownership ----
    // This clan takes the territory from its owner, with its locations.
    void TakeTerritory(int territory);
    // This clan destroys the clan: takes its territories and ends it.
    void DestroyClan(int clan);

    int32_t posture;  // 0 at creation; nothing changes it
    clan_SpyList spies;
    clan_ScoutList scouts;
    clan_MessengerList messengers;
    int32_t lastReview;                      // game seconds
    float threat[CLAN_DATA_ENTRIES];
    int32_t order[CLAN_DATA_ENTRIES];        // clan numbers by threat
    float trust[CLAN_DATA_ENTRIES];
    int32_t hostileActs[CLAN_DATA_ENTRIES];
    int32_t lastHostileAct[CLAN_DATA_ENTRIES];
    int32_t payments[CLAN_DATA_ENTRIES];
    int32_t lastRefusal[CLAN_DATA_ENTRIES];
    int32_t refusals[CLAN_DATA_ENTRIES];
    int32_t shortfalls[CLAN_DATA_ENTRIES];
    int32_t strength[CLAN_DATA_ENTRIES];     // -1 for a clan not met
    float range;                             // how far its locations' neighbours reach
    int32_t maxArmies;
    int32_t maxTroops;
    int32_t reserved[3];
    int32_t clan;
    int32_t reviewPeriod;
    int32_t active;                          // 0 once destroyed
};

// The envoy question page's data.
class DiplomacyInfo : public CKernelObject {
public:
    void Relocate(const KernelRelocation&) override {}
    ~DiplomacyInfo() override = default;
    using CKernelObject::operator new;

    event_type* page;
    CBattle* battle;
};

// The 69 records, one kernel object so that compaction and a heap image
// reloaded elsewhere move the pointers with the heap.
class clan_DataTable : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    // Deletes the records.
    ~clan_DataTable() override;
    using CKernelObject::operator new;

    CClanData* entries[CLAN_DATA_ENTRIES];
};

// Registered for the strategic heap image; null outside a campaign.
extern clan_DataTable* gClanDataTable;
// Clans still alive: 68 at a start, one fewer for each destroyed clan.
extern int32_t gClanLiveCount;

// The clan's record, or null for a number outside 0 to 68 or no table.
CClanData* clan_Data(int clan);

// New records for clans 0 to 68, new location lists, new army lists; the
// live count back to 68.
void clan_CreateAll();
// Gives the records and their table back (the lists go with the locations
// and armies).
void clan_FreeAll();
// Every clan's location list and army list emptied (nothing calls it).
void clan_ClearAllLists();

// Takes the location out of the clan's list (fatal when it is not there);
// a clan left without a location gets its page, the player's forced and
// ending the campaign.
void clan_RemoveLocation(int clan, loc_eco* location);
// The answer handlers of the player's last page: the outcome movie and the
// end of the campaign.
int32_t rm_DefeatMovie5(int32_t answer, void* data);
int32_t rm_DefeatMovie3(int32_t answer, void* data);
// The player reveals the territory; any other clan marks it seen.
void clan_LearnTerritory(int territory, int clan);

// The day's clan turn: a minor clan's army passes, every live clan's
// agents, then the decisions of the next clan of the turn table.
void clan_DailyTurn();
// What the clan turn asks of the agents, one entry per routine, so that a
// benchmark can time them.  The real routines are the default.
struct clan_AgentCalls {
    void (*spiesDay)(clan_SpyList* list);
    void (*scoutsDay)(clan_ScoutList* list);
    void (*spyDecision)(CClanData* data, loc_eco* location);
    void (*scoutDecision)(loc_eco* location);
};
const clan_AgentCalls& clan_RealAgentCalls();
// Null puts the real routines back.
void clan_SetAgentCalls(const clan_AgentCalls* calls);
// Both cursors back to 0 (a new campaign, tests).
void clan_ResetTurnCursors();
int clan_MinorCursor();
int clan_TurnCursor();
// Both cursors as a saved game held them: the turn cursor 0 to 17, the minor
// cursor 0 to 68; false, and nothing changed, for either outside its range.
bool clan_SetTurnCursors(int turn, int minor);

// Never called: each campaign clan's record set up again, its number also
// in its spy and scout lists' owner words.
void clan_ReinitAllData();

// Class keys of the records and their table.
void clanData_RegisterClasses();
