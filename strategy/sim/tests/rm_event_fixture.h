// rm_event_fixture.h -- the armies' world with the campaign events' classes,
// the clans' names and the attack page's text, the leaders, an empty news
// log, an empty event queue and the clock at 0: what an attack and a raid
// need to fire.  Each clan's towns and relations are the test's own.
#pragma once

#include <map>
#include <string>

#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/news.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/tests/army_fixture.h"

class RmEventWorld : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        rmEvents_RegisterClasses();
        rmEvents_RegisterPointers();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        texts[RM_ATTACK_TEXT] = "The %s march on the %s.";
        LoadTextDb(MakeTextDb(texts));
        leader_CreateAll();
        news_RegisterPointers();
        news_Log = new news_system();
        event_ResetQueue();
        gEventList.Reset();
        gCalendar.gameSeconds = 0;
    }
    void TearDown() override {
        gEventList.DeleteAll();
        event_ResetQueue();
        delete news_Log;
        news_Log = nullptr;
        gCalendar = calendar_State{};
    }
};
