// battle_list.cpp -- the battle record, the list of pending battles and
// their processing once a frame: who defends, which question the player is
// asked, and what each answer does.
#include "strategy/sim/battle_list.h"

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

CBattleList gBattleList;
float gBattleRaidRelation = 0.0f;

namespace {

constexpr int32_t kPageCategory = 2;
constexpr int kClanOne = 1;

int Player() { return gStrat.currentClan; }

bool IsObject(const void* p) { return gKernel && p && gKernel->IsObject(p); }

// A waiting question's page holds the battle as its data, and pages are
// not moved by a compaction: the battle stays where it is until answered.
void HoldForPage(CBattle* b) {
    if (IsObject(b)) gKernel->Pin(b);
}
void ReleaseFromPage(CBattle* b) {
    if (IsObject(b) && gKernel->IsPinned(b)) gKernel->Unpin(b);
}

// Whether the page landed in the queue: a page the filter drops comes back
// null, and a full queue hands back a spare record that is never shown, so
// no answer would come to either.
bool Queued(const event_type* page) {
    return page && page >= gEventPages && page < gEventPages + EVENT_PAGE_COUNT;
}

// The clan a caravan belongs to: that of its source location.
int CaravanClan(const caravan* c) { return c && c->home ? c->home->clan : 0; }

float RelationToward(int from, int to) {
    const clan_record* r = clan_Get(from);
    if (!r || to < CLAN_FIRST || to > CLAN_LAST) return 0.0f;
    return r->relation[to - 1];
}

int GuardsMen(const CBattle* b) {
    int men = 0;
    for (const CCaravanReference* r = b->caravans.head; r; r = r->next)
        if (r->caravanRecord && r->caravanRecord->guard) men += army_CountTroops(r->caravanRecord->guard);
    return men;
}

const caravan* FirstCaravan(const CBattle* b) { return b->caravans.head ? b->caravans.head->caravanRecord : nullptr; }

// ---- the question pages ----------------------------------------------------

enum Table : uint8_t { TABLE_A, TABLE_B, TABLE_C };

// What a row asks of the battle besides its table and mission.
enum Condition : uint8_t {
    ANY,
    CARAVANS_CLAN1,         // caravans; table A: the defenders' first clan is 1, C: the first caravan's
    CARAVANS_OTHER,
    NO_CARAVANS_CLAN1,      // table A: the defenders' first clan is 1
    NO_CARAVANS_OTHER,
    ATTACKER_CLAN1,         // the first attacker is of clan 1
    ATTACKER_OTHER,
    CARAVANS_ATTACKER_CLAN1,
    CARAVANS_ATTACKER_OTHER,
    ENVOY_DEFENDER_CLAN1,   // no caravans, the first defender on a Diplomacy order
    ENVOY_DEFENDER_OTHER,
    OTHER_DEFENDER_CLAN1,   // no caravans, the first defender on any other order
    OTHER_DEFENDER_OTHER,
    NO_CARAVANS,
};

// The message parameters a row sets.
enum Params : uint8_t {
    P_NONE,
    P_RAID,              // leader = attacker's leader; location
    P_ATTACKER_ARMY,     // army = attacker; leader = its leader; location
    P_GUARDS_CLAN1,      // leader; location = attacker's home; number = guards' men; text toward clan 1
    P_GUARDS_OTHER,      // + clan = attacker's, second clan = the first caravan's, text toward it
    P_DEFENDERS_CLAN1,   // leader; location = attacker's home; number = defenders' men
    P_DEFENDERS_OTHER,   // + clan = defenders' first clan
    P_LOCATION,
    P_LOCATION_CLAN,     // location; clan = attacker's clan
    P_LOCATION_MEN,      // location; number = attackers' men
    P_LOCATION_CLAN_MEN,
    P_ROUTE_MEN,         // location = first caravan's source, second = its destination; number
    P_ROUTE_CLAN_MEN,
    P_ENVOY_PER_UNIT,    // leader = defender's leader; number = attackers' men per manned slot
    P_ENVOY_CLAN,        // leader = defender's leader; number = attackers' men; clan
    P_DEFENDER_MEN,      // army = defender; leader = its leader; number = attackers' men
    P_DEFENDER_CLAN_MEN,
    P_HOME_TEXT_CLAN1,   // location = attacker's home; text toward clan 1
};

enum Handler : uint8_t { H_ATTACK, H_DEFEND, H_UNOPPOSED, H_CARAVAN, H_DIPLOMACY, H_NONE };

struct PageRow {
    Table table;
    uint8_t mission;
    Condition condition;
    int text, form, kind, buttons;
    Handler handler;
    Params params;
};

constexpr PageRow kPages[] = {
    {TABLE_A, 1, ANY, 1128, 8, 30, 32, H_ATTACK, P_RAID},
    {TABLE_A, 2, ANY, 0, 0, 0, 0, H_DIPLOMACY, P_NONE},
    {TABLE_A, 7, ANY, 1147, 9, 30, 32, H_ATTACK, P_ATTACKER_ARMY},
    {TABLE_A, 8, ANY, 1148, 9, 30, 32, H_ATTACK, P_ATTACKER_ARMY},
    {TABLE_A, 10, CARAVANS_CLAN1, 1155, 31, 29, 32, H_ATTACK, P_GUARDS_CLAN1},
    {TABLE_A, 10, CARAVANS_OTHER, 1146, 13, 29, 32, H_ATTACK, P_GUARDS_OTHER},
    {TABLE_A, 10, NO_CARAVANS_CLAN1, 1154, 24, 46, 32, H_ATTACK, P_DEFENDERS_CLAN1},
    {TABLE_A, 10, NO_CARAVANS_OTHER, 1145, 43, 46, 32, H_ATTACK, P_DEFENDERS_OTHER},

    {TABLE_B, 1, ATTACKER_CLAN1, 1131, 1, 48, 32, H_ATTACK, P_LOCATION},
    {TABLE_B, 1, ATTACKER_OTHER, 1130, 10, 48, 32, H_ATTACK, P_LOCATION_CLAN},
    {TABLE_B, 2, ANY, 0, 0, 0, 0, H_DIPLOMACY, P_NONE},
    {TABLE_B, 7, ATTACKER_CLAN1, 1160, 33, 34, 30, H_DEFEND, P_LOCATION_MEN},
    {TABLE_B, 7, ATTACKER_OTHER, 1153, 7, 34, 30, H_DEFEND, P_LOCATION_CLAN_MEN},
    {TABLE_B, 8, ATTACKER_CLAN1, 1159, 33, 33, 32, H_ATTACK, P_LOCATION_MEN},
    {TABLE_B, 8, ATTACKER_OTHER, 1152, 7, 33, 32, H_ATTACK, P_LOCATION_CLAN_MEN},
    {TABLE_B, 10, CARAVANS_ATTACKER_CLAN1, 1158, 34, 32, 32, H_ATTACK, P_ROUTE_MEN},
    {TABLE_B, 10, CARAVANS_ATTACKER_OTHER, 1151, 14, 32, 32, H_ATTACK, P_ROUTE_CLAN_MEN},
    {TABLE_B, 10, ENVOY_DEFENDER_CLAN1, 1157, 35, 31, 32, H_ATTACK, P_ENVOY_PER_UNIT},
    {TABLE_B, 10, ENVOY_DEFENDER_OTHER, 1150, 35, 31, 32, H_ATTACK, P_ENVOY_CLAN},
    {TABLE_B, 10, OTHER_DEFENDER_CLAN1, 1156, 36, 28, 32, H_ATTACK, P_DEFENDER_MEN},
    {TABLE_B, 10, OTHER_DEFENDER_OTHER, 1149, 37, 28, 32, H_ATTACK, P_DEFENDER_CLAN_MEN},

    {TABLE_C, 1, ANY, 1128, 8, 30, 32, H_ATTACK, P_RAID},
    {TABLE_C, 2, ANY, 0, 0, 0, 0, H_DIPLOMACY, P_NONE},
    {TABLE_C, 7, ANY, 1162, 1, 30, 2, H_UNOPPOSED, P_LOCATION},
    {TABLE_C, 8, ANY, 1148, 9, 30, 32, H_ATTACK, P_ATTACKER_ARMY},
    {TABLE_C, 10, CARAVANS_CLAN1, 1109, 30, 29, 2, H_CARAVAN, P_HOME_TEXT_CLAN1},
    {TABLE_C, 10, CARAVANS_OTHER, 1146, 13, 29, 2, H_CARAVAN, P_GUARDS_OTHER},
    {TABLE_C, 10, NO_CARAVANS, 0, 0, 0, 0, H_NONE, P_NONE},
};

bool Holds(const CBattle* b, Table table, Condition condition) {
    const army* attacker = b->attackers.FirstArmy();
    const army* defender = b->defenders.FirstArmy();
    const bool caravans = b->HasCaravans();
    const int attackerClan = attacker ? attacker->clan : 0;
    // Table A names the defenders' first clan, table C the first caravan's.
    const int caravanSideClan = table == TABLE_C ? CaravanClan(FirstCaravan(b)) : b->defenders.ClanAt(0);
    switch (condition) {
    case ANY: return true;
    case CARAVANS_CLAN1: return caravans && caravanSideClan == kClanOne;
    case CARAVANS_OTHER: return caravans && caravanSideClan != kClanOne;
    case NO_CARAVANS_CLAN1: return !caravans && b->defenders.ClanAt(0) == kClanOne;
    case NO_CARAVANS_OTHER: return !caravans && b->defenders.ClanAt(0) != kClanOne;
    case ATTACKER_CLAN1: return attackerClan == kClanOne;
    case ATTACKER_OTHER: return attackerClan != kClanOne;
    case CARAVANS_ATTACKER_CLAN1: return caravans && attackerClan == kClanOne;
    case CARAVANS_ATTACKER_OTHER: return caravans && attackerClan != kClanOne;
    case ENVOY_DEFENDER_CLAN1:
        return !caravans && defender && defender->order == ARMY_ENVOY && attackerClan == kClanOne;
    case ENVOY_DEFENDER_OTHER:
        return !caravans && defender && defender->order == ARMY_ENVOY && attackerClan != kClanOne;
    case OTHER_DEFENDER_CLAN1:
        return !caravans && !(defender && defender->order == ARMY_ENVOY) && attackerClan == kClanOne;
    case OTHER_DEFENDER_OTHER:
        return !caravans && !(defender && defender->order == ARMY_ENVOY) && attackerClan != kClanOne;
    case NO_CARAVANS: return !caravans;
    }
    return false;
}

void SetParams(const CBattle* b, Params params) {
    army* attacker = b->attackers.FirstArmy();
    army* defender = b->defenders.FirstArmy();
    const caravan* first = FirstCaravan(b);
    const int attackerClan = attacker ? attacker->clan : 0;
    const int attackerLeader = attacker ? attacker->leader : 0;
    loc_eco* attackerHome = attacker ? attacker->home : nullptr;
    const int attackersMen = b->attackers.CountTroops();
    gMessage.location = b->location;
    switch (params) {
    case P_NONE: break;
    case P_RAID: gMessage.leader = attackerLeader; break;
    case P_ATTACKER_ARMY:
        gMessage.armyRecord = attacker;
        gMessage.leader = attackerLeader;
        break;
    case P_GUARDS_CLAN1:
    case P_GUARDS_OTHER: {
        gMessage.leader = attackerLeader;
        gMessage.location = attackerHome;
        gMessage.number = GuardsMen(b);
        int toward = kClanOne;
        if (params == P_GUARDS_OTHER) {
            gMessage.clan = attackerClan;
            toward = gMessage.clan2 = CaravanClan(first);
        }
        gMessage.text = textDb_RelationText(params == P_GUARDS_OTHER ? attackerClan : Player(), toward);
        break;
    }
    case P_DEFENDERS_CLAN1:
    case P_DEFENDERS_OTHER:
        gMessage.leader = attackerLeader;
        gMessage.location = attackerHome;
        gMessage.number = b->defenders.CountTroops();
        if (params == P_DEFENDERS_OTHER) gMessage.clan = b->defenders.ClanAt(0);
        break;
    case P_LOCATION: break;
    case P_LOCATION_CLAN: gMessage.clan = attackerClan; break;
    case P_LOCATION_MEN: gMessage.number = attackersMen; break;
    case P_LOCATION_CLAN_MEN:
        gMessage.clan = attackerClan;
        gMessage.number = attackersMen;
        break;
    case P_ROUTE_MEN:
    case P_ROUTE_CLAN_MEN:
        gMessage.location = first ? first->home : nullptr;
        gMessage.location2 = first ? first->destination : nullptr;
        gMessage.number = attackersMen;
        if (params == P_ROUTE_CLAN_MEN) gMessage.clan = attackerClan;
        break;
    case P_ENVOY_PER_UNIT:
        gMessage.leader = defender ? defender->leader : 0;
        gMessage.number = b->attackers.MenPerUnit();
        break;
    case P_ENVOY_CLAN:
        gMessage.leader = defender ? defender->leader : 0;
        gMessage.number = attackersMen;
        gMessage.clan = attackerClan;
        break;
    case P_DEFENDER_MEN:
    case P_DEFENDER_CLAN_MEN:
        gMessage.armyRecord = defender;
        gMessage.leader = defender ? defender->leader : 0;
        gMessage.number = attackersMen;
        if (params == P_DEFENDER_CLAN_MEN) gMessage.clan = attackerClan;
        break;
    case P_HOME_TEXT_CLAN1:
        gMessage.location = attackerHome;
        gMessage.text = textDb_RelationText(Player(), kClanOne);
        break;
    }
}

event_Callback CallbackOf(Handler handler) {
    switch (handler) {
    case H_ATTACK: return battle_AnswerAttack;
    case H_DEFEND: return battle_AnswerDefend;
    case H_UNOPPOSED: return battle_AnswerUnopposed;
    case H_CARAVAN: return battle_AnswerUnguardedCaravan;
    default: return nullptr;
    }
}

const PageRow* FindRow(const CBattle* b, Table table) {
    for (const PageRow& row : kPages)
        if (row.table == table && row.mission == b->mission && Holds(b, table, row.condition)) return &row;
    return nullptr;
}

// Posts the row's page; false when nothing waits for an answer.
bool PostRow(CBattle* b, const PageRow* row) {
    if (!row || row->handler == H_NONE) return false;
    if (row->handler == H_DIPLOMACY) {
        // The envoy's page is the diplomacy module's; it answers through
        // its own handler, which clears the busy flag.
        const int16_t before = gEventQueue.count;
        b->DiplomacyPage();
        return gEventQueue.count > before;
    }
    SetParams(b, row->params);
    const char* text = textDb_Format(row->text, row->form);
    event_type* page = event_Post(text, kPageCategory, row->kind, row->buttons, CallbackOf(row->handler), b, 0);
    if (!Queued(page)) return false;
    if (b->mission == ARMY_RAID || b->mission == ARMY_ATTACK || b->mission == ARMY_SIEGE) {
        const float relation = RelationToward(Player(), b->location ? b->location->clan : 0);
        page->value = relation;
        if (b->mission == ARMY_RAID) gBattleRaidRelation = relation;
    }
    HoldForPage(b);
    return true;
}

// Every battle of the list in turn; the visit may not delete battles.
template <class Visit>
void EachBattle(CBattle* head, Visit&& visit) {
    for (CBattle* b = head; b; b = b->next) visit(b);
}

void RemoveCaravanReferences(CCaravanReference::List* list, const caravan* c) {
    CCaravanReference* r = list->head;
    while (r) {
        CCaravanReference* after = r->next;
        if (r->caravanRecord == c) {
            if (r->prev) r->prev->next = r->next;
            else list->head = r->next;
            if (r->next) r->next->prev = r->prev;
            else list->tail = r->prev;
            delete r;
        }
        r = after;
    }
}

// The common start of every answer.
CBattle* Answered(void* data) {
    auto* b = static_cast<CBattle*>(data);
    gBattleList.ClearBusy();
    if (!b) return nullptr;
    ReleaseFromPage(b);
    b->answered = 1;
    return b;
}

void RecallAttackers(CBattle* b) {
    // A recall finds a route, which may compact the heap: the battle and the
    // reference being walked stay put meanwhile.
    const CKernelPin pinBattle(b);
    for (CArmyReference* r = b->attackers.head; r; r = r->next) {
        const CKernelPin pin(r);
        if (r->armyRecord) army_Recall(r->armyRecord);
    }
}

void StartVisualBattle(CBattle* b) {
    b->visual = 1;
    b->WriteGameFile();
    if (gKernel) gKernel->SetState(STATE_BATTLE);
}

}  // namespace

// ---- the battle ------------------------------------------------------------

CBattle::CBattle()
    : attackerOutcome(0),
      defenderOutcome(0),
      fateCount(0),
      proposalPrisoner(nullptr),
      fates{},
      plunder{},
      visual(0),
      answered(0),
      retreated(0),
      mission(0),
      diploAction(0),
      diploOffer(0),
      location(nullptr),
      stronghold(nullptr),
      x(0),
      y(0),
      caravans{},
      prev(nullptr),
      next(nullptr) {
    attackers.Init();
    defenders.Init();
}

void CBattle::Relocate(const KernelRelocation& r) {
    r.Move(proposalPrisoner);
    r.Move(location);
    r.Move(stronghold);
    r.Move(caravans.head);
    r.Move(caravans.tail);
    attackers.Relocate(r);
    defenders.Relocate(r);
    r.Move(prev);
    r.Move(next);
}

CBattle::~CBattle() {
    attackers.DeleteAll();
    defenders.DeleteAll();
    CCaravanReference::DeleteAll(&caravans);
}

int CBattle::StationOrJoin(army* a) {
    loc_eco* target = a->targetLocation;
    if (target && target->clan == a->clan) {
        target->armiesPresent.Add(a);
        return 0;
    }
    return 1;
}

void CBattle::AddDefender(army* a) {
    if (!a) return;
    CKernelPin pinThis(this);
    defenders.Add(a);
}

void CBattle::CollectDefenders() {
    CKernelPin pinThis(this);
    // An army listed twice would fight twice and be freed twice at its end.
    auto defend = [this](army* a) {
        if (!defenders.Contains(a)) AddDefender(a);
    };
    if (location) {
        CKernelPin pinLocation(location);
        if (mission == ARMY_RAID || mission == ARMY_ATTACK) {
            army* a = location->armyRing;
            for (int k = 0; a && k < location->armyCount; ++k, a = a->next) {
                if (a->clan == Player()) visual = 1;
                if (a->order == ARMY_AT_HOME && army_IsAtLocation(a, location)) defend(a);
            }
            for (CArmyReference* r = location->armiesPresent.head; r; r = r->next)
                if (r->armyRecord && r->armyRecord->order == ARMY_AT_HOME) defend(r->armyRecord);
        } else if (mission == ARMY_SIEGE) {
            if (CArmyReferenceList* owners = clan_ArmyList(location->clan))
                for (CArmyReference* r = owners->head; r; r = r->next) {
                    army* a = r->armyRecord;
                    if (a && a->order == ARMY_AT_HOME && num_TruncToInt(a->x) == x && num_TruncToInt(a->y) == y)
                        defend(a);
                }
        }
    } else if (mission == ARMY_PATROLLING) {
        for (CCaravanReference* r = caravans.head; r; r = r->next)
            if (r->caravanRecord && r->caravanRecord->guard) defend(r->caravanRecord->guard);
    }
    defenders.sideCode = attackers.sideCode & ~1;
}

int CBattle::PlayerRole() const {
    if (attackers.HasClan(Player())) return 1;
    if (defenders.HasClan(Player())) return 2;
    return 3;
}

int CBattle::PlayerFirst(const CBattle* a, const CBattle* b) { return b->PlayerRole() < a->PlayerRole() ? 1 : 0; }

void CBattle::TidyBothSides() {
    attackers.DisbandBroken();
    defenders.DisbandBroken();
}

void CBattle::ClearOrdersBothSides() {
    attackers.ClearOrders();
    defenders.ClearOrders();
}

void CBattle::Ask() {
    CKernelPin pinThis(this);
    const int player = Player();
    const PageRow* row = nullptr;
    bool asks = false;
    if (defenders.CountSlots() > 0) {
        if (attackers.HasClan(player)) {
            asks = true;
            row = FindRow(this, TABLE_A);
        } else if (location && location->clan == player) {
            asks = true;
            row = FindRow(this, TABLE_B);
        }
    } else if (defenders.HasClan(player)) {
        // Only an envoy to the player is asked about; anything else taken
        // from the player unopposed is decided at once.
        asks = mission == ARMY_ENVOY;
        if (asks) row = FindRow(this, TABLE_B);
    } else if (attackers.HasClan(player)) {
        asks = true;
        row = FindRow(this, TABLE_C);
    }
    if (!asks) return;
    gBattleList.busy = 1;
    // A mission the table does not list, a row that asks nothing, or a page
    // that never reaches the player: decided at once.
    if (!PostRow(this, row)) gBattleList.ClearBusy();
}

void CBattle::ForgetArmy(const army* a) {
    while (attackers.Contains(a)) attackers.Remove(a);
    while (defenders.Contains(a)) defenders.Remove(a);
}

void CBattle::ForgetCaravan(const caravan* c) { RemoveCaravanReferences(&caravans, c); }

void CBattle::AddFate(int32_t leader, int32_t fate, int32_t clan) {
    if (fateCount < 0 || fateCount >= BATTLE_FATES) return;
    fates[fateCount++] = battle_LeaderFate{leader, fate, clan};
}

// ---- the list --------------------------------------------------------------

CBattle* CBattleList::Join(army* a, int32_t sideCode, int32_t px, int32_t py, loc_eco* where, caravan* c,
                           loc_building* keep) {
    if (!a) return nullptr;
    // Making the battle and its references may compact: every record named
    // here stays where it is.
    CKernelPin pinArmy(a), pinLocation(where), pinCaravan(c), pinKeep(keep);
    CBattle* b = head;
    while (b && !(b->x == px && b->y == py && b->mission == a->order)) b = b->next;
    if (!b) {
        b = new CBattle();
        b->mission = a->order;
        b->location = where;
        if (where) b->defenders.AddClan(where->clan);
        b->x = px;
        b->y = py;
        Append(b);
    }
    CKernelPin pinBattle(b);
    if (a->clan == Player()) b->visual = 1;
    CArmyReferenceList& side = (sideCode & 1) ? b->attackers : b->defenders;
    // A besieger that arrives again before the battle is decided is still
    // one army: listed twice it would fight twice and be freed twice.
    if (!side.Contains(a)) side.Add(a);
    side.sideCode = sideCode;
    if (c) {
        CCaravanReference::Append(&b->caravans, c);
        const int clan = CaravanClan(c);
        if (!b->defenders.HasClan(clan)) b->defenders.AddClan(clan);
    }
    if (keep) b->stronghold = keep;
    return b;
}

void CBattleList::Append(CBattle* b) {
    if (!b) return;
    b->next = nullptr;
    b->prev = tail;
    if (tail) tail->next = b;
    else head = b;
    tail = b;
}

void CBattleList::Remove(CBattle* b) {
    if (!b) return;
    if (b->prev) b->prev->next = b->next;
    else if (head == b) head = b->next;
    if (b->next) b->next->prev = b->prev;
    else if (tail == b) tail = b->prev;
    delete b;
}

void CBattleList::DeleteAll() {
    while (head) Remove(head);
    Reset();
}

void CBattleList::Reset() {
    head = tail = nullptr;
    busy = 0;
}

int CBattleList::Count() const {
    int n = 0;
    for (const CBattle* b = head; b; b = b->next) ++n;
    return n;
}

void CBattleList::Sort(battle_Compare compare) {
    if (!compare) return;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (CBattle* b = head; b && b->next;) {
            CBattle* after = b->next;
            if (!compare(b, after)) {
                b = after;
                continue;
            }
            // after moves in front of b; b stays the node to compare next.
            CBattle* before = b->prev;
            CBattle* beyond = after->next;
            after->prev = before;
            after->next = b;
            b->prev = after;
            b->next = beyond;
            if (before) before->next = after;
            else head = after;
            if (beyond) beyond->prev = b;
            else tail = b;
            swapped = true;
        }
    }
}

void CBattleList::Process() {
    if (busy) return;
    CBattle* b = head;
    while (b) {
        CBattle* after;
        bool done;
        {
            // Resolving may allocate and compact: the battle stays put, and
            // its successor is read once it is decided.
            CKernelPin pin(b);
            if (!b->attackers.head) {
                done = true;
            } else if (b->answered) {
                b->Conclude();
                done = true;
            } else {
                b->CollectDefenders();
                b->attackers.CacheTroops();
                b->defenders.CacheTroops();
                b->Ask();
                done = !busy;
                if (done) b->Resolve();
            }
            after = b->next;
        }
        if (!done) return;  // it waits for its answer
        Remove(b);
        b = after;
    }
}

void CBattleList::ForgetArmy(const army* a) {
    EachBattle(head, [a](CBattle* b) { b->ForgetArmy(a); });
}

void CBattleList::ForgetCaravan(const caravan* c) {
    EachBattle(head, [c](CBattle* b) { b->ForgetCaravan(c); });
}

// ---- the answers -----------------------------------------------------------

int32_t battle_AnswerAttack(int32_t answer, void* data) {
    CBattle* b = Answered(data);
    if (!b) return 1;
    b->retreated = 0;
    if (answer == 0) {
        b->visual = 1;
        b->ApplyHostility();
        StartVisualBattle(b);
    } else if (answer == 1) {
        b->visual = 0;
    } else if (answer == 2) {
        b->retreated = 1;
        RecallAttackers(b);
    }
    return 1;
}

int32_t battle_AnswerDefend(int32_t answer, void* data) {
    CBattle* b = Answered(data);
    if (!b) return 1;
    if (answer == 0) {
        StartVisualBattle(b);
        b->ApplyHostility();
    } else if (answer == 1) {
        b->visual = 0;
    }
    return 1;
}

namespace {
int32_t AnswerUnguarded(int32_t answer, void* data) {
    CBattle* b = Answered(data);
    if (!b) return 1;
    b->retreated = 0;
    if (answer == 0) {
        b->visual = 0;
    } else {
        b->retreated = 1;
        RecallAttackers(b);
    }
    return 1;
}
}  // namespace

int32_t battle_AnswerUnopposed(int32_t answer, void* data) { return AnswerUnguarded(answer, data); }

int32_t battle_AnswerUnguardedCaravan(int32_t answer, void* data) { return AnswerUnguarded(answer, data); }

// ---- registration ----------------------------------------------------------

void battle_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CBattle>(0x41420001, "CBattle");
}

void battle_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gBattleList.head, STATE_STRATEGIC);
    kernel.RegisterBss(&gBattleList.tail, STATE_STRATEGIC);
}
