// campaign_world.h -- the strategic simulation's share of starting a new
// campaign and of ending it: the clan and territory tables, the leaders, the
// texts, the campaign map's layers, the start locations and the news log.
// What draws (fonts, sprites, the map image, the cursor) is the screens'
// own start-up; a campaign built here is complete without it, so the game's
// stand-in, the tools and the tests share one sequence.
#pragma once

// Starts campaign one (0) or two (1) from the data folder's archive: the
// steps of a strategic start that run the simulation, in their order.
void strat_NewCampaignWorld(int campaign);
// Gives back all that strat_NewCampaignWorld took and clears the state that
// pointed into it.
void strat_FreeCampaignWorld();

// Makes the clan the player's: the current clan, with the clan table set
// up for it.
void rm_SetPlayerClan(int clan);
// Walks the ring from the current location, at most once round, to the
// first location of the clan and makes the location reached current;
// answers the steps taken.
int rm_MakeClanLocationCurrent(int clan);

// Number of locations in the ring and of clans holding at least one.
int strat_CountLocations();
int strat_CountClansWithLocations();
