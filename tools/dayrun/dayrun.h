// dayrun.h -- a headless day runner for the strategic economy.  It starts a
// new campaign from the data folder, gives every location a fixed job split
// once and places its worked land, then steps the world day by day through
// the location walk and the economy's daily steps, checking after each day
// that the world is still sound.  Not the game's daily step: a tool for
// following a year of the economy and for tests.
#pragma once

#include <cstdint>
#include <string>

class loc_eco;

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
    int plague;  // locations with a plague running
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
// Gives back what the start took.
void dayRun_Stop();

// The job split a location is given once: land jobs, bakers, tailors,
// builders, armourers and jewellers (each with a product), the rest idle;
// a location of a computer clan also takes its clan's policy values.
void dayRun_SplitJobs(loc_eco* location);

// One day of the world.  Fills the totals; false, with the fault filled in,
// when an invariant broke after it.
bool dayRun_Day(dayRun_Totals* totals, dayRun_Fault* fault);
// Days run since the start.
int dayRun_DaysRun();
// The invariants over every location, as after a day; true when all hold.
bool dayRun_CheckInvariants(dayRun_Fault* fault);
std::string dayRun_Describe(const dayRun_Fault& fault);

// The location of that name, or null; its serial stays the same all run.
loc_eco* dayRun_FindLocation(const char* name);
loc_eco* dayRun_FindSerial(int serial);
// One tab-separated line of a location's stores: goods 0 to 44, the money
// and the food total.
std::string dayRun_StoresLine(const loc_eco* location);
std::string dayRun_StoresHeader();
// Every location's stores, prices and allowance as raw bytes, in ring order
// from the current one, then the market and every caravan: two runs that
// went alike give the same bytes.
std::string dayRun_StoresBytes();
