// ai_results.cpp -- the end of a battle: who came through it, what they
// carry home, the "Results" game file, and every AI module's end hook.
#include "battle/ai_results.h"

#include <cstring>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_setup.h"
#include "battle/battle_music.h"
#include "battle/equipment_codes.h"
#include "battle/world_clock.h"
#include "engine3d/objdb.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/numeric.h"
#include "kernel/random.h"
#include "kernel/trace.h"

namespace {

// Used as the file name in the trace line and as both arguments of gameFile_OpenWrite, so the
// three cannot drift apart.
constexpr const char* kResultsName = "Results";

// Looks at the condition alone, not at kArtefactHumanBit, so it answers for buildings and vehicles
// as well as for people.
bool Alive(const CAIArtefact* a) { return a->Condition() == ARTEFACT_ALIVE; }

// Back on its feet: the condition and the mark the census counts the living by.
void Revive(CAIHuman* h) {
    h->SetCondition(ARTEFACT_ALIVE);
    h->state |= kArtefactHumanBit;
}

// Reverses both halves of Revive. Changing only one would leave Alive and the census disagreeing
// about the same person.
void Kill(CAIArtefact* a) {
    a->SetCondition(ARTEFACT_DEAD);
    a->state &= ~kArtefactHumanBit;
}

// A leader's captor is the clan index in its last word; -1 while free.
int32_t& Captor(CLeader* l) { return l->spare2; }

// Neither Revive nor Kill raises gAiWorldChanged, so a batch of them must be followed by this
// before livingCount is read again.
void Recount() {
    gAiWorldChanged = 1;
    aiWorld_Census();
}

// Null for -1 or an index past the count. A slot within range may also be null, so callers check
// the result either way.
CAIPlayer* PlayerAt(int32_t index) {
    return index >= 0 && index < int32_t(ai_kernel.playerCount) ? ai_kernel.players[index] : nullptr;
}

// Turns an index into the player's id for the file. Indices mean nothing outside this battle's
// tables, so the blocks refer to one another by id, with -1 for nobody.
int32_t PlayerId(int32_t index) {
    const CAIPlayer* p = PlayerAt(index);
    return p ? aiSetup_PlayerId(p) : -1;
}

int32_t ClanId(int32_t index) {
    const CClan* c = aiWorld_GetClan(index);
    return c ? c->clanId : -1;
}

int32_t ArmyId(int32_t index) {
    const CArmy* a = aiWorld_GetArmy(index);
    return a ? a->armyId : -1;
}

// Clears the whole field first, so no stray bytes reach the file and the text stays terminated: at
// most kBlockTextSize - 1 characters are copied and longer names are cut. A null source gives an
// empty text.
void CopyText(char* to, const char* from) {
    memset(to, 0, kBlockTextSize);
    if (from) strncpy(to, from, kBlockTextSize - 1);
}

// Adds kind by kind and drops kinds beyond kAiClanCounts. The sum is made in unsigned arithmetic,
// because signed overflow would be undefined behaviour.
void AddGoods(CClan* clan, const uint32_t* goods, int count) {
    for (int k = 0; k < count && k < kAiClanCounts; ++k)
        clan->positiveCounts[k] = int32_t(uint32_t(clan->positiveCounts[k]) + goods[k]);
}

// The same sum for holders that keep signed counts; a negative count still subtracts, since the
// unsigned sum wraps round to the right value.
void AddGoods(CClan* clan, const int32_t* goods, int count) {
    for (int k = 0; k < count && k < kAiClanCounts; ++k)
        clan->positiveCounts[k] = int32_t(uint32_t(clan->positiveCounts[k]) + uint32_t(goods[k]));
}

// ---- what happens to the people before the file is written ----

void BringBackWhoLeftTheField() {
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
        if (CSoldier* s = aiWorld_GetSoldier(i); s && (s->humanFlags & HUMAN_LEFT_BATTLE)) Revive(s);
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (CLeader* l = aiWorld_GetLeader(i); l && (l->humanFlags & HUMAN_LEFT_BATTLE)) Revive(l);
}

// With one enemy only, a leader may slip away whatever became of him: the
// better his first ability, the likelier.
void LetLeadersEscape() {
    // Exactly two players means one enemy. In any other battle no random number is drawn here.
    if (ai_kernel.playerCount != 2) return;
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l) continue;
        // A first ability of 0.5 sets the bar at 1.0, so a draw below 1.0 frees him; an ability of
        // 0 still leaves a bar of 0.5. One number is drawn for each leader, living or dead, so
        // skipping some would shift the later draws from gBattleRandom.
        if (rand_Float(gBattleRandom, 2.0f) < l->stats[0] + 0.5f) {
            Revive(l);
            l->humanFlags |= HUMAN_LEFT_BATTLE;
        }
    }
}

// A prisoner stays one only when the clan holding him won.
void SettlePrisoners() {
    // Reads the players' outcomes, so these must be settled first. A captor clan that no longer
    // resolves, or one without a player, frees the prisoner too.
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l || Captor(l) < 0) continue;
        const CClan* captor = aiWorld_GetClan(Captor(l));
        const CAIPlayer* p = captor ? PlayerAt(captor->player) : nullptr;
        if (!p || p->outcome != AI_OUTCOME_WON) Captor(l) = -1;
    }
}

// Must run after the revivals and SettlePrisoners: the dead carry nothing, and any captor still
// set by then belongs to a winner. It must also come before WriteClans, which writes the totals
// added up here.
void TakeGoodsHome() {
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) {
        CSoldier* s = aiWorld_GetSoldier(i);
        if (!s || !Alive(s)) continue;
        if (CClan* c = aiWorld_GetClan(s->clanIndex)) AddGoods(c, s->stores, kAiStoreKinds);
    }
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l || !Alive(l) || !aiWorld_GetClan(l->clanIndex)) continue;
        // A leader with neither a captor nor an army has no clan to carry to.
        CClan* to = nullptr;
        // A prisoner's stores go to the clan holding him. A free leader's go to the clan of his
        // army, which is looked up separately from his own clanIndex.
        if (Captor(l) >= 0)
            to = aiWorld_GetClan(Captor(l));
        else if (const CArmy* a = aiWorld_GetArmy(l->armyIndex))
            to = aiWorld_GetClan(a->clan);
        if (to) AddGoods(to, l->stores, kAiStoreKinds);
    }
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !Alive(m)) continue;
        CClan* c = aiWorld_GetClan(m->clan);
        if (!c) continue;
        if (m->IsKindOf(CAIBuilding::sClassEntry->id))
            AddGoods(c, static_cast<CAIBuilding*>(m)->storeCounts, kBuildingStoreCount);
        else if (m->IsKindOf(CAIVehicle::sClassEntry->id))
            AddGoods(c, static_cast<CAIVehicle*>(m)->counts, kAiVehicleCounts);
    }
}

// ---- the blocks ----

int32_t CodeOr0(int32_t code) { return code < 0 ? 0 : code; }

void Phase(const char* name) { trace_Print("Output: %s", name); }

void WriteWorld() {
    WorldBlock w{};
    worldClock_GetTime(&w.hours, &w.minutes);
    worldClock_GetDate(&w.day, &w.month, &w.year);
    w.rainAngle = worldClock_GetRain();
    w.windAngle = worldClock_GetWind();
    w.snowValue = worldClock_GetSnow();
    w.fogAngle = worldClock_GetFog();
    block_Write(w);
}

void WriteMap() {
    MapBlock m{};
    aiMap_GetCentre(&m.centreX, &m.centreZ);
    // Scaled down by a thousand for the file: a centre at 2000 is written as 2.0.
    m.centreX *= 0.001f;
    m.centreZ *= 0.001f;
    // Going by what fills them, cellFlag carries the all-explored setting and baseBlock the
    // all-visible one.
    m.cellFlag = aiMap_GetAllExplored();
    m.baseBlock = aiMap_GetAllVisible();
    block_Write(m);
}

void WritePlayers() {
    for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
        const CAIPlayer* p = ai_kernel.players[i];
        if (!p) continue;
        PlayerBlock b{};
        CopyText(b.name, p->name);
        b.id = aiSetup_PlayerId(p);
        b.control = p->controlType;
        b.outcome = p->outcome;
        block_Write(b);
    }
}

void WriteClans() {
    for (int32_t i = 0; i < aiWorld_ClanCount(); ++i) {
        const CClan* c = aiWorld_GetClan(i);
        if (!c) continue;
        ClanBlock b{};
        CopyText(b.name, c->name);
        b.id = c->clanId;
        b.player = PlayerId(c->player);
        // The length is that of the block's array, so positiveCounts must never become shorter
        // than goods.
        memcpy(b.goods, c->positiveCounts, sizeof b.goods);
        block_Write(b);
    }
}

void WriteLeaders() {
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
        CLeader* l = aiWorld_GetLeader(i);
        if (!l) continue;
        LeaderBlock b{};
        b.id = l->leaderId;
        CopyText(b.name, l->name);
        // A dead leader still gets a block, with his id and name but no clan or holder; the
        // remaining fields stay zero.
        if (!Alive(l)) {
            b.clan = b.holder = -1;
            block_Write(b);
            continue;
        }
        b.clan = ClanId(l->clanIndex);
        b.value = l->blockValue;
        for (int k = 0; k < kAiLeaderStats; ++k) b.abilities[k] = l->stats[k];
        // The rank and the three values the set-up turned into A, B and C.
        b.tuning[0] = l->rank;
        // Turned back to the file's sense: a tuneB of 0.25 is written as 0.75. WriteUnits does the
        // same with its second tuning value.
        b.tuning[1] = 1.0f - l->tuneB;
        b.tuning[2] = l->tuneC;
        b.tuning[3] = l->tuneA;
        // The no-equipment objects are in no table: they report 0.
        b.offence = l->offence ? CodeOr0(aiSetup_OffenceCodeOfId(l->offence->GetClassId())) : 0;
        b.defence = l->defence ? CodeOr0(aiSetup_DefenceCodeOfId(l->defence->GetClassId())) : 0;
        b.armour = l->armour ? CodeOr0(aiSetup_ArmourCodeOfId(l->armour->GetClassId())) : 0;
        b.mounted = 0;
        // A free leader is held by his own clan, so holder differs from clan only for a prisoner
        // of another clan.
        b.holder = Captor(l) >= 0 ? ClanId(Captor(l)) : b.clan;
        block_Write(b);
    }
}

void WriteArmies() {
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i) {
        const CArmy* a = aiWorld_GetArmy(i);
        if (!a) continue;
        ArmyBlock b{};
        b.clan = ClanId(a->clan);
        b.id = a->armyId;
        b.leader = a->leader ? a->leader->leaderId : -1;
        block_Write(b);
    }
}

void WriteUnits() {
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i) {
        const CUnit* u = aiWorld_GetUnit(i);
        // Relies on the census made after the revivals. A unit with nobody living gets no block at
        // all, unlike a dead leader.
        if (!u || u->livingCount == 0) continue;
        UnitBlock b{};
        b.army = ArmyId(u->army);
        b.slot = u->slot;
        // The count of the living is converted to the file's scale of soldiers, not written as it
        // stands.
        b.soldiers = aiSetup_UnitSoldiersOnFileScale(u, int32_t(u->livingCount));
        b.offence = CodeOr0(aiSetup_OffenceCodeOfId(uint32_t(u->offenceClass)));
        b.defence = CodeOr0(aiSetup_DefenceCodeOfId(uint32_t(u->defenceClass)));
        b.armour = CodeOr0(aiSetup_ArmourCodeOfId(uint32_t(u->armourClass)));
        b.mounted = u->flags ? 1 : 0;
        b.tuning[0] = u->tuning[0];
        b.tuning[1] = 1.0f - u->tuning[1];
        b.tuning[2] = u->tuning[2];
        b.tuning[3] = u->tuning[3];
        block_Write(b);
    }
}

void WriteVehicles() {
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !m->IsKindOf(CAIVehicle::sClassEntry->id)) continue;
        const CAIVehicle* v = static_cast<const CAIVehicle*>(m);
        VehicleBlock b{};
        b.id = v->vehicleId;
        b.type = v->type;
        if (const CArmy* a = aiWorld_GetArmy(v->army)) {
            b.army = a->armyId;
            b.slot = v->slot;
        } else {
            // Without an army a slot has no meaning, so both are marked -1 together.
            b.army = b.slot = -1;
        }
        memcpy(b.goods, v->counts, sizeof b.goods);
        block_Write(b);
    }
}

void WriteBuildings() {
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !m->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        const CAIBuilding* bd = static_cast<const CAIBuilding*>(m);
        BuildingBlock b{};
        b.id = bd->buildingId;
        b.kind = BUILDING_RESULTS;
        // The sign of baseValue tells a finished building from one still going up.
        if (bd->baseValue >= 0.0f) {
            b.built = 1;
            // The lost share of full strength: 150 left of 200 gives 0.25. The test keeps a
            // building of zero full strength from dividing by zero.
            b.damage = bd->fullStrength > 0.0f ? (bd->fullStrength - bd->health) / bd->fullStrength : 0.0f;
        } else {
            b.built = 0;
            // Below zero baseValue climbs towards 0, so -0.25 is written as 0.75.
            b.damage = bd->baseValue + 1.0f;  // how far the building had come
        }
        b.x = bd->x;
        b.z = bd->y;
        b.heading = bd->facing;
        block_Write(b);
    }
}

// The block writers take no file argument, so they must run between the open and the close. Blocks
// refer to ids from earlier phases: clans to players, leaders to clans, armies to clans and
// leaders, units and vehicles to armies.
void WriteFile() {
    trace_Print("Writing results gamefile %s", kResultsName);
    gameFile_OpenWrite(kResultsName, kResultsName);
    trace_Indent(1);
    Phase("Script");
    ScriptBlock script{};
    CopyText(script.name, "AIDefs");
    block_Write(script);
    Phase("Game");
    GameBlock game{};
    game.gameType = ai_kernel.gameType;
    game.drama = ai_kernel.dramaType;
    block_Write(game);
    Phase("World");
    WriteWorld();
    Phase("Map");
    WriteMap();
    Phase("Players");
    WritePlayers();
    Phase("Clans");
    WriteClans();
    Phase("Leaders");
    WriteLeaders();
    Phase("Armies");
    WriteArmies();
    Phase("Units");
    WriteUnits();
    Phase("Vehicles");
    WriteVehicles();
    Phase("Buildings");
    WriteBuildings();
    trace_Indent(-1);
    gameFile_Close();
}

}  // namespace

// Leaves no world to read, so everything that needs clans, soldiers or models must be done before.
// The modules end while the AI heap still stands, and the heap goes after them.
void aiResults_RunEndHooks() {
    aiAgents_Uninit();
    aiVehicle_Uninit();
    aiModel_Uninit();
    ai_EndStrongholds();
    aiWorld_Uninit();
    aiMap_End();
    worldClock_End();
    ai_End();
    // The clans' and leaders' records outlive the AI heap in the kernel's.
    aiPolicy_FreeLoadedRecords();
    // The check lets the hooks run even when no AI heap was made.
    if (aiRoot_Exists()) aiRoot_Destroy();
    objDb_Free();
    aiOrdnance_Uninit();
    battle_MusicEnd();
}


void aiResults_MarkAbandonLosses() {
    const int32_t human = ai_kernel.humanPlayer;
    // The armies' slots and the living counts as they stand now, should
    // anything have changed since the last tick's census.
    aiWorld_Census();
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i) {
        CArmy* a = aiWorld_GetArmy(i);
        const CClan* c = a ? aiWorld_GetClan(a->clan) : nullptr;
        // With no human player, humanPlayer is negative and no army takes losses.
        if (!c || human < 0 || c->player != human) continue;
        CLeader* leader = a->leader;
        for (CUnit* u : a->units) {
            if (!u) continue;
            // Without a leader the whole living strength is lost.
            int32_t n = int32_t(u->livingCount);
            if (leader) {
                const float share = leader->stats[2];
                // The fraction is dropped: a third ability of 0.75 with 10 living gives 7 dead.
                n = num_TruncToInt(share * float(u->livingCount));
                // Drawn afresh for each unit of the army. A leader killed on one unit's draw still
                // sets the share for the next, as the pointer and his abilities remain.
                if (rand_Float(gBattleRandom, 1.0f) > share) Kill(leader);
            }
            // An ability outside 0-1 from the game file kills no more than
            // the roster holds, and no fewer than none.
            if (n > int32_t(u->rosterCount)) n = int32_t(u->rosterCount);
            for (int32_t k = 0; k < n; ++k)
                if (u->roster[k]) Kill(u->roster[k]);
        }
    }
    // The kills above left livingCount as it was before them; this brings the counts up to date
    // for whoever calls next.
    Recount();
    for (uint32_t i = 0; i < ai_kernel.playerCount; ++i) {
        CAIPlayer* p = ai_kernel.players[i];
        // Outcomes already decided during the battle are kept.
        if (!p || p->outcome != AI_OUTCOME_UNDECIDED) continue;
        CAIPlayer::SetOutcome(p, int32_t(i) == human ? AI_OUTCOME_LOST : AI_OUTCOME_WON);
    }
}

// Each step feeds the next: abandonment settles deaths and outcomes, the revivals then change who
// lives, and the recount makes unit strengths match. Prisoners are judged by outcome, goods follow
// the survivors and their captors, and the file is written before the hooks take the world down.
void aiSetup_WriteResults() {
    // Must come first, since SettlePrisoners needs the outcomes it sets. Leaders it kills may
    // still be revived by LetLeadersEscape.
    if (ai_GetGameResult() == -2) aiResults_MarkAbandonLosses();
    BringBackWhoLeftTheField();
    LetLeadersEscape();
    Recount();
    SettlePrisoners();
    TakeGoodsHome();
    WriteFile();
    aiResults_RunEndHooks();
}
