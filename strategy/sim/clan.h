// clan.h -- the clans: their table, relation levels, start relations, the
// clan turn table, the daily statistics and a clan's appeal to leaders.
#pragma once

#include <cstdint>

#include "strategy/sim/clan_types.h"

// The clans of the running campaign: 1-61, or 62-68 in campaign two.
int clan_CampaignFirst();
int clan_CampaignLast();

// Relation value -> level 0 (not met) or 1 (friendliest) to 5.
uint8_t clan_RelationLevel(float value);
float clan_LevelToRelation(int level);
// 0 for a = b or a pair outside the table, else a's level toward b.
uint8_t clan_RelationLevelBetween(int a, int b);

// Major clan index 1..16 <-> clan number; -1 outside.
int clan_MajorClanNumber(int index);
int clan_MajorClanIndex(int clan);

// Start relations of the campaign's clans, drawn from the strategic
// generator.
void clan_InitRelations();
// Names, empty rings, one territory each, major flags and turn table.
void clan_InitTable();
// Only the major flags and the turn table, as the set-up makes them: what
// the clans own and what they are called stay.
void clan_SetMajorsAndTurnTable();
void clan_ReinitForCurrentClan();
// Entries from the clans in play, as the strategic start makes them over
// the table the set-up made.
void clan_BuildTurnTable();
// The whole table a new campaign starts with, from nothing: the set-up's
// and then the strategic start's entries.
void clan_BuildFullTurnTable();

int clan_TerritoryCount(int clan);
int clan_InTurnTable(int clan);
void clan_RemoveFromTurnTable(int clan);

// The clan turn table: clan numbers, -3 for an empty entry.
extern int32_t gClanTurnTable[CLAN_TURN_ENTRIES];

void clan_SumStatistics();
// 0 up to below 1: how a clan's locations, money and leaders draw leaders.
float clan_Appeal(int clan);

// Registers the class keys of the clan, territory, leader and location list
// objects and their pointer variables for the strategic heap image.
void clan_Register();
