// leader.h -- the 60 leaders: the record, the static table filled from the
// leader statistics file, the array the game plays with, their ratings,
// assigning them to locations and the two daily leader events.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/strat_constants.h"

class loc_eco;
class army;

constexpr const char* kLeaderStatsPath = "Fenwy\\Data\\leaderstat.txt";
constexpr int LEADER_FORENAME_FIRST = 482;  // + 0..49
constexpr int LEADER_SURNAME_FIRST = 534;   // + 0..59
constexpr int LEADER_FORENAMES = 50;
constexpr int LEADER_SURNAMES = 60;
constexpr int LEADER_WEAPON_MAX = 24;
constexpr int LEADER_EQUIPMENT_MAX = 3;
constexpr int LEADER_MAX_AT_LOCATION = 10;  // arrivals stop at this many
constexpr uint32_t LEADER_DEFAULT_SEED = 12345;

struct leaders_type {
    loc_eco* heldAt;      // prisoner here; null when free
    float leadership;
    float unnamed;        // 1.0 from the constructor; not copied into the array
    float combat, brawn, brain, stealth, diplomacy, loyalty, rank;
    float fame;
    float morale;
    loc_eco* home;
    class army* army;
    uint8_t weapon;       // troop type + 1, 0 none
    uint8_t equipment2, equipment3;
    int16_t worth;
    int16_t forename;     // text id 482..531
    int16_t surname;      // text id 534..593
};

class leader_Array : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~leader_Array() override = default;
    using CKernelObject::operator new;

    leaders_type leaders[LEADER_COUNT];
};

// The static table (filled by leader_LoadStats) and the array in the kernel
// heap (registered for the strategic heap image; null outside a campaign).
extern leaders_type gLeaderStats[LEADER_COUNT];
extern leader_Array* gLeaderArray;
extern int16_t gLeaderArrivalCursor;
// The file's first section: the start leader pair of each major clan index.
extern uint8_t gLeaderPairsRead[16][2];

// Leader i (0-based) of the array, null outside 0..59 or without an array.
leaders_type* leader_Get(int leader);

// The record's constructor values, for every static record (start-up).
void leader_InitStaticTable();
// Reads the statistics file into the static table, completing it with
// random leaders drawn after seeding the C library generator; the pairs of
// the first section replace the set-up record's pairs 1-16.
void leader_LoadStats(uint32_t seed);
// The same over text in memory, named as the file it came from.
void leader_LoadStatsText(const char* name, const char* text, uint32_t size, uint32_t seed);
// The shell's scaling of the nine statistics and fame of the static table
// by 1/7 (worth keeps its value).
void leader_ScaleStats();
// The array for a new game, copied from the static table; cursor 1.
void leader_CreateAll();
void leader_FreeArray();

float leader_Fame(const leaders_type& l);
int16_t leader_Worth(const leaders_type& l);
float leader_RatingOf(int leader);
int leader_IntRatingOf(int leader);
float leader_StaticRating(int leader);
int leader_StaticIntRating(int leader);

void leader_AssignToLocation(loc_eco* location, int leader, int16_t worth);
void leader_RemoveFromLocation(int leader);
void leader_Recycle(int leader);
int leader_OnDismissAnswer(int answer, void* leader);
// The answer to a leader's offer to the player's clan (0 yes): he joins the
// location he offered himself to on a yes; a no leaves him without a home.
int32_t leader_OnOfferAnswer(int32_t answer, void* leader);

void leader_DailyArrival();
void leader_DailyLoyalty();

// Forename, a blank, surname of leader n (1-based), into the buffer.
void leader_FullName(int leader, char* buffer, int size);
