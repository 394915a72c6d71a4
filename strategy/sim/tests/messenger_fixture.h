// messenger_fixture.h -- clans with their records, leaders and the pages'
// texts on the small flat map of the army world, for the messengers and the
// prisoners.  Every page text is "T<id>", so a page names the text it used.
#pragma once

#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/news.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/tests/army_fixture.h"

class MessengerWorld : public ArmyWorld {
protected:
    static constexpr uint32_t kDay = 86400;

    void SetUp() override {
        ArmyWorld::SetUp();
        agents_RegisterClasses();
        clan_CreateAll();
        for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) clan_Data(c)->clan = c;
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        for (int id = 1070; id <= 1130; ++id) texts[id] = "T" + std::to_string(id);
        for (int id = 1225; id <= 1275; ++id) texts[id] = "T" + std::to_string(id);
        for (int n = 0; n < 50; ++n) texts[482 + n] = "Fore" + std::to_string(n);
        for (int n = 0; n < 60; ++n) texts[534 + n] = "Sur" + std::to_string(n);
        LoadTextDb(MakeTextDb(texts));
        leader_CreateAll();
        news_RegisterPointers();
        news_Log = new news_system();
        event_ResetQueue();
        gCalendar.gameSeconds = 0;
    }
    void TearDown() override {
        event_ResetQueue();
        delete news_Log;
        news_Log = nullptr;
        gCalendar = calendar_State{};
    }
    ~MessengerWorld() override { clan_FreeAll(); }

    // Every page posted since the last call, oldest first (each is news);
    // the log starts afresh.
    static std::vector<std::string> Pages() {
        std::vector<std::string> out;
        for (int n = news_Log->count - 1; n >= 0; --n) out.push_back(news_Log->GetText(n));
        // The log is registered: it must never name a freed block.
        news_system* old = news_Log;
        news_Log = nullptr;
        delete old;
        news_Log = new news_system();
        return out;
    }
    static std::string T(int id) { return "T" + std::to_string(id); }

    static std::vector<CMessenger*> MessengersOf(int clan) {
        std::vector<CMessenger*> out;
        for (CMessenger* m = clan_Data(clan)->messengers.head; m; m = m->next) out.push_back(m);
        return out;
    }
    static CMessenger* First(int clan) { return clan_Data(clan)->messengers.head; }
    // The clan's new messenger at home, listed, carrying the action; the
    // list holds it (a compaction moves it: read it back through First).
    static void MakeMessenger(int clan, loc_eco* home, int action) {
        auto* m = new CMessenger(clan, home);
        m->action = action;
        clan_AddMessenger(clan, m);
    }
    // A day of the clan turn for every clan's messengers.
    static void Day() {
        gCalendar.gameSeconds += kDay;
        for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) CMessenger_DailyStep(&clan_Data(c)->messengers);
    }
};
