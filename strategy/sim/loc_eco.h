// loc_eco.h -- the location record and its three companions: a building,
// a unit of worked land and a seller node.  All live in the kernel heap and
// are saved with the strategic heap image, so each relocates its own
// pointers when an image is reloaded at another base.
//
// Each class has the kernel object's two virtual operations and no other, so
// that a heap image can put its class key where the table pointer was.
// Fields keep the order and widths the rest of the strategic code and the
// screens expect.  A new record is zero-filled by the heap, then the
// constructor sets what differs from zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/strat_constants.h"

class army;
class sent_caravans;
class loc_building;
class unit_of_worked_land;
class item_sellers;

// Where a location stands.
struct loc_Position {
    int16_t x;
    int16_t y;
    int16_t territory;  // 1-based
};

// Experience the founders bring, one value per crafting trade.
struct loc_TradeExperience {
    float builders;
    float bakers;
    float armourers;
    float jewellers;
    float tailors;
};

struct loc_Price {
    float current;
    float pending;  // committed into current by the goods settings
};

struct loc_Shortage {
    float amount;
    int16_t firstDay;
    uint8_t cause;
};

struct loc_SellerRing {
    item_sellers* head;
    int16_t count;
};

constexpr int LOC_NAME_SIZE = 30;
constexpr int LOC_MAX_LEADERS = LEADER_COUNT;
constexpr int LOC_UPDATE_PERIOD = 30;      // days between full updates
constexpr int LOC_AGENT_KINDS = 3;         // messengers, scouts, spies
constexpr int LOC_LAND_WEIGHTS = 5;
constexpr int LOC_RECIPES = 4;
constexpr int LOC_PRISONER_LIST_VALUE = 5;

class loc_eco : public CKernelObject {
    // The class registry reads the virtual table from an empty object.
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    loc_eco() = default;

public:
    // Links the new record into the ring before the neighbour (a ring of one
    // when there is none), counts it and sets the creation values.
    loc_eco(const char* name, int flag, int clan, const loc_Position& position, float population,
            float money, const loc_TradeExperience& experience, loc_eco* neighbour);
    // Kernel heap relocation: the first virtual operation.
    void Relocate(const KernelRelocation& relocation) override;
    // Unlinks the record; its successor becomes the current location.
    ~loc_eco() override;

    using CKernelObject::operator new;
    // Construction in a given zero-filled buffer, for tests of the record
    // alone; such a record is ended by its destructor, never deleted.
    static void* operator new(std::size_t, void* at) noexcept { return at; }

    int16_t serial;
    uint8_t clan;
    char name[LOC_NAME_SIZE];
    uint8_t condition;
    uint8_t foundFlag;
    uint8_t landClaimFlag;
    int16_t updatePeriod;
    int16_t updateCountdown;
    uint8_t periodicUpdate;
    int16_t armyCount;
    int16_t armyNumber;
    army* armyRing;
    CArmyReferenceList armiesPresent;
    CClanLocationsList neighbours;
    int32_t canFound;
    CPrisonerList prisoners;
    int16_t mapX, mapY;
    int16_t territory;
    float populationShown;
    float population;
    float births, deaths, immigrants, emigrants;
    float morale;
    float hunger;
    float dietImbalance;
    float health;
    float cover1;
    float clothing;
    int32_t plagueDays;
    float plagueExposure;
    float plagueStrength;
    uint8_t leaderCount;
    uint8_t leaders[LOC_MAX_LEADERS];
    float money;
    float incomeRate;
    loc_Price prices[GOODS_COUNT];
    uint8_t agentLevel[LOC_AGENT_KINDS];
    uint8_t agentsReady[LOC_AGENT_KINDS];
    float agentProgress[LOC_AGENT_KINDS];
    float builderExp, farmerExp, quarrymanExp, foresterExp, minerExp, bakerExp, armourerExp,
        tailorExp, jewellerExp;
    int16_t strongholdNotice;
    int16_t farmingOn;
    int16_t quarryProduct;
    int16_t forestryOn;
    int16_t mineProduct;
    int16_t bakerRecipe;
    int16_t armourerItem;
    int16_t tailorsOn;
    int16_t jewellerProduct;
    int16_t jobSettings[9];
    int16_t landWorkers;
    int16_t craftWorkers;
    int16_t herdFarmers;
    float landInUse;
    int16_t jobs[JOB_COUNT];  // indexed by strat_Job
    int16_t farmLand, mineLand, quarryLand, forestLand, plainLand;
    float landWeights[LOC_LAND_WEIGHTS];
    float landWeightSum;
    uint8_t jobLocks[JOB_COUNT];
    float buildingBuilders, partBuilders;
    int16_t buildingsUnfinished, partsUnfinished;
    uint8_t strongholdUnderway;
    float stock5, stock6, stock7;
    float pastureNeed;
    int16_t cull5, cull6, cull7;
    float stock10, stock12, stock13, stock11, stock8, stock9, stock0, stock1, stock2, stock4, stock3;
    float foodTotal;
    float stock20, stock18, stock19, stock17, stock14, stock15, stock16;
    float equipment[GOODS_EQUIPMENT_COUNT];
    uint8_t goodsOfTheDay;
    float yearChange[FORECAST_SERIES_COUNT];
    int16_t autoTrade;
    uint8_t tradeShares[5];
    float rationSize;
    float rationReceived;
    float landEfficiency;
    float builderShare;
    float taxRate;
    float clanValueC, clanValueB;
    int16_t workerScreen[2];
    uint8_t constructionDone;
    float recipeFactors[LOC_RECIPES];
    loc_Shortage shortages[FORECAST_SERIES_COUNT];
    int16_t offered[GOODS_COUNT];
    loc_SellerRing sellerRings[GOODS_COUNT];
    int16_t sentCaravanCount;
    int16_t tradeWord;
    sent_caravans* sentCaravans;
    int16_t landUnitsByKind[LAND_KIND_COUNT];
    unit_of_worked_land* landRing;
    int16_t landUnitCount;
    loc_building* buildingRing;
    int16_t buildingCount;
    int16_t built1;
    int16_t built4;
    int16_t count1;
    int16_t planned1;
    int16_t count4;
    int16_t planned4;
    int16_t built16, built32;
    int16_t built64;
    int16_t count16, count32, count64;
    int16_t planned16, planned32;
    int16_t planned64;
    float spoilage;
    int16_t strongholdsCompleted;
    loc_eco* next;
    loc_eco* prev;
    // The town panel's ration slider, 0 to 1.
    float rationShare;
};

class loc_building : public CKernelObject {
    // The class registry reads the virtual table from an empty object.
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    loc_building() = default;

public:
    // Belongs to the current location: copies its cell and territory, adds
    // its capacity to the location's planned totals and links it before the
    // neighbour (a ring of one when there is none).
    loc_building(int type, loc_building* neighbour, int flag);
    void Relocate(const KernelRelocation& relocation) override;
    ~loc_building() override;

    using CKernelObject::operator new;
    static void* operator new(std::size_t, void* at) noexcept { return at; }

    uint8_t flag;
    int16_t type;
    int16_t complete;
    int16_t forecastDone;
    float progress;
    float progressForecast;
    int32_t daysLeft;
    int16_t stored[GOODS_COUNT];
    int32_t capacity;
    int16_t mapX, mapY, territory;
    loc_eco* location;
    loc_building* next;
    loc_building* prev;
};

class unit_of_worked_land : public CKernelObject {
    // The class registry reads the virtual table from an empty object.
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    unit_of_worked_land() = default;

public:
    // Belongs to the current location; counted in total and by kind.
    unit_of_worked_land(int16_t x, int16_t y, int kind, int value, int16_t workers, int16_t herd7,
                        int16_t herd5, int16_t herd6, int16_t yield, unit_of_worked_land* neighbour);
    // The same for a named owner, which need not be the current location.
    unit_of_worked_land(loc_eco* owner, int16_t x, int16_t y, int kind, int value,
                        int16_t workers, int16_t herd7, int16_t herd5, int16_t herd6,
                        int16_t yield, unit_of_worked_land* neighbour);
    void Relocate(const KernelRelocation& relocation) override;
    ~unit_of_worked_land() override;

    using CKernelObject::operator new;
    static void* operator new(std::size_t, void* at) noexcept { return at; }

    int16_t mapX, mapY;
    uint8_t kind;
    uint8_t value;
    int16_t workers;
    int16_t herd7, herd5, herd6;
    int16_t yield;
    unit_of_worked_land* next;
    unit_of_worked_land* prev;
    // The location it was counted in, so that deleting it uncounts it there.
    loc_eco* location;
};

class item_sellers : public CKernelObject {
    // The class registry reads the virtual table from an empty object.
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    item_sellers() = default;

public:
    // A node naming a location that offers the goods, linked at the end of
    // the owner's ring of that goods and counted.
    item_sellers(loc_eco* owner, loc_eco* seller, int goods);
    void Relocate(const KernelRelocation& relocation) override;
    ~item_sellers() override;

    using CKernelObject::operator new;
    static void* operator new(std::size_t, void* at) noexcept { return at; }

    loc_eco* seller;
    item_sellers* next;
    item_sellers* prev;
    // The ring the node sits in: deleting the head must move the head on,
    // and the count must follow the ring.
    loc_eco* owner;
    int16_t goods;
};
