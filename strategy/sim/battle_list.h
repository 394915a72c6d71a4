// battle_list.h -- the pending battles of the campaign: attacks, raids,
// sieges, envoy visits, patrol ambushes and field encounters, each at one
// map point, joined by the armies that arrive there.  The battle list lives
// in static data; its battles live in the strategic heap and move with it.
// Once a frame the list is processed: battles that do not concern the
// player are decided at once, one that does asks the player and waits.
//
// The hand-off to the 3D battle (battle_handoff.cpp) and resolving and
// finishing (battle_resolve.cpp) are member functions of CBattle too.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/messenger.h"

class army;
class caravan;
class loc_eco;
class loc_building;
struct leaders_type;

// Outcomes of a side.
constexpr uint32_t BATTLE_LOST = 0;
constexpr uint32_t BATTLE_SURRENDERED = 1;
constexpr uint32_t BATTLE_RETREATED = 2;
constexpr uint32_t BATTLE_WON = 3;
constexpr uint32_t BATTLE_NO_CONSEQUENCE = 4;  // the receiving side of an envoy

// Attackers' side codes; the defenders take the same code with its lowest
// bit cleared.
constexpr int32_t BATTLE_SIDE_LOCATION = 1;
constexpr int32_t BATTLE_SIDE_RAID = 3;
constexpr int32_t BATTLE_SIDE_CARAVAN = 5;
constexpr int32_t BATTLE_SIDE_SIEGE = 7;
constexpr int32_t BATTLE_SIDE_FIELD = 9;
constexpr int32_t BATTLE_SIDE_ENVOY = 11;

// Leader fates.
constexpr int32_t BATTLE_FATE_KILLED = 0;
constexpr int32_t BATTLE_FATE_GOES_OVER = 1;
constexpr int32_t BATTLE_FATE_PRISONER = 2;

constexpr int BATTLE_FATES = 68;
constexpr int BATTLE_PLUNDER = 50;
// The game file's army and building tables.
constexpr int BATTLE_TABLE_SIZE = 100;

struct battle_LeaderFate {
    int32_t leader;  // 0-based
    int32_t fate;
    int32_t clan;
};

class CBattle : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);

public:
    // Every field cleared, both sides empty.
    CBattle();
    // Moves every pointer it holds: the prisoner, location, stronghold, the
    // caravan and army references' heads and tails, and its links.
    void Relocate(const KernelRelocation& relocation) override;
    // Deletes both sides' references and the caravan references (never the
    // armies or caravans).
    ~CBattle() override;
    using CKernelObject::operator new;

    // ---- the battle list (battle_list.cpp) ----
    // 0 when the army's clan owns its target location: it joins the armies
    // present there.  1 otherwise: the caller joins a battle.
    static int StationOrJoin(army* a);
    void AddDefender(army* a);
    void CollectDefenders();
    // 1 the player's clan attacks, 2 it is among the defenders' clans, 3
    // neither.
    int PlayerRole() const;
    // The bubble sort's test: 1 when b is to come before a.
    static int PlayerFirst(const CBattle* a, const CBattle* b);
    // Present for completeness; nothing calls them.
    void TidyBothSides();
    void ClearOrdersBothSides();
    // Posts the question of tables A, B or C when the battle concerns the
    // player; sets the list's busy flag when a page waits.
    void Ask();
    // Drops an army from both sides (it is being deleted).
    void ForgetArmy(const army* a);
    // Drops a caravan's references (it is being deleted).
    void ForgetCaravan(const caravan* c);
    int HasCaravans() const { return caravans.head != nullptr; }

    // ---- resolving and finishing (battle_resolve.cpp) ----
    // An answered battle ends as its answer says: fought in 3D, its
    // "Results" are read and it is finished; left to the arithmetic, it is
    // resolved; given up, nothing more happens.
    void Conclude();
    void Resolve();
    void AutoResolve();
    void DecideDiplomacy();
    void ApplyHostility();
    void Finish();
    void ReportPages();
    void ApplyLeaderFates();
    void TidySide(CArmyReferenceList* side);
    void ApplySide(CArmyReferenceList* side, uint32_t outcome);
    void ApplyLost(CArmyReferenceList* side);
    void ApplySurrendered(CArmyReferenceList* side);
    void ApplyRetreated(CArmyReferenceList* side);
    void ApplyWon(CArmyReferenceList* side);
    // The player's defenders still standing in the home they defended are
    // on guard there again.
    void GuardHomeAgain();
    // Whether the attackers' win hands them the location: an army with
    // fighting men stands in it, of another home and another clan.  The
    // same before and after the tidying, which only sends broken armies off.
    bool TakesLocation() const;
    void DropUnmannedEngines(army* a);
    void EvacuateLocation(loc_eco* l, int oldClan);
    void HandOverLocation(loc_eco* l, int newClan);
    void ExecuteDiplomacy(uint32_t outcome);
    void RateSide(CArmyReferenceList* side, uint32_t outcome);
    void RateLeader(leaders_type* leader, int32_t sideCode, uint32_t outcome);
    // The envoy's pages.
    void DiplomacyPage();
    void DiplomacyReport();
    // Appends a fate; a full list takes no more.
    void AddFate(int32_t leader, int32_t fate, int32_t clan);

    // ---- the hand-off to the 3D battle (battle_handoff.cpp) ----
    // Writes "Dummy" and leaves it open for the battle start.
    void WriteGameFile();
    // Reads "Results" back into leaders, armies, clans and buildings.
    void ReadResults();
    void WriteVillage();
    void WriteBuilding(loc_building* b);
    void WriteWagons();
    static void WriteEngine(const army* a, int armyId, int slot);
    void ReadLeaders();
    void ReadUnits();
    void ReadPlunder();
    void ReadVehicles();
    void ReadBuildings();
    // The game file's id tables: a position is the id written.
    static int RegisterArmy(army* a);
    static int RegisterBuilding(loc_building* b);
    static army* ArmyById(int id);
    static loc_building* BuildingById(int id);
    static int ArmyIdOf(const army* a);
    static int WeaponTypeFromCode(int code);

    uint32_t attackerOutcome;
    uint32_t defenderOutcome;
    int32_t fateCount;
    leaders_type* proposalPrisoner;  // named with a diplomatic proposal
    battle_LeaderFate fates[BATTLE_FATES];
    int32_t plunder[BATTLE_PLUNDER];  // from the first attacker clan's results
    // Set when a player's army takes part; after the answer: fought in 3D.
    uint32_t visual;
    uint32_t answered;
    uint32_t retreated;
    uint8_t mission;  // the opening army's order code
    uint32_t diploAction;  // 0-15
    uint32_t diploOffer;
    loc_eco* location;  // null in the field
    loc_building* stronghold;  // the group building at a siege point
    int32_t x, y;  // with the mission, the key
    CCaravanReference::List caravans;
    CArmyReferenceList attackers;
    CArmyReferenceList defenders;
    CBattle* prev;
    CBattle* next;
};

// The comparison the list is sorted by.
using battle_Compare = int (*)(const CBattle* a, const CBattle* b);

class CBattleList {
public:
    CBattleList() { Reset(); }
    // The battles are not freed at exit.
    ~CBattleList() {}
    CBattleList(const CBattleList&) = delete;
    CBattleList& operator=(const CBattleList&) = delete;

    // The first battle of the point and the army's order, or a new one;
    // the army joins the side its code names (odd attackers, even
    // defenders), a caravan its references.  Answers the battle.
    CBattle* Join(army* a, int32_t sideCode, int32_t x, int32_t y, loc_eco* location, caravan* c,
                  loc_building* stronghold);
    void Append(CBattle* battle);
    // Unlinks and deletes.
    void Remove(CBattle* battle);
    void DeleteAll();
    // Head and tail null, the busy flag cleared; nothing is freed.
    void Reset();
    CBattle* GetHead() const { return head; }
    void ClearBusy() { busy = 0; }
    // Stable: adjacent swaps, passes until none swaps.
    void Sort(battle_Compare compare = CBattle::PlayerFirst);
    // Once a frame: decides, asks or waits.
    void Process();
    int IsEmpty() const { return head == nullptr; }
    int Count() const;

    // An army or caravan being deleted leaves every battle.
    void ForgetArmy(const army* a);
    void ForgetCaravan(const caravan* c);

    CBattle* head;
    CBattle* tail;
    uint8_t busy;  // a question page waits for its answer
};
extern CBattleList gBattleList;
// The player's relation toward the owner of the location a raid question
// is about, for the raid page.
extern float gBattleRaidRelation;

// The answer handlers of the question pages, with the battle as data; each
// clears the busy flag, marks the battle answered and answers 1.
int32_t battle_AnswerAttack(int32_t answer, void* battle);
int32_t battle_AnswerDefend(int32_t answer, void* battle);
int32_t battle_AnswerUnopposed(int32_t answer, void* battle);
int32_t battle_AnswerUnguardedCaravan(int32_t answer, void* battle);

// The class key (once) and the list's head and tail for the strategic heap
// image (boot sequence).
void battle_RegisterClasses();
void battle_RegisterPointers();
