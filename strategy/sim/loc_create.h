// loc_create.h -- making locations: one start location per territory when a
// campaign begins, and the locations that a location founds during play,
// with their stores, herds, buildings, start leaders and the random land
// types around them.  Every draw is the C library generator's, made in a
// fixed order; each new location reseeds it with its serial, so its
// buildings depend only on its serial and its stores.
#pragma once

#include <cstdint>

class loc_eco;

constexpr int LOC_START_POPULATION_MAX = 699;
constexpr int LOC_START_NAME_TEXT = 247;    // + territory (start) or clan (founded)
constexpr int LOC_STAGGER_START = 30;       // advanced before use: 31 wraps to 1
constexpr int LOC_NAME_FIRST_TEXT = 316;    // 42 first parts
constexpr int LOC_NAME_MIDDLE_TEXT = 359;   // 11 middle parts
constexpr int LOC_NAME_LAST_TEXT = 371;     // 15 last parts

// One troop slot of a start location's garrison army.
struct loc_GarrisonSlot {
    int8_t slot;
    int8_t troopType;
    int16_t men;
    int8_t defenceCode, armourCode;
    float rank, loyalty;
};
constexpr int LOC_GARRISON_SLOTS = 5;
extern const loc_GarrisonSlot kLocStartGarrison[LOC_GARRISON_SLOTS];
// The second army of a location of the player's clan.
extern const loc_GarrisonSlot kLocPlayerGarrison;

// The people of a start location on a territory of that many pixels:
// trunc(sqrt(pixels) x 5), at least 1 (a territory without pixels would
// give an empty location).
int loc_StartPopulation(int32_t pixelCount);

void loc_CreateStartLocations();
// One start location per territory of the campaign, in territory order,
// with staggered update countdowns.
void loc_CreateAllStart();
// Makes the current location a new start location and answers it.
loc_eco* loc_CreateStart(int territory, int population, int x, int y, int clan);
// Makes the current location a new founded location and answers it.
loc_eco* loc_CreateFounded(int territory, int x, int y, int clan, int population);
// The location gives n of its people (taken from its jobs) to a new
// location of its clan at (x, y) in its territory, which gets its periodic
// update and a random name; the location that was current is current again.  The location is the
// current one, whose jobs the workers screen's sliders hold.
void loc_FoundFrom(loc_eco* location, int x, int y, int n);
// Name from two or three random text parts, cut to the name field.
void loc_RandomName(loc_eco* location);

// Stores and herds of a new location of p people; random draws a factor per
// value, otherwise each factor is 1.
void eco_InitStores(loc_eco* location, int p, int random);
void eco_InitLivestock(loc_eco* location, int p, int random);

// Random buildings of categories 1, 4, 16, 32 until the demand is met, each
// linked as the location's first building and, when asked, completed; and
// one building of category 64.  The location must be the current one.
void loc_AddRandomBuildings1(loc_eco* location, int demand, int complete);
void loc_AddRandomBuildings4(loc_eco* location, int demand, int complete);
void loc_AddRandomBuildings10(loc_eco* location, int demand, int complete);
void loc_AddRandomBuildings20(loc_eco* location, int demand, int complete);
void loc_AddRandomBuildings40(loc_eco* location, int complete);

// Random land types on cells of the location's own territory within its
// work radius.
void loc_ScatterLandTypes(loc_eco* location);
