// dayrun.h -- the strategic world's days headless: a new campaign from the
// data folder, then each day the calendar moved on by a whole day and the
// game's own daily step, as the strategic frame runs them, with the world's
// invariants checked after each.  glentool's "strat days" and the
// strategic integration tests share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class army;
class loc_eco;
struct event_type;

// One day summed over every location.
struct dayRun_Totals {
    int day;   // the calendar's day of the year
    int year;
    double population;
    double births;
    double deaths;
    double immigrants;
    double emigrants;
    double food;
    double money;
    double spoilage;
    int plague;     // locations with a plague running
    int locations;  // in the ring after the day
    int trained;    // agents trained that day
    int founded;    // locations founded that day
    int caravans;   // in the ring after the day
    int abandoned;  // locations given up that day
    int battleQuestions;  // the player's battle questions answered that day
};

// The first broken invariant: where, what and when.
struct dayRun_Fault {
    int day = 0;  // days run, 1 the first
    std::string location;
    std::string field;
    std::string detail;
};

// Starts campaign one (0) or two (1) in the kernel that is global now, whose
// state is the strategic one and whose archive is open: every generator is
// reset first, so two starts from the same data run alike.
void dayRun_Start(int campaign);
// Turns the started campaign onto a course of its own: the C library
// generator, which every later random event of the world continues, is
// seeded with `seed`, standing in for the choices a player makes.
void dayRun_SeedCourse(uint32_t seed);
// Takes over the campaign the game has just loaded (the strategic state's
// start after a load page's answer): its days are counted from the
// campaign's first day, as a straight run counts them.
void dayRun_TakeOverLoaded();
// Gives back what the start took.
void dayRun_Stop();
// The days' state outside the heap as a new process starts it (the clans'
// turn cursors and turn table, the generators, the live clans, the leaders'
// arrivals, the route grid's size, the allocation's scratch values and the
// job a loss of people is taken from first): what a heap image loaded into a fresh process
// finds, for a second kernel of the same process to start from the same.
void dayRun_NewProcessState();

// One day of the world: calendar_Advance by a day, then rm_TimeStep, then
// the player's pages answered (dayRun_PageTexts), then the battle list
// processed with each of its questions answered in turn.  Fills
// the totals; false, with the fault filled in, when an invariant broke.
bool dayRun_Day(dayRun_Totals* totals, dayRun_Fault* fault);
// The texts of the pages the last day posted for the player, who answered
// them as a fixed policy does: every proposal accepted, every caught agent
// let go, every battle resolved by arithmetic.
const std::vector<std::string>& dayRun_PageTexts();
// The same pages whole: what the page screen shows of each, and the answer
// the policy gave.
struct dayRun_Page {
    int32_t category, kind, buttonSet, answer;
    std::string text;
};
const std::vector<dayRun_Page>& dayRun_Pages();
// Days run since the campaign's first day.
int dayRun_DaysRun();
// The whole campaign world's hash, field by field: every location's people,
// stores, prices, jobs, land and buildings with its armies; every leader,
// clan, relation, territory and agent; the caravans and the timed events;
// the calendar and the days' state outside the heap.  Two worlds that hash
// alike went alike.
uint64_t dayRun_WorldHash();
// Every invariant of the world after a day; true when all hold.  The one
// place the checks live: later parts of the campaign add theirs here.
bool dayRun_CheckInvariants(dayRun_Fault* fault);
std::string dayRun_Describe(const dayRun_Fault& fault);

// The clans of the running campaign: how many were destroyed, and the one
// holding the most locations (the lowest number of those tied) with its
// locations and armies.
struct dayRun_ClanCensus {
    int destroyed;
    int largest;
    int places;
    int armies;
};
dayRun_ClanCensus dayRun_CountClans();

// The location of that name, or null; its serial stays the same all run.
loc_eco* dayRun_FindLocation(const char* name);
// Every location, in the ring's order from the current one.
std::vector<loc_eco*> dayRun_Locations();
loc_eco* dayRun_FindSerial(int serial);
// The serials the campaign started with run from 1 to this; founded
// locations come after.
int dayRun_StartLocations();
// One tab-separated line of a location's stores: goods 0 to 44, the money
// and the food total.
std::string dayRun_StoresLine(const loc_eco* location);
std::string dayRun_StoresHeader();
// Its ten jobs, the bakers' recipe and the armourers' product.
std::string dayRun_JobsLine(const loc_eco* location);
std::string dayRun_JobsHeader();
// Every location's stores, prices, jobs and allowance as raw bytes, in ring
// order from the current one, then the market and every caravan: two runs
// that went alike give the same bytes.
std::string dayRun_StoresBytes();

// ---- a battle of the player's, as "strat battle" and the program test start one ----

// An army and its target by what survives compaction and deletion: the
// serials of its home and of the target, and its number at home.
struct dayRun_Sortie {
    int home;
    int number;
    int target;
};
// The player's (the current clan's) first army with fighting men (ten men raised at the player's
// first location when there is none) ordered on the nearest location of
// another clan: a raid, an attack or a siege (of a finished stronghold the
// target is given first).  False when the player has no location or no
// other clan has one.
bool dayRun_SendPlayerArmy(int mission, dayRun_Sortie* sortie);
// The army by its home's serial and its number, or null once it is gone.
army* dayRun_FindArmy(int home, int number);
// A question of the battle list: fight, unopposed, unguarded caravan.
bool dayRun_IsBattlePage(const event_type& page);
// The answer a player of fixed habits gives (the day runs give it).
int32_t dayRun_PolicyAnswer(const event_type& page);
