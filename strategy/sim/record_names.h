// record_names.h -- the names of clans, territories, leaders and armies as
// the messages print them.
#pragma once

class army;

// Clan n's name, "" for a number outside 1 to 68.
const char* clan_Name(int clan);
// Territory n's name as shown: its owner's name.
const char* territory_Name(int territory);
// Forename, a blank, surname of leader n (1-based), into the buffer.
void leader_FullName(int leader, char* buffer, int size);
// The army's whole name as the screens show it (number with its ordinal,
// home, its order's word), into the buffer: the pages and the battle files.
void army_FileName(const army* a, char* buffer, int size);
