// A campaign battle through the whole program, headless on the default data
// set: a new campaign (F1), the player's army sent on the nearest location
// of another clan, the days run (F1 on the strategic screens), the battle
// list's question answered "fight" with Return on its page, the battle
// fought until Left Ctrl, X and Space give the player the field, and back in
// the strategic game the armies and the location as "results" says.
//
// The pass hook stands in for the player where no screen script could know
// when to act: it gives the order once the strategic state is live, answers
// every other page as the day runs answer them, and notes the world around
// the battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/program.h"
#include "kernel/kernel.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"
#include "platform/media/movie.h"
#include "strategy/screens/event_page.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/tests/battle_files.h"
#include "tools/tests/built_data.h"

namespace {

constexpr uint32_t kMostPasses = 900;

struct SideArmy {
    int home, number, clan;
    bool attacker;
    int menBefore;
    int menAfter;  // -1 once the army is gone
};

// What the hook saw, pass by pass.
struct Road {
    bool sent = false;
    dayRun_Sortie sortie{};
    int playerClan = -1;
    uint32_t dayRunAsked = 0;  // the pass F1 was last tapped on
    bool daysRan = false;      // the calendar moved on with the day run
    int firstDay = -1;
    std::string question;       // the fight page's text, once shown
    uint32_t answeredPass = 0;  // Return tapped
    bool fought = false;        // the battle state was live
    bool back = false;          // the strategic state again after it
    bool finished = false;      // the battle gone from the list
    uint32_t closePass = 0;
    std::vector<SideArmy> armies;
    int ownerBefore = -1, ownerAfter = -1;
    std::vector<std::string> reports;  // the pages shown after the battle
};
Road gRoad;

int MenOf(int home, int number) {
    const army* a = dayRun_FindArmy(home, number);
    return a ? army_CountTroops(a) : -1;
}

void Close(uint32_t pass) {
    if (gRoad.closePass) return;
    gRoad.closePass = pass;
    hostHeadless_At(pass, {HEADLESS_CLOSE});
}

// In the battle the clock runs: a second late, it catches up with ticks
// before its next frame, which sees Left Ctrl, X and Space held and gives
// the player the field; twelve seconds more see out the ten of the result's
// countdown.
void WinTheField(uint32_t pass) {
    hostHeadless_At(pass, {HEADLESS_CLOCK, 1000});
    for (int key : {KEY_LCONTROL, KEY_X, KEY_SPACE}) {
        hostHeadless_At(pass + 4, {HEADLESS_KEY_DOWN, key});
        hostHeadless_At(pass + 29, {HEADLESS_KEY_UP, key});
    }
    hostHeadless_At(pass + 34, {HEADLESS_CLOCK, 12000});
}

bool HasSentArmy(const CBattle* b) {
    const army* sent = dayRun_FindArmy(gRoad.sortie.home, gRoad.sortie.number);
    return b && sent && (b->attackers.Contains(sent) || b->defenders.Contains(sent));
}

bool AnsweredBattleWaits() {
    for (const CBattle* b = gBattleList.GetHead(); b; b = b->next)
        if (b->answered && b->visual) return true;
    return false;
}

void NoteSides(const CBattle* b) {
    for (const CArmyReferenceList* side : {&b->attackers, &b->defenders})
        for (const CArmyReference* r = side->head; r; r = r->next)
            if (const army* a = r->armyRecord)
                gRoad.armies.push_back(
                    {a->home->serial, a->number, a->clan, side == &b->attackers, army_CountTroops(a), -1});
    const loc_eco* target = dayRun_FindSerial(gRoad.sortie.target);
    gRoad.ownerBefore = target ? target->clan : -1;
}

void StrategicPass(uint32_t next) {
    if (!gRoad.sent) {
        gRoad.sent = dayRun_SendPlayerArmy(ARMY_ATTACK, &gRoad.sortie);
        gRoad.playerClan = gStrat.currentClan;
        gRoad.firstDay = int(gCalendar.dayOfYear);
        if (!gRoad.sent) Close(next);
        return;
    }
    if (gRoad.back) {
        if (!gRoad.finished && !AnsweredBattleWaits()) {
            gRoad.finished = true;
            for (SideArmy& s : gRoad.armies) s.menAfter = MenOf(s.home, s.number);
            const loc_eco* target = dayRun_FindSerial(gRoad.sortie.target);
            gRoad.ownerAfter = target ? target->clan : -1;
            Close(next + 8);  // time for the end's pages to show
        }
    }
    if (int(gCalendar.dayOfYear) != gRoad.firstDay) gRoad.daysRan = true;
    event_type* page = gPagesShowing ? event_ShownPage() : nullptr;
    if (!page) {
        // The day run: F1 again if a page swallowed the first tap.
        if (!gRoad.question.size() && !gScreenLink.fastMode && next >= gRoad.dayRunAsked + 4) {
            hostHeadless_KeyTap(next, KEY_F1);
            gRoad.dayRunAsked = next;
        }
        return;
    }
    if (gRoad.answeredPass && !gRoad.fought) return;  // the Return is on its way
    if (gRoad.question.empty() && dayRun_IsBattlePage(*page) && page->callback == battle_AnswerAttack &&
        HasSentArmy(static_cast<const CBattle*>(page->data))) {
        gRoad.question = page->text;
        NoteSides(static_cast<const CBattle*>(page->data));
        hostHeadless_KeyTap(next, KEY_RETURN);  // the page's first answer: fight
        gRoad.answeredPass = next;
        return;
    }
    if (gRoad.back) gRoad.reports.push_back(page->text);
    if (page->callback) page->callback(dayRun_PolicyAnswer(*page), page->data);
    event_Next();
}

void Hook(uint32_t ended) {
    if (ended == kHeadlessRunEnded) return;
    const uint32_t next = ended + 1;
    if (next >= kMostPasses) {
        Close(next);
        return;
    }
    // The battle's outcome card plays on the host's clock, which stands
    // still headless unless the test moves it: the player waits it out.
    if (movie_Queued()) {
        hostHeadless_AdvanceClock(500);
        return;
    }
    const int live = gKernel->LiveState();
    if (live == STATE_BATTLE && !gRoad.fought) {
        gRoad.fought = true;
        WinTheField(next + 1);
    } else if (live == STATE_STRATEGIC && gStrat.currentLocation) {
        if (gRoad.fought) gRoad.back = true;
        StrategicPass(next);
    }
}

class StratBattleProgram : public BuiltDataTest {};

TEST_F(StratBattleProgram, AFightAnswerCrossesIntoTheBattleAndBackAndTheWorldTakesItsResults) {
    std::filesystem::remove("results");
    std::filesystem::remove("dummy");
    gRoad = Road{};
    host_Init(HOST_HEADLESS);
    hostHeadless_SetPassHook(Hook);
    hostHeadless_KeyTap(2, KEY_ESCAPE);  // the intro's card: skipped
    hostHeadless_KeyTap(5, KEY_F1);      // front end: a new campaign
    hostHeadless_KeyTap(7, KEY_ESCAPE);  // its movie: skipped
    char name[] = "glenmorven";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(program_Main(1, argv, HOST_HEADLESS), 0);

    ASSERT_TRUE(gRoad.sent) << "the player had no army to send";
    EXPECT_TRUE(gRoad.daysRan);
    ASSERT_FALSE(gRoad.question.empty()) << "no fight page by pass " << kMostPasses;
    EXPECT_NE(gRoad.question.find("Fight?"), std::string::npos) << gRoad.question;
    ASSERT_TRUE(gRoad.fought);
    ASSERT_TRUE(gRoad.finished) << "the battle was never finished back in the strategic game";

    // The trace: into the strategic game, the set-up written, the battle,
    // back, and its results read.
    std::vector<std::string> road;
    for (const std::string& line : gDir->TraceLines()) {
        for (const char* mark :
             {"Kernel: Resource management startup - success", "Kernel: 3D interlude startup - success",
              "Battle file \"Dummy\"", "Writing results gamefile", "Battle results read"})
            if (line.find(mark) != std::string::npos) road.push_back(mark);
    }
    const std::vector<std::string> expected = {
        "Kernel: Resource management startup - success", "Battle file \"Dummy\"",
        "Kernel: 3D interlude startup - success",        "Writing results gamefile",
        "Kernel: Resource management startup - success", "Battle results read"};
    EXPECT_EQ(road, expected);

    // The player took the field: each side comes out with the men the file
    // gives its clan (the beaten defenders are sent home, not killed), the
    // location is the player's and the page says so.
    ASSERT_TRUE(std::filesystem::exists("results"));
    const std::map<int, int> menByClan = battleFiles_ResultsMenByClan();
    std::map<int, int> attackersAfter, defendersAfter;
    for (const SideArmy& s : gRoad.armies) {
        (s.attacker ? attackersAfter : defendersAfter)[s.clan] += s.menAfter > 0 ? s.menAfter : 0;
        if (s.attacker) {
            EXPECT_GT(s.menBefore, 0);
            EXPECT_GE(s.menAfter, 0) << "a winning army was deleted";
        }
    }
    ASSERT_FALSE(attackersAfter.empty());
    for (const auto& [clan, men] : attackersAfter) {
        EXPECT_EQ(clan, gRoad.playerClan);
        EXPECT_EQ(men, menByClan.count(clan) ? menByClan.at(clan) : 0) << "clan " << clan;
    }
    for (const auto& [clan, men] : defendersAfter)
        EXPECT_EQ(men, menByClan.count(clan) ? menByClan.at(clan) : 0) << "clan " << clan;
    EXPECT_NE(gRoad.ownerBefore, gRoad.playerClan);
    EXPECT_EQ(gRoad.ownerAfter, gRoad.playerClan);
    bool taken = false;
    for (const std::string& text : gRoad.reports) taken = taken || text.find(" is ours!") != std::string::npos;
    EXPECT_TRUE(taken) << gRoad.reports.size() << " pages after the battle";
}

}  // namespace
