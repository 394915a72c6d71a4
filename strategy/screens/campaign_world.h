// campaign_world.h -- the strategic simulation's share of starting a new
// campaign and of ending it: the clan and territory tables, the leaders, the
// texts, the campaign map's layers, the start locations and the news log.
// The game's start-up runs the steps one by one, with its screens' own
// steps (fonts, sprites, the cursor, the view) between them; a campaign
// built by strat_NewCampaignWorld alone is complete without those, so the
// tools and the tests share the game's sequence.
#pragma once

// Starts campaign one (0) or two (1) from the data folder's archive: every
// step of a strategic start that runs the simulation, in the game's order.
void strat_NewCampaignWorld(int campaign);
// Gives back all that strat_NewCampaignWorld took and clears the state that
// pointed into it.
void strat_FreeCampaignWorld();

// The steps, in their order.  A first start (not one the front end's own
// campaign began): the set-up record, the texts and the leaders' statistics
// scaled to the campaign.
void strat_CampaignFirstStart();
// The battle and event lists emptied and the per-clan tables made.
void strat_CampaignTables();
// The leaders, the clan and territory tables, the texts.
void strat_NewCampaignRecords();
// The map's layers and resources, the land counts, the calendar.
void strat_NewCampaignMap();
// Territories, relations, the player's clan, the type tables, the start
// locations.
void strat_NewCampaignClans();
// The player's location made current, the clans' statistics script, the
// news log, the routes.
void strat_NewCampaignPeople();
// The clan turns, the first events, the neighbours, the clans' ratings of
// their locations, the check of locations in one place.
void strat_StartCampaignTurns();
// The map's layers and its image, given back and forgotten.
void strat_FreeCampaignMap();
// What strat_FreeCampaignWorld gives back after the territory tables.
void strat_FreeCampaignRecords();

// Makes the clan the player's: the current clan, with the clan table set
// up for it and the economy asked to recompute.
void rm_SetPlayerClan(int clan);
// Walks the ring from the current location, at most once round, to the
// first location of the clan and makes the location reached current;
// answers the steps taken.
int rm_MakeClanLocationCurrent(int clan);

// Number of locations in the ring and of clans holding at least one.
int strat_CountLocations();
int strat_CountClansWithLocations();
