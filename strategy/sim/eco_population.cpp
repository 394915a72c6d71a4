// eco_population.cpp -- hunger, health, morale, the population's terms and
// the plague.
#include "strategy/sim/census.h"
#include "strategy/sim/eco_population.h"

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

// Moves one location's people on by a day. Hunger is worked out first and feeds health, both feed
// morale, and births, deaths, arrivals and departures are then drawn from health and morale. The
// plague hangs on the death count: working it out either advances a running plague or tests for a
// new one, so that step has side effects and belongs once in each day.
const char* const kPlagueOutbreakText = "Plague has broken out";
const char* const kPlagueRecededText = "Plague has receded";

namespace {

// The plague pages: news of the player's own locations only.
constexpr int kPlagueCategory = 0;
constexpr int kPlagueKind = 0;
constexpr int kPlagueButtons = 3;

float People(const loc_eco* location) { return float(num_TruncToInt(location->population)); }

bool Players(const loc_eco* location) { return location->clan == gStrat.currentClan; }

void PostPlague(const loc_eco* location, const char* text) {
    if (Players(location)) event_Post(text, kPlagueCategory, kPlagueKind, kPlagueButtons, nullptr, nullptr, 0);
}

}  // namespace

void eco_DailyPopulation(loc_eco* location) {
    if (!location) return;
    eco_UpdateHungerAndHealth(location);
    eco_UpdateMorale(location);
    eco_UpdatePopulation(location);
}

void eco_UpdateHungerAndHealth(loc_eco* location) {
    if (!location) return;
    const float r = location->rationReceived;
    float& hunger = location->hunger;
    float& health = location->health;
    // With a full ration (1) hunger halves; with none it closes a quarter of its gap to 1. A
    // steady ration of 0.5 settles at one third.
    hunger = hunger + 0.5f * (0.5f * (1.0f - r) * (1.0f - hunger) - r * hunger);
    // Reads the hunger just updated, so today's meal already tells on today's health.
    health = health - 0.125f * (0.5f * hunger * health - (1.0f - hunger) * (1.0f - health));
    const float diet = location->dietImbalance;
    health = health - 0.05f * (0.5f * diet * health - (1.0f - diet) * (1.0f - health));
}

void eco_UpdateMorale(loc_eco* location) {
    if (!location) return;
    float m = location->morale;
    const float health = location->health;
    const float hunger = location->hunger;
    const float levy = location->incomeRate;
    // Each factor scales what the line before left, so the order matters. Health 0 leaves 4/9 of
    // morale, full hunger 11/21 and a levy of 1 leaves 1/11.
    m = m * (1.0f - 5.0f / 9.0f * (1.0f - health));
    m = m + 0.1f * health * (1.0f - m);
    m = m * (1.0f - 10.0f / 21.0f * hunger);
    m = m + 0.1f * (1.0f - hunger) * (1.0f - m);
    m = m * (1.0f - 10.0f / 11.0f * levy);
    m = m + 0.1f * (1.0f - levy) * (1.0f - m);
    // Crowding: more people than the category-4 buildings hold.
    const float held = float(location->built4);
    // With 60 held and 160 people the ratio is 100/200, so morale loses half of 10/101, about 5%.
    // The added 40 softens the effect in small places.
    if (held < location->population)
        m = m - (1.0f - (held + 40.0f) / (location->population + 40.0f)) * m * 10.0f / 101.0f;
    location->morale = m;
}

float eco_Births(loc_eco* location) {
    if (!location) return 0.0f;
    return People(location) * 0.02f / ECO_DAYS_PER_YEAR;
}

float eco_Deaths(loc_eco* location) {
    if (!location) return 0.0f;
    const float ill = 1.0f - location->health;
    float deaths = People(location) * 0.01f / ECO_DAYS_PER_YEAR +
                   3.0f * location->population * ill * ill / ECO_DAYS_PER_YEAR;
    // An outbreak found here kills nobody until the next call, when plagueDays is no longer 0.
    if (location->plagueDays != 0) deaths += eco_PlagueDay(location);
    else eco_PlagueCheck(location);
    return deaths;
}

float eco_Immigrants(loc_eco* location) {
    if (!location) return 0.0f;
    const float m = location->morale;
    return People(location) * m * m * 0.25f / ECO_DAYS_PER_YEAR;
}

// Arrivals and departures balance at a morale of about 0.59.
float eco_Emigrants(loc_eco* location) {
    if (!location) return 0.0f;
    const float unhappy = 1.0f - location->morale;
    return People(location) * unhappy * unhappy * 0.5f / ECO_DAYS_PER_YEAR;
}

void eco_UpdatePopulation(loc_eco* location) {
    if (!location) return;
    // A plague page adds a news item, which may compact the heap.
    const CKernelPin pin(location);
    location->births = eco_Births(location);
    location->deaths = eco_Deaths(location);
    location->immigrants = eco_Immigrants(location);
    location->emigrants = eco_Emigrants(location);
    float p = location->population + location->births + location->immigrants - location->deaths -
              location->emigrants;
    if (p > ECO_POPULATION_MAX) p = ECO_POPULATION_MAX;
    // Below 1, and a figure that is no number at all, leave one person.
    if (!(p >= ECO_POPULATION_MIN)) p = ECO_POPULATION_MIN;
    // Truncating both figures keeps the jobs in step with whole people: 10.6 growing to 11.1 gives
    // 1, though only 0.5 was added.
    const int change = num_TruncToInt(p) - num_TruncToInt(location->population);
    rmScreen_WorkersLoadLocks();
    rmScreen_WorkersLoad();
    rmScreen_WorkersAddPeople(location, change);
    // Must come before the population is overwritten; it counts the change after the bounds are
    // applied.
    census_Count(CENSUS_PEOPLE_STEP, double(p) - double(location->population));
    location->population = p;
    location->populationShown = p;
}

void eco_PlagueCheck(loc_eco* location) {
    if (!location) return;
    const int day = num_TruncToInt(gCalendar.dayOfYear);
    // Serial 13 is tested on days 5, 13, 21 and so on. The generator is drawn from only on those
    // days.
    if ((day & 7) == (location->serial & 7)) {
        const int r = crand_Next();
        // With exposure 0, cover1 1 and health 0.5, a draw above 25599 starts a plague.
        if ((location->plagueExposure + 0.64f) * float(r) > location->health * location->cover1 * 32767.0f)
            eco_PlagueOutbreak(location);
    }
    location->plagueExposure = location->plagueExposure * 0.96f;
}

void eco_PlagueOutbreak(loc_eco* location) {
    if (!location) return;
    location->plagueDays = 1;
    // Gives 30 to 42.6 at full health and up to 105.6 at health 0. A strength of 30 lasts 31 days.
    location->plagueStrength = float((crand_Next() + 30) & 63) * (1.2f - location->health) + 30.0f;
    location->condition = COND_PLAGUE;
    PostPlague(location, kPlagueOutbreakText);
}

float eco_PlagueDay(loc_eco* location) {
    if (!location) return 0.0f;
    // Uses the day count and strength before they advance. On day 10 of a plague begun at 30,
    // strength is 21: 1000 people with full cover1 and health lose 21.
    const float deaths = 0.0001f * float(location->plagueDays) * location->plagueStrength *
                         location->population * (2.0f - location->cover1 * location->health);
    location->plagueDays += 1;
    location->plagueStrength -= 1.0f;
    if (location->plagueStrength < 0.0f) {
        // Zero sends eco_Deaths back to the outbreak test from the next call.
        location->plagueDays = 0;
        location->condition = COND_NORMAL;
        PostPlague(location, kPlagueRecededText);
    }
    return deaths;
}
