// campaign_world.cpp -- a new campaign's simulation, from the data folder.
#include "strategy/screens/campaign_world.h"

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_stat.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_create.h"
#include "strategy/sim/loc_neighbours.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/news.h"
#include "strategy/sim/route.h"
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
    strat_CampaignFirstStart();
    strat_CampaignTables();
    strat_NewCampaignRecords();
    strat_NewCampaignMap();
    strat_NewCampaignClans();
    strat_NewCampaignPeople();
    strat_StartCampaignTurns();
}

void strat_CampaignFirstStart() {
    screenLink_FirstStartSetup();
    textDb_Load();
    leader_LoadStats(LEADER_DEFAULT_SEED);
    leader_ScaleStats();
}

void strat_CampaignTables() {
    gBattleList.Reset();
    gEventList.Reset();
    clan_CreateAll();
}

void strat_NewCampaignRecords() {
    eco_ResetScratch();
    leader_CreateAll();
    territory_AllocTables();
    textDb_Load();
}

void strat_NewCampaignMap() {
    rm_LoadMapLayers(0);
    rm_LoadResourceLayer();
    territory_CountLandTypes();
    calendar_Init();
    // The frame's calendar step makes the first frame a new day.
    gStrat.firstDay = 1;
}

void strat_NewCampaignClans() {
    territory_Init();
    clan_InitRelations();
    rm_SetPlayerClan(gScreenLink.campaign ? CAMPAIGN2_FIRST : gScreenLink.playerClan);
    rm_InitTypeTables();
    loc_CreateStartLocations();
}

void strat_NewCampaignPeople() {
    rm_MakeClanLocationCurrent(gStrat.currentClan);
    rm_RunScreenDataScript();
    news_Log = new news_system();
    route_InitCampaign();
}

void strat_StartCampaignTurns() {
    clan_BuildTurnTable();
    rm_ScheduleInitialEvents();
    loc_BuildNeighbourLists();
    for (int clan = clan_CampaignFirst(); clan <= clan_CampaignLast(); ++clan) {
        CClanData* data = clan_Data(clan);
        if (!data) continue;
        data->clan = clan;
        data->RateLocations();
    }
    loc_CheckSamePlace();
}

void strat_FreeCampaignWorld() {
    territory_FreeTables();
    strat_FreeCampaignRecords();
}

void strat_FreeCampaignMap() {
    for (uint8_t*& layer : gScreenLink.mapLayers) {
        if (layer) gKernel->Free(layer);
        layer = nullptr;
    }
    // Left set, the next campaign's end would free it again.
    if (gMapImage) gKernel->Free(gMapImage);
    gMapImage = nullptr;
}

void strat_FreeCampaignRecords() {
    // The battles first: they name armies, caravans and locations.
    gBattleList.DeleteAll();
    // Left in the heap, the events would outlive the campaign they belong to.
    gEventList.DeleteAll();
    rm_FreeTextAndLeaders();
    // The calendar's names point into the text just given back; left set,
    // they would be relocated as live pointers at the next compaction.
    calendar_ForgetNames();
    // The caravans and the seller rings first: they point at the locations.
    caravan_DeleteAll();
    eco_ClearAllSellers();
    army_DeleteAll();
    loc_DeleteAll();
    clan_FreeArmyLists();
    clan_FreeLocationLists();
    clan_FreeAll();
    delete news_Log;
    news_Log = nullptr;
    route_FreeTables();
    strat_FreeCampaignMap();
    gStrat.currentLocation = nullptr;
    gStrat.locationCount = 0;
    gStrat.locationChanged = 0;
}

void rm_SetPlayerClan(int clan) {
    gStrat.currentClan = num_Narrow<uint8_t>(clan);
    clan_ReinitForCurrentClan();
    gStrat.locationChanged = 1;  // the daily step brings the location up to date
    gRmState.clanChosen = 1;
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
