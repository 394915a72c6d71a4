// agent_fixture.h -- scouts and spies on the small flat map of the army
// world, split into territory 1 (columns 0 to 11) and territory 2 (12 on),
// with the clans' records and the texts the agents post.
#pragma once

#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/scout.h"
#include "strategy/sim/spy.h"
#include "strategy/sim/tests/army_fixture.h"

// The fixture adds agent texts, clan data, an empty event queue and a fixed date to the army
// world, so that tests can run scouts and spies day by day and read the outcome. The constructor
// prepares the clans and the clock, and SetUp then reshapes the map and the territory records on
// top of the base's own setup. Tests advance time with NextDay and inspect the clans' agent lists
// and the posted pages. The destructor takes down agents, pins, armies, locations and clan data in
// that order.
class AgentWorld : public ArmyWorld {
protected:
    static constexpr int kSplit = 12;
    static constexpr int32_t kDay = 86400;

    AgentWorld() {
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        texts[SCOUT_REPORT_TEXT] = "Our scout from %s explored %s.";
        texts[SCOUT_CAUGHT_TEXT] = "Our army from %s caught a scout of %s.";
        texts[SCOUT_CAUGHT_TEXT_CLAN1] = "Our army from %s caught a scout of clan one.";
        texts[SPY_PLACED_TEXT] = "Our spy from %s reached %s.";
        texts[SPY_LOST_TEXT] = "Our spy at %s was found by %s.";
        texts[SPY_FOUND_TEXT] = "We found a spy at %s from %s.";
        LoadTextDb(MakeTextDb(texts));
        clan_CreateAll();
        // Clan 0 has a data record too, so the loop starts there.
        for (int c = 0; c <= CLAN_LAST; ++c) clan_Data(c)->clan = c;
        for (int32_t& e : gClanTurnTable) e = CLAN_TURN_EMPTY;
        // The clock starts at 100 * 86400 = 8640000 seconds, so times a few days back are still
        // positive.
        gCalendar.gameSeconds = 100u * uint32_t(kDay);
        event_ResetQueue();
        agentLevels_Reset();
    }
    ~AgentWorld() override {
        // The agents go while the clan data that lists them still exists; clan_FreeAll comes
        // later.
        for (int c = 0; c <= CLAN_LAST; ++c) clan_Data(c)->ClearAgents();
        mPins.clear();
        army_DeleteAll();
        loc_DeleteAll();
        clan_FreeAll();
        event_ResetQueue();
    }
    void SetUp() override {
        // The base setup runs first, since the lines below change only part of the map and some
        // fields of the records.
        ArmyWorld::SetUp();
        for (int y = 0; y < kHeight; ++y)
            for (int x = kSplit; x < kWidth; ++x) mLayers[MAP_LAYER_TERRITORY][size_t(y * kWidth + x)] = 2;
        for (int t = 1; t <= 2; ++t) {
            territory_record* r = territory_Get(t);  // owned by clan t
            r->pixelCount = 0;
            // Both territories start unseen by every clan, so a flag found set later came from the
            // test.
            for (uint8_t& s : r->seenBy) s = 0;
        }
        territory_Get(1)->centreX = 4;
        territory_Get(1)->centreY = 5;
        territory_Get(2)->centreX = 20;
        territory_Get(2)->centreY = 5;
        // The other territories count as seen, as the other campaign's do.
        for (int t = 3; t <= CLAN_LAST; ++t)
            for (uint8_t& s : territory_Get(t)->seenBy) s = 1;
    }

    static CClanData* Data(int clan) { return clan_Data(clan); }
    static void NextDay() { gCalendar.gameSeconds += uint32_t(kDay); }

    template <class T, class List>
    static std::vector<T*> Members(const List& list) {
        std::vector<T*> out;
        // The walk ends at a null link, so it suits the agent lists but would not end on a ring.
        for (T* a = list.head; a; a = a->next) out.push_back(a);
        return out;
    }
    static std::vector<CScout*> ScoutsOf(int clan) { return Members<CScout>(Data(clan)->scouts); }
    static std::vector<CSpy*> SpiesOf(int clan) { return Members<CSpy>(Data(clan)->spies); }

    // An index at or past the queue's count gives an empty string, so a missing page fails a
    // comparison instead of showing stale text.
    static std::string PageText(int i) { return i < gEventQueue.count ? gEventPages[i].text : ""; }
};
