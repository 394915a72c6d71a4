// clan.cpp -- relation levels, start relations, the clan table's set-up,
// the clan turn table, daily statistics and appeal.
#include "strategy/sim/clan.h"

#include <cmath>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

// Sets up the clans of the campaign in play and derives figures about them from shared tables.
// Relations are stored as floats, high for friendly and low for hostile, and converted to small
// levels and back. The turn table comes from a fixed list of major clans or, in campaign two, from
// the clan range. Statistics and appeal walk the location ring from gStrat.currentLocation.
int32_t gClanTurnTable[CLAN_TURN_ENTRIES];

namespace {

constexpr int kClanNameText = 179;  // + clan number
constexpr int kMajorClans[CLAN_MAJOR_COUNT] = {6, 11, 36, 59, 24, 32, 14, 54,
                                               53, 56, 25, 46, 2,  27, 5,  3};
constexpr int kTurnClanExtra = 42;  // takes its turns though not a major clan
constexpr int kCampaign2Player = 62;

// Campaign two: the campaign's clans but the player's, then empty entries.
void Campaign2TurnTable() {
    int at = 0;
    for (int e = 0; e < CLAN_TURN_ENTRIES; ++e) gClanTurnTable[e] = CLAN_TURN_EMPTY;
    for (int c = CAMPAIGN2_FIRST; c <= CLAN_LAST; ++c)
        if (c != kCampaign2Player) gClanTurnTable[at++] = c;
}

// Campaign one: the major clans but the player's in their order, then the
// clan that takes its turns though not a major one.
void Campaign1TurnTable() {
    for (int e = 0; e < CLAN_TURN_ENTRIES; ++e) gClanTurnTable[e] = CLAN_TURN_EMPTY;
    int at = 0;
    for (int i = 1; i <= CLAN_MAJOR_COUNT; ++i) {
        const int n = clan_MajorClanNumber(i);
        if (n != gScreenLink.playerClan) gClanTurnTable[at++] = n;
    }
    // With a major clan as player, 15 entries are filled and slot 15 is emptied here. Otherwise
    // all 16 are filled and this writes slot 16, so the extra clan must be stored after it.
    gClanTurnTable[at] = CLAN_TURN_EMPTY;
    gClanTurnTable[16] = kTurnClanExtra;
    gClanTurnTable[17] = 0;
}

}  // namespace

int clan_CampaignFirst() { return gScreenLink.campaign ? CAMPAIGN2_FIRST : CLAN_FIRST; }
int clan_CampaignLast() { return gScreenLink.campaign ? CLAN_LAST : CAMPAIGN1_LAST; }

uint8_t clan_RelationLevel(float value) {
    if (!(value >= -1.0f)) return 0;  // not met (NaN too)
    // Each level spans about 0.4, counted down from 1.0. The factor stays just under 2.5 so that
    // -1.0 gives 5.99875 and truncates to 5, not 6; values above 1.0 end as 0.
    double level = (1.0 - double(value)) * 2.4993751562109474 + 1.0;
    if (level < 0.0) return 0;
    return uint8_t(int(level));
}

float clan_LevelToRelation(int level) {
    if (level == 0) return RELATION_UNMET;
    // For levels 1 to 5 the value lies inside the level's band, so clan_RelationLevel gives the
    // same level back: level 2 becomes 0.4, which converts to about 2.4996.
    return float(0.8 - (level - 1) * 0.4);
}

uint8_t clan_RelationLevelBetween(int a, int b) {
    const clan_record* ca = clan_Get(a);
    if (a == b || !ca || b < 1 || b > CLAN_LAST) return 0;
    return clan_RelationLevel(ca->relation[b - 1]);
}

int clan_MajorClanNumber(int index) {
    if (index < 1 || index > CLAN_MAJOR_COUNT) return -1;
    return kMajorClans[index - 1];
}

int clan_MajorClanIndex(int clan) {
    for (int i = 0; i < CLAN_MAJOR_COUNT; ++i)
        if (kMajorClans[i] == clan) return i + 1;
    return -1;
}

void clan_InitRelations() {
    if (!gClanTable || !gTerritoryTable) return;
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    for (int i = first; i <= last; ++i) {
        clan_record* ci = clan_Get(i);
        ci->relation[i - 1] = RELATION_SELF;
        // Only pairs with j above i are worked out. The rest are copied from rows the ascending
        // outer loop has already finished, which keeps both directions equal.
        for (int j = first; j < i; ++j) ci->relation[j - 1] = clan_Get(j)->relation[i - 1];
        const territory_record* ti = territory_Get(i);
        for (int j = i + 1; j <= last; ++j) {
            const territory_record* tj = territory_Get(j);
            int dx = ti->centreX - tj->centreX, dy = ti->centreY - tj->centreY;
            int d = int(std::sqrt(double(dx * dx + dy * dy)));
            // Only the size of the higher-numbered clan's territory widens the reach: 10,000
            // pixels give 100 * 0.35 + 80 = 115, so a truncated distance of 114 counts as met and
            // 115 does not.
            double reach = std::sqrt(double(tj->pixelCount)) * 0.35 + 80.0;
            if (d >= reach) {
                ci->relation[j - 1] = RELATION_UNMET;
                continue;
            }
            uint32_t r = rm_Random() & 7u;
            int level;
            // r is 0 to 7. Pairs with clan 1 start at level 3 in two of eight cases, 4 in one and
            // 5 in five; other pairs get 2 or 3 in three cases each, and 4 or 5 in one each.
            if (i == 1) level = r <= 1 ? 3 : r == 2 ? 4 : 5;
            else level = r <= 2 ? 2 : r <= 5 ? 3 : r == 6 ? 4 : 5;
            ci->relation[j - 1] = clan_LevelToRelation(level);
        }
    }
}

void clan_InitTable() {
    if (!gClanTable || !gTerritoryTable) return;
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    for (int n = first; n <= last; ++n) {
        clan_record* c = clan_Get(n);
        c->major = 0;
        c->territories = nullptr;
        c->territoryCount = 0;
        std::memset(c->nameText, 0, sizeof c->nameText);
        // One byte less than the buffer is copied, so the zero set by memset still ends a name
        // that is too long.
        std::strncpy(c->nameText, textDb_Count() ? textDb_Text(kClanNameText + n) : "",
                     sizeof c->nameText - 1);
        c->name = c->nameText;
    }
    for (int n = first; n <= last; ++n) {
        // The nodes live in the table: a second set-up takes them back.
        territory_node* node = &gClanTable->nodes[n - 1];
        node->next = node->prev = nullptr;
        territory_AddToClan(node, n, n);
    }
    clan_SetMajorsAndTurnTable();
}

void clan_SetMajorsAndTurnTable() {
    if (!gClanTable) return;
    for (int n = clan_CampaignFirst(); n <= clan_CampaignLast(); ++n) clan_Get(n)->major = 0;
    if (gScreenLink.campaign) {
        for (int n = CAMPAIGN2_FIRST; n <= CLAN_LAST; ++n) clan_Get(n)->major = 1;
        Campaign2TurnTable();
        return;
    }
    for (int i = 1; i <= CLAN_MAJOR_COUNT; ++i) clan_Get(clan_MajorClanNumber(i))->major = 1;
    clan_Get(kTurnClanExtra)->major = 1;
    Campaign1TurnTable();
}

void clan_ReinitForCurrentClan() {
    clan_InitTable();
    territory_RebuildKnownMask(gStrat.currentClan);
}

void clan_BuildTurnTable() {
    if (gScreenLink.campaign) {
        Campaign2TurnTable();
        return;
    }
    int at = 0;
    // The bound is exclusive: a clansInPlay of 5 takes the first four major clans, less the
    // player. Slots between the last one written and slot 16 keep their old contents.
    for (int i = 1; i < gScreenLink.clansInPlay && at < 16; ++i) {
        int n = clan_MajorClanNumber(i);
        if (n != gScreenLink.playerClan) gClanTurnTable[at++] = n;
    }
    gClanTurnTable[16] = kTurnClanExtra;
    gClanTurnTable[17] = 0;
}

void clan_BuildFullTurnTable() {
    if (gScreenLink.campaign) {
        Campaign2TurnTable();
        return;
    }
    // Fills the whole table first, because clan_BuildTurnTable rewrites only the leading slots and
    // slots 16 and 17.
    Campaign1TurnTable();
    clan_BuildTurnTable();
}

int clan_TerritoryCount(int clan) {
    const clan_record* c = clan_Get(clan);
    return c ? c->territoryCount : 0;
}

int clan_InTurnTable(int clan) {
    for (int32_t entry : gClanTurnTable)
        if (entry == clan) return 1;
    return 0;
}

void clan_RemoveFromTurnTable(int clan) {
    // Entries are blanked in place and not closed up, so later clans keep their slots.
    for (int32_t& entry : gClanTurnTable)
        if (entry == clan) entry = CLAN_TURN_EMPTY;
}

void clan_SumStatistics() {
    if (!gClanTable) return;
    for (int n = clan_CampaignFirst(); n <= clan_CampaignLast(); ++n) {
        clan_record* c = clan_Get(n);
        c->leaderCount = 0;
        c->locationCount = 0;
        c->population = 0;
        c->money = 0;
    }
    loc_eco* start = gStrat.currentLocation;
    if (!start) return;
    loc_eco* l = start;
    do {
        if (clan_record* c = clan_Get(l->clan)) {
            c->population = num_TruncToInt(double(c->population) + double(l->population));
            c->leaderCount = uint8_t(c->leaderCount + l->leaderCount);
            // The sum is cut to a whole number at each location, so fractions are lost: two
            // locations with 10.6 each give 10, then 20, not 21.
            c->money = num_TruncToInt(double(c->money) + double(l->money));
            ++c->locationCount;
        }
        l = l->next;
    } while (l != start);
}

float clan_Appeal(int clan) {
    float v = 0.0f;
    int n = 0;
    double s = 0.0, t = 0.0;
    loc_eco* start = gStrat.currentLocation;
    if (!start) return v;
    loc_eco* l = start;
    do {
        if (l->clan == clan) {
            ++n;
            // Each term closes part of the gap between v and 1. Taken alone, this one gives 0.2
            // for the first location and 0.2 + 0.8 * 0.1 = 0.28 after the second.
            v = float(double(v) + (1.0 - double(v)) * 0.2 / n);
            s += 1.0 + double(l->money);
            // A location in debt can bring the sum to zero: that term adds
            // nothing rather than a division by zero.
            if (s != 0.0) v = float(double(v) + 0.2 * (1.0 - double(v)) * double(l->money) / s);
            for (int k = 0; k < LEADER_COUNT; ++k) {
                const leaders_type* leader = leader_Get(k);
                if (!leader || leader->home != l) continue;
                double rating = double(leader_RatingOf(k));
                t += rating;
                // A leader counts by its share of the ratings summed so far, so the order of the
                // walk affects the result.
                if (t != 0.0) v = float(double(v) + rating * (1.0 - double(v)) * 0.2 / t);
            }
        }
        l = l->next;
    } while (l != start);
    return v;
}

void clan_Register() {
    static bool classes = false;
    // The class keys are registered on the first call only, while the table pointers below are
    // registered on each call.
    if (!classes) {
        classes = true;
        kernel_RegisterClass<clan_Table>(0x434C0001, "clan_Table");
        kernel_RegisterClass<territory_Table>(0x434C0002, "territory_Table");
        kernel_RegisterClass<clan_LocationLists>(0x434C0003, "CClanLocationsList");
        kernel_RegisterClass<CLocationReference>(0x434C0004, "CLocationReference");
        kernel_RegisterClass<leader_Array>(0x434C0005, "leaders_type");
        clanData_RegisterClasses();
    }
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gClanTable, STATE_STRATEGIC);
    kernel.RegisterBss(&gTerritoryTable, STATE_STRATEGIC);
    kernel.RegisterBss(&gClanLocations, STATE_STRATEGIC);
    kernel.RegisterBss(&gLeaderArray, STATE_STRATEGIC);
    kernel.RegisterBss(&gClanDataTable, STATE_STRATEGIC);
}
