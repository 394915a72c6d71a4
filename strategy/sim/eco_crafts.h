// eco_crafts.h -- the crafts of a location: bakers, tailors, armourers and
// jewellers turn its raw goods into food, clothing, equipment and valuables.
// Per craft: how many workers the stores can keep busy (the craft caps the
// workforce allocation obeys) and what a day of work makes and uses; and how
// the people eat and dress each day.  The builders are in eco_construction.
//
// The work functions take a mode: ECO_MODE_DAY works on the location's
// stores; a forecast mode works on the forecast's running values and totals
// (eco_forecast.h), limited to what the running stores support.
#pragma once

#include <cstdint>

class loc_eco;

constexpr int ECO_RECIPE_COUNT = 4;
// A cap of the first four crafts never exceeds this, whatever the stores.
constexpr int ECO_CRAFT_CAP_MAX = 32767;

// The builders' cap, the fifth craft cap (the other four are in gEcoJobCaps).
extern int16_t gEcoBuilderCap;

// The recipe's four input factors (goods 10, 12, 13, 11) into the location;
// a recipe other than 1 to 4 leaves them.
void eco_SetRationFactors(loc_eco* location);
// The food goods a recipe makes (17 to 20), or -1 for no recipe.
int eco_RecipeFood(int recipe);

// Caps for a period of `days` days from the given stocks (negative stocks
// count as 0); 0 when the craft has nothing to make.
int eco_BakersSupported(const loc_eco* location, float goods10, float goods12, float goods13,
                        float goods11, int days);
// The food recipe 1 to 4 would make from the location's stores, whatever
// recipe it has now (0 for any other).
float eco_RecipeFoodInStores(const loc_eco* location, int recipe);
int eco_ArmourersSupported(const loc_eco* location, float goods2, float goods0, float goods8,
                           int days);
int eco_TailorsSupported(const loc_eco* location, float goods8, float goods9, int days);
int eco_JewellersSupported(const loc_eco* location, int product, float goods4, float goods3,
                           int days);
// Computes the five caps from the stores and lowers each craft above its cap
// to it, the difference going idle.
void eco_CapCraftJobs(loc_eco* location, int days);

// One day's work (mode ECO_MODE_DAY), or a forecast step of `days` days.
// Each returns what it made.  The tailors' cloth is the caller's to put
// away; the others put theirs into the stores (or the running values).
float eco_BakersWork(loc_eco* location, int mode, int days);
float eco_TailorsWork(loc_eco* location, int mode, int days);
float eco_ArmourersWork(loc_eco* location, int mode, int days);
float eco_JewellersWork(loc_eco* location, int mode, int days);

// The crafts, clothing, food and construction of one day, in that order.
void eco_DailyCraftsAndFood(loc_eco* location);
// Takes `amount` from the four food stores as evenly as they allow and
// answers how uneven the diet was: 0 even, 1 when one store gave everything.
float eco_EatFood(loc_eco* location, float amount);
// Clothing worn out over `days` days from the day of the year plus offset.
float eco_ClothingWear(const loc_eco* location, int offset, int days);
float eco_FoodNeed(const loc_eco* location, int days);
