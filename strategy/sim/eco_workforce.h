// eco_workforce.h -- who works at what in a managed location.  Its periodic
// update takes every worker of an unlocked job back into one free-worker
// pool and hands the pool out again job by job: bakers and tailors by the
// forecast shortfall of what they make, farmers first up to what the worked
// farmland asks for and then by a search against the food forecast,
// armourers by the clan's policy, miners, foresters and quarrymen by
// searches against the forecast, builders while buildings stand unfinished.
// What is left stays idle.  The same pass sets the bakers' recipe from the
// scarcest food and lets a computer clan's location take over its clan's
// policy and choose what its armourers make.
//
// Every routine takes the location and works on one set of globals: the
// pool and the short-of-farmers flag (gStrat) and the job caps
// (gEcoJobCaps, gEcoBuilderCap).  Random draws go through crand_ in a fixed
// order, also where their result cannot change the outcome.
//
// The periodic update calls, in this order: eco_TakeClanPolicy,
// eco_ReleaseWorkers, eco_RefreshForecast, eco_AllocateFood,
// eco_AssignArmourers, eco_SearchMiners, the building planning,
// eco_AssignBuilders, eco_SearchForesters, eco_SearchQuarrymen; then the
// idle count becomes the pool and the crafts are capped by the stores.
//
// A forecast draws no random numbers and writes nothing but its own results
// (the forecast values, the location's shortages and the buildings' forecast
// progress): run again on a location no one has changed, it gives the same
// to the bit.  The steps that may end on a forecast say whether their last
// act was one of the location as they leave it ("the forecast is fresh"),
// and a step handed a fresh forecast that would change nothing before its
// own keeps it instead of running it again.  A step that says no and ran no
// forecast has written nothing a forecast reads.
#pragma once

#include <cstdint>

class loc_eco;

// A series' forecast minimum on this day or later is measured against the
// need; an earlier one only shows the store starting low, so the search then
// compares the forecast's end with the present stock.
constexpr int ECO_SEARCH_EARLIEST_DAY = 20;
// The harvest days of the year (after the first, up to the second) in which
// the farmers' search looks at the forecast minimum.
constexpr int ECO_HARVEST_FIRST_DAY = 244;
constexpr int ECO_HARVEST_LAST_DAY = 274;

// The land job caps afresh: the worked land is allocated again for the
// location's present jobs, the caps lowered to its whole population.
// The economy's scratch values (land allocation and output, forecast, job
// caps) back to zero, as a new process holds them: the allocation reads some
// before it sets them, so a new campaign or a loaded game that kept them
// would plan from whatever ran before it.
void eco_ResetScratch();

void eco_UpdateJobCaps(loc_eco* location);

// Land efficiency and builders' share from the location's policy values; a
// computer clan's location first copies its clan's values, turns on every
// craft and chooses its armourers' product.
void eco_TakeClanPolicy(loc_eco* location);
// What the armourers make (armourerItem 0 none, else troop type + 1), drawn
// from the clan's two preference lists; a product the armourers' level
// cannot make leaves the old one.
void eco_ChooseArmourerProduct(loc_eco* location);

// The pool becomes the idle count plus every unlocked job's workers; those
// jobs and the idle count become 0.
void eco_ReleaseWorkers(loc_eco* location);
// The recipe, the food jobs and a fresh forecast: the food jobs' own when
// their last step left one, else one run here.
void eco_AllocateFood(loc_eco* location);
// The recipe of the scarcest food below the recipe need; kept when none is.
void eco_ChooseBakerRecipe(loc_eco* location);
// Bakers and tailors by their shortfalls, then the farmers' fill and search;
// true when the forecast is fresh at the end.
bool eco_AssignFoodJobs(loc_eco* location);
// Farmers from the pool up to the herders the farmland asks for; true when
// it ran (it ends on a forecast), false when it left everything alone.
bool eco_FillFarmers(loc_eco* location);

// The searches: each tries worker counts of one job, re-running the
// location's forecast for each try, until the smallest count that keeps
// its series from running short is bracketed.  The count stays where the
// last try left it and the pool pays for what it gained.  True when the
// search ran (its last try ends on a forecast), false when the job is
// locked or the pool empty and it left everything alone.
bool eco_SearchFarmers(loc_eco* location);
bool eco_SearchMiners(loc_eco* location);
bool eco_SearchForesters(loc_eco* location);
bool eco_SearchQuarrymen(loc_eco* location);
// The bakers' search against the food; kept beside the others though the
// allocation assigns bakers from the shortfall instead.
bool eco_SearchBakers(loc_eco* location);

// Armourers by the clan's policy, when there is a product to make.
// forecastFresh: the forecast is fresh on entry; a count that stays as it is
// then keeps that forecast.  Returns whether the forecast is fresh at the end.
bool eco_AssignArmourers(loc_eco* location, bool forecastFresh = false);
// Builders while buildings or stronghold parts stand unfinished; the fresh
// forecast as for the armourers.
bool eco_AssignBuilders(loc_eco* location, bool forecastFresh = false);

// The stocks of goods 21-35 (weapons) and 36-41 (shields and armour), each
// summed as whole numbers.
int32_t eco_SumEquipmentStockA(const loc_eco* location);
int32_t eco_SumEquipmentStockB(const loc_eco* location);
