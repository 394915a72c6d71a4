// fd_demo_results.cpp -- what a demo battle sent back in "Results": the
// raid's loot, burnt buildings and survivors, or the skirmish's outcome and
// survivors, applied to the demo records; a networked battle's results go
// to their own page instead.  The file is outside input: rows
// and counts are checked before they reach an army.
#include <cstdint>

#include "frontend/fd_demo.h"
#include "frontend/fd_net_result.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/trace.h"

namespace {

// The player's leaders: of the skirmish and of the raid.
bool PlayersLeader(int32_t id) { return id == 1 || id == 5; }

struct LeaderNews {
    bool found = false;
    bool outOfAction = true;  // no block of the leader counts as out of action
    int32_t clan = -1;
};

LeaderNews ReadLeader() {
    LeaderNews news;
    LeaderBlock l;
    while (block_Find(&l)) {
        if (!PlayersLeader(l.id)) continue;
        news.found = true;
        news.clan = l.clan;
        news.outOfAction = l.clan == -1;
    }
    return news;
}

// The raid's loot: counts 21, 24, 25 and 31 of the player's clan.
struct Loot {
    int32_t tools = 0, food = 0, drink = 0, gold = 0;  // 21, 24, 25, 31
};

Loot ReadLoot(const LeaderNews& leader) {
    Loot loot;
    if (!leader.found) return loot;
    ClanBlock c;
    while (block_Find(&c)) {
        if (c.id != leader.clan) continue;
        loot.tools = c.goods[21];
        loot.food = c.goods[24];
        loot.drink = c.goods[25];
        loot.gold = c.goods[31];
    }
    return loot;
}

int ReadBurnt() {
    int damaged = 0;
    BuildingBlock b;
    while (block_Find(&b)) {
        if (b.damage == 0.0f || b.id < 0 || b.id >= FD_VILLAGE_BUILDINGS) continue;
        gDemoVillage.Burn(b.id);
        ++damaged;
    }
    return damaged;
}

// Half a loot count (toward zero) onto a row of the skirmish army.
void AddLoot(TCdemo_army& army, int32_t row, int32_t count, int32_t weapon, int32_t shield, int32_t armour) {
    const int64_t soldiers = int64_t(army.Soldiers(row)) + count / 2;
    army.SetTroopRow(row, soldiers > FD_DEMO_ROW_MOST ? FD_DEMO_ROW_MOST : int32_t(soldiers), weapon, shield, armour);
}

void ApplyLoot(const Loot& loot) {
    TCdemo_army& army = gDemoArmies[1];
    if (loot.tools > 1) {
        AddLoot(army, 0, loot.tools, 4, 0, 0);
        AddLoot(army, 4, loot.tools, 4, 0, 0);
    }
    if (loot.food > 0) AddLoot(army, 2, loot.food, 3, 0, 1);
    if (loot.drink > 1) {
        AddLoot(army, 6, loot.drink, 5, 0, 2);
        AddLoot(army, 8, loot.drink, 5, 0, 2);
    }
    if (loot.gold > 1) {
        AddLoot(army, 5, loot.gold, 13, 0, 2);
        AddLoot(army, 9, loot.gold, 13, 0, 2);
    }
}

// The survivors of the player's army (id 0 in every demo file) into the
// demo army's rows, each keeping its codes.
void ReadSurvivors(TCdemo_army& army, const char* name) {
    army.ClearTroops();
    UnitBlock u;
    while (block_Find(&u)) {
        if (u.army != 0) continue;
        if (u.slot < 0 || u.slot >= FD_DEMO_ROWS) {
            trace_Warning("\"%s\": a unit of row %d skipped", name, int(u.slot));
            continue;
        }
        int32_t soldiers = u.soldiers;
        if (soldiers < 0 || soldiers > FD_DEMO_ROW_MOST) {
            soldiers = soldiers < 0 ? 0 : FD_DEMO_ROW_MOST;
            trace_Warning("\"%s\": row %d's %d soldiers taken as %d", name, int(u.slot), int(u.soldiers),
                          int(soldiers));
        }
        army.SetTroopRow(u.slot, soldiers, army.Weapon(u.slot), army.Shield(u.slot), army.Armour(u.slot));
    }
}

void ApplyRaid(const LeaderNews& leader, const char* name) {
    const Loot loot = ReadLoot(leader);
    const int damaged = ReadBurnt();
    if (leader.outOfAction) {
        gFdCampaign.raidLeaderLost = 1;
        gFdCampaign.raidResult = 5;
    } else if (int64_t(loot.food) + loot.drink + loot.gold != 0) {
        gFdCampaign.skirmishUnlocked = 1;
        gFdCampaign.raidResult = damaged > 2 ? 3 : 1;
    } else {
        gFdCampaign.raidResult = 4;
    }
    if (gFdCampaign.skirmishUnlocked) ApplyLoot(loot);
    ReadSurvivors(gDemoArmies[0], name);
}

void ApplySkirmish(const LeaderNews& leader, const char* name) {
    bool won = false;
    PlayerBlock p;
    while (block_Find(&p)) {
        if (p.control != CONTROL_HUMAN) continue;
        won = p.outcome == OUTCOME_WON;
        break;
    }
    if (leader.outOfAction && won) {
        gFdCampaign.skirmishWon = 1;
        gFdCampaign.skirmishResult = 2;
    } else if (leader.outOfAction) {
        gFdCampaign.skirmishLostWithLeader = 1;
        gFdCampaign.skirmishResult = 5;
    } else if (won) {
        gFdCampaign.skirmishWon = 1;
        gFdCampaign.skirmishResult = 3;
    } else {
        gFdCampaign.skirmishResult = 4;
    }
    ReadSurvivors(gDemoArmies[1], name);
}

}  // namespace

int fd_ApplyResults(const char* name) {
    trace_Indent(1);
    gameFile_OpenRead(name);
    GameBlock game;
    if (!block_Find(&game)) {
        gameFile_Close();
        trace_Error("File \"%s\" : no Game block", name);
    }
    fd_ForgetNetResult();
    if (game.gameType == GAME_MULTI) {
        // A networked battle's: its own page, and the demo as it was.
        fd_ReadNetResult();
        gameFile_Close();
        trace_Indent(-1);
        return FD_RESULTS_NETWORKED;
    }
    if (game.drama == DRAMA_PASTORAL) {
        // A spy mission changes nothing.
        gameFile_Close();
        trace_Indent(-1);
        return FD_RESULTS_RAID;
    }
    const bool raid = game.drama == DRAMA_COVERT;
    const LeaderNews leader = ReadLeader();
    if (raid) ApplyRaid(leader, name);
    else ApplySkirmish(leader, name);
    gameFile_Close();
    trace_Indent(-1);
    return raid ? FD_RESULTS_RAID : FD_RESULTS_SKIRMISH;
}

int fd_ReadResults() { return fd_ApplyResults("Results"); }
