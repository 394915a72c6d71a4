// cmd_strat_battle.cpp -- "glentool strat battle [--campaign 2] [--mission
// 1|7|8] [--answer fight|resolve|retreat] [--seed N]": a campaign battle
// from its question to its end.
//
// A new campaign from the data folder here; the player's first army with
// fighting men (one of ten men is raised at the player's first location when
// there is none) is ordered on the nearest location of another clan: a raid
// (1), an attack (7, the default) or a siege (8, of a finished stronghold
// the location is given first).  Days run as the running game runs them,
// every other page answered as a fixed policy does, until the battle list
// asks the player about that army's battle (at most 200 days; status 1 if
// it never does).  Printed:
//   battle  mission x y location        (the battle's key and its location)
//   page    TEXT                        (the question)
//   army    before|after side clan home number men leader
//           (after: clan -1 and 0 men once the army is gone, or has left
//           its home, or its number has gone to another clan's army)
//   owner   before|after location clan
// The answer is given as the page gives it.  fight: "dummy" is written and
// closed, "glentool battle run --seed N dummy" fights it in a child process
// here (its "results" beside it), and the battle is read back and finished
// as the battle list finishes it; resolve: the arithmetic decides it;
// retreat: the attackers go home.  Then:
//   outcome attackers|defenders CODE    (0 lost, 1 surrendered, 2 retreated, 3 won)
//   fate    leader fate clan            (0 killed, 1 went over, 2 prisoner)
//   report  TEXT                        (each page the end posted)
// and the armies and the owner after.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr int kMostDays = 200;
constexpr int kMostPasses = 64;
constexpr float kSecondsPerDay = 86400.0f;

int Usage() {
    fprintf(stderr, "usage: glentool strat battle [--campaign 2] [--mission 1|7|8] "
                    "[--answer fight|resolve|retreat] [--seed N]\n");
    return 2;
}

// An army as the listing names it.
struct ArmyKey {
    int home;
    int number;
    int clan;  // a new army raised under the same number by a location's new owner is another
    const char* side;
};

void PrintArmies(const char* when, const std::vector<ArmyKey>& keys) {
    for (const ArmyKey& k : keys) {
        const loc_eco* home = dayRun_FindSerial(k.home);
        const army* a = dayRun_FindArmy(k.home, k.number);
        if (a && a->clan != k.clan) a = nullptr;
        printf("army\t%s\t%s\t%d\t%.*s\t%d\t%d\t%d\n", when, k.side, a ? a->clan : -1, LOC_NAME_SIZE,
               home ? home->name : "-", k.number, a ? army_CountTroops(a) : 0, a ? int(a->leader) - 1 : -1);
    }
}

void PrintOwner(const char* when, int serial) {
    const loc_eco* l = serial >= 0 ? dayRun_FindSerial(serial) : nullptr;
    printf("owner\t%s\t%.*s\t%d\n", when, LOC_NAME_SIZE, l ? l->name : "-", l ? l->clan : -1);
}

// The pages queued: every one but the army's battle question answered as
// the day runs answer them (other battles left to the arithmetic).  The
// question is left in the queue and answered by the caller.
const event_type* AnswerAllBut(const army* a) {
    const event_type* question = nullptr;
    int done = 0;
    for (int round = 0; round < 4 && done < gEventQueue.count; ++round) {
        const int count = gEventQueue.count;
        for (; done < count; ++done) {
            event_type& page = gEventPages[done];
            if (!page.callback) continue;
            if (dayRun_IsBattlePage(page)) {
                const CBattle* b = static_cast<const CBattle*>(page.data);
                if (b && (b->attackers.Contains(a) || b->defenders.Contains(a))) {
                    question = &page;
                    continue;
                }
            }
            page.callback(dayRun_PolicyAnswer(page), page.data);
        }
    }
    return question;
}

int RunBattleChild(long seed) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        char seedText[32];
        snprintf(seedText, sizeof seedText, "%ld", seed);
        char* args[] = {const_cast<char*>("glentool"), const_cast<char*>("battle"), const_cast<char*>("run"),
                        const_cast<char*>("--seed"), seedText, const_cast<char*>("dummy"), nullptr};
        execv("/proc/self/exe", args);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int glentool_StratBattle(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "battle") != 0) return -1;
    int campaign = 0, mission = ARMY_ATTACK, answer = 0;
    long seed = 1;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (strcmp(argv[i], "--campaign") == 0) {
            if (strcmp(value, "1") != 0 && strcmp(value, "2") != 0) return Usage();
            campaign = value[0] == '2';
        } else if (strcmp(argv[i], "--mission") == 0) {
            mission = atoi(value);
            if (mission != ARMY_RAID && mission != ARMY_ATTACK && mission != ARMY_SIEGE) return Usage();
        } else if (strcmp(argv[i], "--answer") == 0) {
            if (strcmp(value, "fight") == 0) answer = 0;
            else if (strcmp(value, "resolve") == 0) answer = 1;
            else if (strcmp(value, "retreat") == 0) answer = 2;
            else return Usage();
        } else if (strcmp(argv[i], "--seed") == 0) {
            char* end = nullptr;
            seed = strtol(value, &end, 10);
            if (!*value || *end) return Usage();
        } else {
            return Usage();
        }
    }
    glentool_StartDayRun(campaign);

    dayRun_Sortie sortie{};
    if (!dayRun_SendPlayerArmy(mission, &sortie)) {
        fprintf(stderr, "glentool strat battle: the player has no location or no clan is near\n");
        return 1;
    }
    const int home = sortie.home, number = sortie.number, targetSerial = sortie.target;

    const event_type* question = nullptr;
    for (int day = 0; day < kMostDays && !question; ++day) {
        calendar_Advance(kSecondsPerDay);
        rm_TimeStep();
        army* sent = dayRun_FindArmy(home, number);
        if (!sent) break;
        question = AnswerAllBut(sent);
        for (int pass = 0; pass < kMostPasses && !question; ++pass) {
            event_ResetQueue();
            gBattleList.Process();
            if (gEventQueue.count == 0) break;
            question = AnswerAllBut(sent);
        }
        if (!question) event_ResetQueue();
    }
    if (!question) {
        fprintf(stderr, "glentool strat battle: no question about the army within %d days\n", kMostDays);
        return 1;
    }

    CBattle* b = static_cast<CBattle*>(question->data);
    std::vector<ArmyKey> keys;
    int owner = targetSerial;
    {
        // The battle stays put until the list lets it go.
        CKernelPin keepBattle(b);
        printf("battle\t%d\t%d\t%d\t%.*s\n", b->mission, b->x, b->y, LOC_NAME_SIZE,
               b->location ? b->location->name : "-");
        printf("page\t%s\n", question->text);
        for (const CArmyReferenceList* side : {&b->attackers, &b->defenders})
            for (const CArmyReference* r = side->head; r; r = r->next)
                if (r->armyRecord && r->armyRecord->home)
                    keys.push_back({r->armyRecord->home->serial, r->armyRecord->number, r->armyRecord->clan,
                                    side == &b->attackers ? "attackers" : "defenders"});
        if (b->location) owner = b->location->serial;
        PrintArmies("before", keys);
        PrintOwner("before", owner);

        const event_type page = *question;
        event_ResetQueue();
        page.callback(answer, page.data);
        if (answer == 0 && b->visual) {
            gameFile_Close();
            fflush(stdout);
            const int status = RunBattleChild(seed);
            if (status != 0) {
                fprintf(stderr, "glentool strat battle: the battle run ended with status %d\n", status);
                return 1;
            }
        }
        // As the battle list finishes an answered battle, keeping what the
        // battle ends with before it is deleted.
        event_ResetQueue();
        b->Conclude();
        printf("outcome\tattackers\t%u\noutcome\tdefenders\t%u\n", b->attackerOutcome, b->defenderOutcome);
        for (int i = 0; i < b->fateCount && i < BATTLE_FATES; ++i)
            printf("fate\t%d\t%d\t%d\n", b->fates[i].leader, b->fates[i].fate, b->fates[i].clan);
        for (int i = 0; i < gEventQueue.count; ++i) printf("report\t%s\n", gEventPages[i].text);
        event_ResetQueue();
    }
    gBattleList.Remove(b);
    PrintArmies("after", keys);
    PrintOwner("after", owner);
    return 0;
}
