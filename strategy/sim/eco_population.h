// eco_population.h -- a location's people from day to day: hunger, health
// and morale after the day's meal, births, deaths, newcomers and leavers,
// and the plague.  Rates are per year and taken a 365th a day.  The random
// draws are the C library generator's, in the order given here.
#pragma once

class loc_eco;

// The people's year in days, by which every yearly rate is divided.
constexpr float ECO_DAYS_PER_YEAR = 365.0f;
// The bounds a location's population is kept within.
constexpr float ECO_POPULATION_MIN = 1.0f;
constexpr float ECO_POPULATION_MAX = 2000.0f;

// The pages posted to the player when a plague of one of the player's
// locations starts and when it ends.
extern const char* const kPlagueOutbreakText;
extern const char* const kPlagueRecededText;

// The day's hunger and health, its morale, then its numbers.
void eco_DailyPopulation(loc_eco* location);
// Hunger moves toward the ration received; health follows hunger and the
// evenness of the diet.
void eco_UpdateHungerAndHealth(loc_eco* location);
// Morale: pulled down by ill health, hunger, the levy and crowding in the
// category-4 buildings, and back up toward 1 by their absence.
void eco_UpdateMorale(loc_eco* location);

// The day's terms.  Deaths also run the plague: a day of a running plague
// adds its deaths; without one, the outbreak test runs.
float eco_Births(loc_eco* location);
float eco_Deaths(loc_eco* location);
float eco_Immigrants(loc_eco* location);
float eco_Emigrants(loc_eco* location);
// Computes and stores the four terms in that order, applies them within
// 1..2000, and gives the change of whole people to the jobs through the
// workers screen: gains become idle, losses come out of the jobs in turn.
// For the current location, whose jobs the screen loads.
void eco_UpdatePopulation(loc_eco* location);

// On one day in eight, by the day of the year and the location's serial, a
// draw decides whether a plague breaks out; exposure decays every day.
void eco_PlagueCheck(loc_eco* location);
void eco_PlagueOutbreak(loc_eco* location);
// The plague's deaths of the day; it weakens by 1 a day and recedes below 0.
float eco_PlagueDay(loc_eco* location);
