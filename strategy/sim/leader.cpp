// leader.cpp -- the leader table and array, ratings, homes and the daily
// arrival and loyalty.
#include "strategy/sim/leader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/crand.h"
#include "kernel/failure.h"
#include "kernel/numeric.h"
#include "kernel/tokparse.h"
#include "kernel/tokscan.h"
#include "kernel/trace.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

// Builds the leader table from a statistics text, copies it into the campaign's array, then lets
// leaders join and leave locations day by day. leader_LoadStatsText fills gLeaderStats,
// leader_ScaleStats shrinks it and leader_CreateAll copies it, so a change to the table after the
// copy does not reach the array. The array is reached through leader_Get, which gives null when
// there is none. gLeaderArrivalCursor links the two daily steps: leader_DailyArrival tries the
// leader it points at, and leader_DailyLoyalty passes him over and then moves it on.
leaders_type gLeaderStats[LEADER_COUNT];
leader_Array* gLeaderArray = nullptr;
int16_t gLeaderArrivalCursor = 0;
uint8_t gLeaderPairsRead[16][2];

namespace {

constexpr int kFileSectionLines = 16;
constexpr int kLeaderLineInts = 13;
uint8_t gSecondSection[kFileSectionLines][3];  // read, kept, never used

// Text in memory fed to the tokenizer.
struct TextSource {
    const char* text;
    uint32_t size;
    uint32_t at;
    static int Next(void* self) {
        auto* s = static_cast<TextSource*>(self);
        // The end is reported as 255, so a byte of 255 inside the text ends it too.
        if (s->at >= s->size) return 255;
        return static_cast<uint8_t>(s->text[s->at++]);
    }
};

[[noreturn]] void BadStats(const char* name, const char* why) {
    char text[320];
    std::snprintf(text, sizeof text, "Leader statistics file \"%s\": %s", name, why);
    err_FatalError(text);
}

// A leader's army cannot be asked whether it marches until the army record
// exists; until then no leader commands one.
bool LeadsMarchingArmy(const leaders_type& l) {
    (void)l;
    return false;
}

// Stealth counts against fame, at twice the weight of leadership, and rank counts double in
// favour. With every statistic at 1 the sum is 4 - 0.4286 = 3.5714, and a seventh of that gives
// 0.51.
float Fame(double leadership, double combat, double brawn, double brain, double stealth,
           double diplomacy, double rank) {
    return float(((brawn + brain) * 0.5 + leadership + combat + diplomacy + 2 * rank - 2 * stealth -
                  0.42857142857142855) *
                 0.1428571492433548);
}

// Each caller passes button set 3, and event_ShouldShow refuses category 0, kind 16 with that set.
// These texts therefore reach the news log but are not queued as pages.
void Post(int text, int form, int buttons) {
    event_Post(textDb_Format(text, form), 0, 16, buttons, nullptr, nullptr, 0);
}

// The location each leader offered his sword to, while the player has not
// yet answered; like the pages, not kept with a game.
loc_eco* gOfferedTo[LEADER_COUNT];

// Is the location still one of the campaign's?
bool OnTheRing(const loc_eco* x) {
    // Only addresses are compared, and x itself is not read, because the location may have been
    // deleted since the offer. The count and the return to the first location both bound the walk.
    const loc_eco* first = gStrat.currentLocation;
    if (!x || !first) return false;
    const loc_eco* l = first;
    for (int n = 0; n < gStrat.locationCount && l; ++n, l = l->next) {
        if (l == x) return true;
        if (l->next == first) break;
    }
    return false;
}

// Has the player's clan met the clan?
bool PlayerHasMet(int clan) {
    const clan_record* player = clan_Get(gStrat.currentClan);
    // Clan numbers start at 1 and the relation table at 0; the range test keeps clan 0 from
    // reading before the table.
    return player && clan >= 1 && clan <= CLAN_LAST && clan_RelationLevel(player->relation[clan - 1]);
}

}  // namespace

void leader_Array::Relocate(const KernelRelocation& relocation) {
    // Each pointer kept in a record has to be moved here, or it would still hold the old address
    // after a relocation. A new pointer field needs its own line.
    for (leaders_type& l : leaders) {
        relocation.Move(l.heldAt);
        relocation.Move(l.home);
        relocation.Move(l.army);
    }
}

leaders_type* leader_Get(int leader) {
    if (!gLeaderArray || leader < 0 || leader >= LEADER_COUNT) return nullptr;
    return &gLeaderArray->leaders[leader];
}

float leader_Fame(const leaders_type& l) {
    // All seven arguments are doubles, so two in the wrong order would still compile and quietly
    // change every rating.
    return Fame(double(l.leadership), double(l.combat), double(l.brawn), double(l.brain),
                double(l.stealth), double(l.diplomacy), double(l.rank));
}

int16_t leader_Worth(const leaders_type& l) {
    // Statistics come from a file: a sum past the int range takes the
    // program's one out-of-range meaning rather than undefined behaviour.
    return int16_t(num_TruncToInt(double(l.leadership) + double(l.combat) + double(l.brawn) +
                                  2 * double(l.brain) + double(l.stealth) + double(l.diplomacy) +
                                  3 * double(l.rank) + 3 * double(leader_Fame(l))));
}

float leader_RatingOf(int leader) {
    const leaders_type* l = leader_Get(leader);
    return l ? leader_Fame(*l) : 0.0f;
}

// Worked out afresh from the present statistics, not read from the stored worth. With all
// statistics at 5 the stored worth is 58, but once they are scaled by a seventh this gives 8.
int leader_IntRatingOf(int leader) {
    const leaders_type* l = leader_Get(leader);
    return l ? leader_Worth(*l) : 0;
}

float leader_StaticRating(int leader) {
    if (leader < 0 || leader >= LEADER_COUNT) return 0.0f;
    return leader_Fame(gLeaderStats[leader]);
}

int leader_StaticIntRating(int leader) {
    if (leader < 0 || leader >= LEADER_COUNT) return 0;
    return leader_Worth(gLeaderStats[leader]);
}

void leader_InitStaticTable() {
    for (leaders_type& l : gLeaderStats) {
        l = leaders_type{};
        l.leadership = l.unnamed = l.combat = l.brawn = l.brain = l.stealth = l.diplomacy = 1.0f;
        l.loyalty = l.rank = l.fame = l.morale = 1.0f;
        l.weapon = l.equipment2 = l.equipment3 = 1;
        l.worth = l.forename = l.surname = 1;
    }
}

void leader_LoadStats(uint32_t seed) {
    FDtokParse file;
    file.Open(kLeaderStatsPath);  // a missing file is fatal there
    std::string text;
    // The whole file is read first, so that file and memory texts go through the same parser.
    for (int c = file.Get(); c != 255 && c >= 0; c = file.Get()) text += char(c);
    file.Close();
    leader_LoadStatsText(kLeaderStatsPath, text.data(), uint32_t(text.size()), seed);
}

void leader_LoadStatsText(const char* name, const char* text, uint32_t size, uint32_t seed) {
    TextSource source{text, size, 0};
    TokSource tok{&TextSource::Next, &source};
    char label[kTokStringSize];
    int32_t value = 0, recordEnd = 0;
    // BadStats does not return, so the value handed back is one that was really read.
    auto integer = [&](const char* what) {
        if (!tok_ReadInteger(&value, &recordEnd, tok, name)) BadStats(name, what);
        return value;
    };
    for (int i = 0; i < kFileSectionLines; ++i) {
        if (!tok_ReadString(label, tok, name)) BadStats(name, "the start leader pairs end early");
        for (int k = 0; k < 2; ++k) {
            int32_t leader = integer("the start leader pairs end early");
            // Checked before the narrowing to a byte, which would turn 260 into leader 4.
            if (leader < 0 || leader >= LEADER_COUNT) BadStats(name, "a start leader is not one of the 60 leaders");
            gLeaderPairsRead[i][k] = uint8_t(leader);
            // The file's pairs stand in for the set-up record's pairs 1-16.
            gScreenLink.leaderPairs[i][k] = uint8_t(leader);
        }
    }
    for (int i = 0; i < kFileSectionLines; ++i) {
        if (!tok_ReadString(label, tok, name)) BadStats(name, "the second table ends early");
        // The numbers must be read even though nothing uses them, since the leader lines are found
        // only by reading on from here.
        for (int k = 0; k < 3; ++k) gSecondSection[i][k] = uint8_t(integer("the second table ends early"));
    }
    int given = 0;
    bool warned = false;
    // A leader line is 13 integers: forename, surname, eight statistics, weapon and two equipment
    // codes. Lines past the 60th are still read in full, which keeps the reading in step, but
    // their values are not checked.
    while (tok_ReadInteger(&value, &recordEnd, tok, name)) {
        int32_t v[kLeaderLineInts];
        v[0] = value;
        for (int k = 1; k < kLeaderLineInts; ++k) v[k] = integer("a leader line ends early");
        if (given >= LEADER_COUNT) {
            if (!warned) err_Warning("Leader statistics: lines past the 60th leader are ignored");
            warned = true;
            continue;
        }
        if (v[0] < 0 || v[0] >= LEADER_FORENAMES) BadStats(name, "a forename number is above 49");
        if (v[1] < 0 || v[1] >= LEADER_SURNAMES) BadStats(name, "a surname number is above 59");
        if (v[10] < 0 || v[10] > LEADER_WEAPON_MAX) BadStats(name, "a weapon is above 24");
        if (v[11] < 0 || v[12] < 0 || v[11] > LEADER_EQUIPMENT_MAX || v[12] > LEADER_EQUIPMENT_MAX)
            BadStats(name, "an equipment code is above 3");
        leaders_type& l = gLeaderStats[given++];
        l.forename = int16_t(LEADER_FORENAME_FIRST + v[0]);
        l.surname = int16_t(LEADER_SURNAME_FIRST + v[1]);
        float* stats[8] = {&l.leadership, &l.combat,    &l.brawn,   &l.brain,
                           &l.stealth,    &l.diplomacy, &l.loyalty, &l.rank};
        for (int k = 0; k < 8; ++k) *stats[k] = float(v[2 + k]);
        l.weapon = uint8_t(v[10]);
        // The file gives equipment3 before equipment2.
        l.equipment3 = uint8_t(v[11]);
        l.equipment2 = uint8_t(v[12]);
        l.fame = leader_Fame(l);
        l.worth = leader_Worth(l);
        l.heldAt = l.home = nullptr;
        l.army = nullptr;
    }
    // The seed is set just before the missing leaders are drawn, so the same file and seed give
    // the same leaders. Each takes 18 draws, two per statistic and two for the names; adding a
    // draw changes everyone after it.
    crand_Seed(seed);
    for (int i = given; i < LEADER_COUNT; ++i) {
        leaders_type& l = gLeaderStats[i];
        float* stats[8] = {&l.leadership, &l.combat,    &l.brawn,   &l.brain,
                           &l.stealth,    &l.diplomacy, &l.loyalty, &l.rank};
        for (float* s : stats) {
            // Two draws of 0 to 32767 are added and divided as integers, giving 1 to 5 with the
            // middle values likelier. A sum of 30000 gives 2 + 1 = 3, and the highest, 65534,
            // gives 4 + 1 = 5.
            int a = crand_Next();
            int b = crand_Next();
            *s = float((a + b) / 14563 + 1);
        }
        l.fame = leader_Fame(l);
        l.worth = leader_Worth(l);
        l.heldAt = l.home = nullptr;
        l.army = nullptr;
        l.weapon = l.equipment2 = l.equipment3 = 0;
        l.forename = int16_t(crand_Next() * 50 / 32768 + LEADER_FORENAME_FIRST);
        l.surname = int16_t(crand_Next() * 60 / 32768 + LEADER_SURNAME_FIRST);
    }
}

void leader_ScaleStats() {
    const float kSeventh = float(0.14285714285714285);
    // Run this once per load, as a second run would divide by seven again. The scaled fame also
    // differs from one recomputed from scaled statistics, because the constant in Fame is not
    // scaled: for all sevens it is 0.563 against 0.510.
    for (leaders_type& l : gLeaderStats) {
        float* stats[9] = {&l.leadership, &l.combat,  &l.brawn, &l.brain, &l.stealth,
                           &l.diplomacy,  &l.loyalty, &l.rank,  &l.fame};
        for (float* s : stats) *s = float(double(*s) * double(kSeventh));
    }
}

void leader_CreateAll() {
    leader_FreeArray();
    // The parentheses zero the new records, so heldAt and morale, which are not copied below,
    // start as null and 0.
    gLeaderArray = new leader_Array();
    for (int i = 0; i < LEADER_COUNT; ++i) {
        const leaders_type& s = gLeaderStats[i];
        leaders_type& l = gLeaderArray->leaders[i];
        l.leadership = s.leadership;
        l.combat = s.combat;
        l.brawn = s.brawn;
        l.brain = s.brain;
        l.stealth = s.stealth;
        l.diplomacy = s.diplomacy;
        l.loyalty = s.loyalty;
        l.rank = s.rank;
        l.fame = s.fame;
        l.home = s.home;
        l.army = s.army;
        l.weapon = s.weapon;
        l.equipment2 = s.equipment2;
        l.equipment3 = s.equipment3;
        l.worth = s.worth;
        l.forename = s.forename;
        l.surname = s.surname;
    }
    gLeaderArrivalCursor = 1;
    // Offers left from an earlier campaign would point at its locations.
    for (loc_eco*& offered : gOfferedTo) offered = nullptr;
}

void leader_FreeArray() {
    delete gLeaderArray;
    gLeaderArray = nullptr;
}

// The leader must have no home yet: an old home's list and its clan's count are not touched here.
// leader_RemoveFromLocation undoes both.
void leader_AssignToLocation(loc_eco* location, int leader, int16_t worth) {
    leaders_type* l = leader_Get(leader);
    if (!location || !l) return;
    if (clan_record* c = clan_Get(location->clan)) ++c->leaderCount;
    l->morale = 0.8f;
    l->army = nullptr;
    l->home = location;
    l->worth = worth;
    // The list holds every leader at most once; it never passes 60.
    if (location->leaderCount < LOC_MAX_LEADERS)
        location->leaders[location->leaderCount++] = uint8_t(leader);
}

void leader_RemoveFromLocation(int leader) {
    leaders_type* l = leader_Get(leader);
    if (!l) return;
    if (loc_eco* home = l->home) {
        clan_record* c = clan_Get(home->clan);
        if (c && c->leaderCount) --c->leaderCount;
        int n = home->leaderCount > LOC_MAX_LEADERS ? LOC_MAX_LEADERS : home->leaderCount;
        for (int i = 0; i < n; ++i) {
            if (home->leaders[i] != leader) continue;
            // Closes the gap and keeps the order. Removing 9 from 4, 9, 12 moves one byte and
            // leaves 4, 12.
            std::memmove(home->leaders + i, home->leaders + i + 1, size_t(n - i - 1));
            --home->leaderCount;
            break;
        }
    }
    // The army's own leader field goes with the army record.
    l->army = nullptr;
    l->home = nullptr;
}

void leader_Recycle(int leader) {
    leaders_type* l = leader_Get(leader);
    if (!l) return;
    leader_RemoveFromLocation(leader);
    // Only the forename is drawn again; surname, statistics and worth stay. A draw of 16384 gives
    // 25, so text 507.
    l->forename = int16_t(crand_Next() * 50 / 32768 + LEADER_FORENAME_FIRST);
}

int leader_OnDismissAnswer(int answer, void* leader) {
    if (answer == 0) {
        // The pointer carries the 0-based leader number itself and is not an address to follow.
        leader_RemoveFromLocation(int(reinterpret_cast<intptr_t>(leader)));
        gScreenLink.selectedLeader = -1;
    }
    return 0;
}

int32_t leader_OnOfferAnswer(int32_t answer, void* leader) {
    const int c = int(reinterpret_cast<intptr_t>(leader));
    if (c < 0 || c >= LEADER_COUNT) return 0;
    loc_eco* x = gOfferedTo[c];
    // Cleared before the checks, so one offer can be taken up only once, whatever the answer.
    gOfferedTo[c] = nullptr;
    leaders_type* l = leader_Get(c);
    // Yes takes him on where he offered himself, as long as that place is
    // still the player's, has room, and he has found no other home since.
    if (answer != 0 || !l || l->home || !OnTheRing(x)) return 0;
    if (x->clan != gStrat.currentClan || x->leaderCount >= LEADER_MAX_AT_LOCATION) return 0;
    leader_AssignToLocation(x, c, l->worth);
    return 0;
}

void leader_DailyArrival() {
    const int c = gLeaderArrivalCursor;
    leaders_type* l = leader_Get(c);
    if (!l || l->home) return;
    if (!(crand_Next() & 1)) return;
    if (!gStrat.currentLocation || gStrat.locationCount <= 0) return;
    // With 12 locations a draw of 16384 gives 6 steps. The top draw, 32767, gives 12, once round
    // to the start. The walk has no null test and relies on the ring being closed.
    uint32_t k = uint32_t(crand_Next()) * uint32_t(gStrat.locationCount) / 32767u;
    loc_eco* x = gStrat.currentLocation;
    for (uint32_t step = 0; step < k; ++step) x = x->next;
    if (x->leaderCount >= LEADER_MAX_AT_LOCATION) return;
    // The threshold lies between 0 and his fame, so a famous leader is harder to win. With fame
    // 0.5 and appeal 0.25 about half the draws succeed.
    double t = crand_Next() * double(l->fame) * (1.0 / 32767);
    if (!(double(clan_Appeal(x->clan)) > t)) return;
    if (x->clan == gStrat.currentClan) {
        // The player is asked: the leader joins on his yes, not before.
        gMessage.leader = c + 1;
        gMessage.number = leader_IntRatingOf(c);
        gOfferedTo[c] = x;
        // Button set 2 passes the filter whatever the category and kind, so this page is queued
        // where those from Post are not.
        event_Post(textDb_Format(1094, 17), 0, 16, 2, leader_OnOfferAnswer, reinterpret_cast<void*>(intptr_t(c)), 0);
        return;
    }
    if (PlayerHasMet(x->clan)) {
        gMessage.leader = c + 1;
        if (x->clan == 1) {
            Post(1726, 5, 3);
        } else {
            gMessage.clan = x->clan;
            Post(1725, 2, 3);
        }
    }
    leader_AssignToLocation(x, c, l->worth);
}

void leader_DailyLoyalty() {
    for (int i = 0; i < LEADER_COUNT; ++i) {
        leaders_type* l = leader_Get(i);
        if (!l || !l->home || i == gLeaderArrivalCursor) continue;
        // About half the leaders are handled on a given day; the others are neither paid nor
        // tested.
        if (!(crand_Next() & 2)) continue;
        loc_eco* home = l->home;
        float morale = l->morale;
        // Whole numbers only: a worth of 58 costs 1, and below 30 the leader costs nothing. When
        // the money falls short nothing is paid and morale loses a tenth instead.
        int pay = l->worth / 30;
        if (home->money >= float(pay)) home->money -= float(pay);
        else morale = float(double(morale) - double(morale) * 0.1);
        // Morale moves a fiftieth of the way towards the clan's appeal. From 0.8 with appeal 0.5
        // it becomes 0.794, or 0.7156 if he went unpaid.
        morale = float(double(morale) + (double(clan_Appeal(home->clan)) - double(morale)) * 0.02);
        if (!LeadsMarchingArmy(*l) && !l->heldAt) {
            double draw = crand_Next() * double(l->loyalty) * (1.0 / 32767);
            // He leaves when a draw between 0 and his loyalty value passes his morale, so a larger
            // value makes leaving likelier, and one no higher than his morale rules it out. Nobody
            // leaves the current location.
            if (draw > double(morale) && home != gStrat.currentLocation) {
                if (PlayerHasMet(home->clan)) {
                    gMessage.leader = i + 1;
                    if (home->clan == 1) {
                        Post(1722, 5, 3);
                    } else if (home->clan == gStrat.currentClan) {
                        gMessage.clan = gStrat.currentClan;
                        Post(1120, 5, 3);
                    } else {
                        gMessage.clan = home->clan;
                        Post(1721, 2, 3);
                    }
                }
                leader_RemoveFromLocation(i);
            }
        }
        // Also written for a leader who has just left, which does no harm: leader_AssignToLocation
        // starts him again at 0.8.
        l->morale = morale;
    }
    if (++gLeaderArrivalCursor >= LEADER_COUNT) gLeaderArrivalCursor = 0;
}

void leader_FullName(int leader, char* buffer, int size) {
    if (size <= 0) return;
    // Emptied first, so that an unknown number, 0 included, yields an empty name.
    buffer[0] = 0;
    const leaders_type* l = leader_Get(leader - 1);
    if (!l) return;
    std::snprintf(buffer, size_t(size), "%s %s", textDb_Text(l->forename), textDb_Text(l->surname));
}
