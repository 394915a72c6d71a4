// scout.h -- the clans' scouts: each walks from its home toward a map point,
// stops to explore the first territory its clan has not seen, walks home and
// reports, so that its clan learns the territory and meets its owner.  The
// scouts of a clan sit in its CClanData's scout list.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_daily.h"

class loc_eco;
class route_path;
class army;
struct clan_ScoutList;

constexpr uint32_t SCOUT_AT_REST = 0;
constexpr uint32_t SCOUT_TRAVELLING = 2;
constexpr uint32_t SCOUT_EXPLORING = 3;
constexpr int32_t SCOUT_SPEED = 16;          // route points a day
constexpr int SCOUT_AGENT_KIND = AGENT_SCOUT;
constexpr int32_t SCOUT_PIXELS_A_DAY = 200;  // exploring takes a day per 200 pixels
constexpr int SCOUT_REPORT_TEXT = 1082, SCOUT_REPORT_FORM = 27;
constexpr int SCOUT_CAUGHT_TEXT_CLAN1 = 1107, SCOUT_CAUGHT_FORM_CLAN1 = 1;
constexpr int SCOUT_CAUGHT_TEXT = 1084, SCOUT_CAUGHT_FORM = 10;
constexpr int SCOUT_CAUGHT_KIND = 9;         // the caught page's kind (category 1)
constexpr float SCOUT_DEATH_LOSS = 0.3f;     // of the relation toward the catcher

// What a scout brings home: a plain block of the C allocator, freed by
// CScout::OnReport (or at once when its page is not shown).
struct scout_report {
    int32_t clan;
    int32_t territory;
};

class CScout : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CScout() = default;

public:
    // At rest on its home's map cell, without a route or links.
    CScout(int clan, loc_eco* home);
    // Every pointer: home, route and both links.
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves the list it is still in and is forgotten by whatever names it;
    // the route goes with the list operations, not here.
    ~CScout() override;
    using CKernelObject::operator new;

    // Drops any route and stamps the sending; a scout at rest then routes to
    // the point (and stays at rest when there is no path).
    void SendTo(float x, float y);
    void Route(float x, float y);
    // At rest, and walking home unless it stands there.
    void GoHome();
    int IsAtHome() const;
    // To route point [step], with the encounter check of the territory there.
    void Step();
    void StartScouting();
    // Never called: at rest on its home's cell at the route's start.
    void Reset();
    // Its marker and route on the map view (the map view's).
    void Draw();

    // The day of every scout of the list.  Whoever holds the list keeps it
    // where it is (pins its record).
    static void DailyStep(clan_ScoutList* list);
    // A computer clan sends the location's ready scouts to territories its
    // clan has not seen.
    static void Decide(loc_eco* location);
    // The report applied: the player sees the territory; the clan meets its
    // owner.  Frees the report; 1.
    static int32_t OnReport(int32_t answer, void* report);
    // The answer to the player's army that caught a scout: 0 puts it to
    // death, anything else lets it go.  1.
    static int32_t OnCaughtAnswer(int32_t answer, void* catcher);
    // Put to death: the scout's clan likes its catcher 30% less, and the
    // scout is removed.
    static void Execute(clan_ScoutList* list, CScout* scout);
    static void ExecuteFromList(CScout* scout);

    static void InitList(clan_ScoutList* list);
    static void Append(clan_ScoutList* list, CScout* scout);
    // Route deleted, out of the list, not deleted.
    static void Unlink(clan_ScoutList* list, CScout* scout);
    // Route deleted, out of the list, deleted.
    static void Remove(clan_ScoutList* list, CScout* scout);
    static void DeleteAll(clan_ScoutList* list);
    // Scouts of the location get another home of the list's owner clan, or
    // are removed when it has none (always, while the owner word is 0).
    static void RehomeOrRemove(clan_ScoutList* list, loc_eco* location);

    int32_t caughtBy;           // the clan whose army caught it, 0 none
    uint32_t resumeAt;          // game seconds when exploring ends
    int32_t clan;
    uint32_t state;
    int32_t lastEncounter;      // game seconds of the sending or of being caught
    int32_t exploredTerritory;  // what it will report
    float targetX, targetY;
    int32_t territoryUnder;     // at the last step, 0 none
    loc_eco* home;
    int32_t speed;
    float x, y;
    int32_t step;
    route_path* route;
    CScout* next;
    CScout* prev;
};

// A territory changes hands: the loser's scouts whose home stands in it
// leave its list, stop (walking home when away) and join the taker's, whose
// scouts they now are.
class CClanData;
void clan_HandOverScouts(CClanData* loser, CClanData* taker, int territory);

// The scout passing through the territory may be caught by an army standing
// there, while its clan has not seen the territory; 1 when it was.
int territory_CheckScoutEncounter(int territory, CScout* scout);
