// clan_types.h -- the clan and territory records and the two tables that
// hold them, for callers that only need the fields.
//
// Clan n and territory n sit at index n - 1.  Both tables are kernel objects
// so that compaction and a heap image reloaded at another base move the
// pointers inside them (names, ring links) with the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/strat_constants.h"

constexpr int CLAN_FIRST = 1;
constexpr int CAMPAIGN1_LAST = 61;          // campaign one: clans and territories 1-61
constexpr int CAMPAIGN2_FIRST = 62;         // campaign two: 62-68
constexpr int CLAN_NAME_SIZE = 32;          // the rename entry writes at most 20 characters
constexpr int CLAN_TURN_ENTRIES = 18;
constexpr int CLAN_TURN_EMPTY = -3;
constexpr int CLAN_MAJOR_COUNT = 16;
constexpr float RELATION_UNMET = -2.0f;
constexpr float RELATION_SELF = 0.8f;

struct territory_node {
    uint8_t territory;
    territory_node* next;
    territory_node* prev;
};

struct clan_record {
    uint8_t major;
    char* name;                    // points at nameText below
    float relation[CLAN_LAST];     // toward clan m at index m - 1; -2.0 not met
    territory_node* territories;   // first node of the ring, null when none
    uint8_t territoryCount;
    uint8_t leaderCount;
    int16_t locationCount;
    int32_t population;
    int32_t money;
    // Written by the "clan_stat" statement: three troop shares adding up
    // to 1 (a new location copies them as its tax rate and two clan
    // values), a percentage as a fraction and eight weapon codes.
    float taxRate, valueB, valueC;
    float percentage;
    uint8_t weapons[8];
    // The clan's own copy of its name: the text pool is reloaded at every
    // strategic start, and a rename must not write into it.
    char nameText[CLAN_NAME_SIZE];
};

struct territory_record {
    const char* ownerName;
    int16_t centreX, centreY;
    int32_t pixelCount;
    uint8_t owner;                 // 0 while between two owners
    uint8_t locationCount;         // locations standing in it
    uint8_t seenBy[CLAN_LAST + 1]; // by clan k at index k
    int32_t maxX, minX, maxY, minY;
    CArmyReferenceList armies;
};

class clan_Table : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~clan_Table() override = default;
    using CKernelObject::operator new;

    clan_record clans[CLAN_LAST];
    // One ring node per territory, made with the table and reused.
    territory_node nodes[CLAN_LAST];
};

class territory_Table : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~territory_Table() override = default;
    using CKernelObject::operator new;

    territory_record territories[CLAN_LAST];
};

// The two tables (registered for the strategic heap image); null outside a
// campaign.
extern clan_Table* gClanTable;
extern territory_Table* gTerritoryTable;

// Record n, or null for a number outside 1 to 68 or no table.
clan_record* clan_Get(int clan);
territory_record* territory_Get(int territory);
