// campaign_world.cpp -- a new campaign's simulation, from the data folder.
#include "strategy/screens/campaign_world.h"

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_map.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/news.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr uint32_t kStartSeed = 9876;
}  // namespace

void strat_NewCampaignWorld(int campaign) {
    crand_Seed(kStartSeed);
    gScreenLink.campaign = uint8_t(campaign ? 1 : 0);
    rm_SetCampaignMapSize();

    // The set-up record, the texts and the leaders' statistics of a start.
    screenLink_FirstStartSetup();
    textDb_Load();
    leader_LoadStats(LEADER_DEFAULT_SEED);
    leader_ScaleStats();
    clan_CreateLocationLists();

    // The new campaign itself.
    leader_CreateAll();
    territory_AllocTables();
    textDb_Load();
    rm_LoadMapLayers(0);
    rm_LoadResourceLayer();
    territory_CountLandTypes();
    calendar_Init();
    territory_Init();
    clan_InitRelations();
    rm_SetPlayerClan(campaign ? CAMPAIGN2_FIRST : gScreenLink.playerClan);
    rm_InitTypeTables();
    loc_CreateStartLocations();
    rm_MakeClanLocationCurrent(gStrat.currentClan);
    news_Log = new news_system();

    clan_BuildTurnTable();
    loc_CheckSamePlace();
}

void strat_FreeCampaignWorld() {
    territory_FreeTables();
    rm_FreeTextAndLeaders();
    loc_DeleteAll();
    clan_FreeLocationLists();
    delete news_Log;
    news_Log = nullptr;
    for (uint8_t*& layer : gScreenLink.mapLayers) {
        if (layer) gKernel->Free(layer);
        layer = nullptr;
    }
    gStrat.currentLocation = nullptr;
    gStrat.locationCount = 0;
    gStrat.locationChanged = 0;
}

void rm_SetPlayerClan(int clan) {
    gStrat.currentClan = uint8_t(clan);
    clan_ReinitForCurrentClan();
}

int rm_MakeClanLocationCurrent(int clan) {
    loc_eco* l = gStrat.currentLocation;
    if (!l) return 0;
    int steps = 0;
    while (steps < gStrat.locationCount && l->clan != clan) {
        l = l->next;
        ++steps;
    }
    loc_MakeCurrent(l);
    return steps;
}

int strat_CountLocations() {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return 0;
    int n = 0;
    loc_eco* l = start;
    do {
        ++n;
        l = l->next;
    } while (l && l != start && n <= gStrat.locationCount);
    return n;
}

int strat_CountClansWithLocations() {
    int n = 0;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
        if (const clan_record* r = clan_Get(c); r && r->locationCount > 0) ++n;
    return n;
}
