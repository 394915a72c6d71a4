// prisoner.cpp -- the prisoners of a location: taken, set free, put to death,
// persuaded and questioned; and the prison that overflows.
#include "strategy/sim/prisoner.h"

#include <cstddef>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {

// Keeps each location's captives in a doubly linked list and settles what becomes of them. Add
// appends an entry and sets the leader's heldAt; Remove, Release and a successful Persuade take
// the entry out and delete it. Persuade and Interrogate wear down morale, and once it breaks a
// random draw decides between death and success. Mistreatment his clan cannot see yet gathers in
// the entry's count, which Remove turns into a worse relation. The fields of gMessage are filled
// before each Post.
constexpr int kCaptureText = 1092;
constexpr int kCaptureForm = 8;
constexpr int kDeathText = 1093;        // told by the captor's or the prisoner's side
constexpr int kDeathForm = 8;
constexpr int kDeathElsewhereText = 1089;
constexpr int kDeathElsewhereForm = 2;
constexpr int kTalkText = 1271;
constexpr int kTalkForm = 5;
constexpr int32_t kPageCategory = 1;
constexpr int32_t kPageKind = 0;
constexpr int32_t kPageButtons = 1;
constexpr float kMistreatShare = 0.3f;   // of the way toward -1
constexpr int32_t kDeathCount = 100;     // enough to end a hair above -1
constexpr float kPersuadeLoss = 0.01f;
constexpr float kPersuadeBreak = 0.1f;
constexpr int kPersuadeDeathDraw = 16382;  // above: put to death
constexpr float kQuestionLoss = 0.4f;
constexpr float kQuestionBreak = 0.2f;
constexpr int kQuestionDeathDraw = 8192;   // at or above: put to death
constexpr int kOverflowDeathDraw = 16384;  // at or above: put to death

int PlayerClan() { return gStrat.currentClan; }

int ClanOf(const loc_eco* location) { return location ? location->clan : 0; }

// A's relation toward b, or null outside the table.
float* Relation(int a, int b) {
    // Clan b's relation sits at index b - 1, so b is checked before the address is formed. The
    // result points into the clan record itself: writing through it changes the relation.
    clan_record* record = clan_Get(a);
    if (!record || b < CLAN_FIRST || b > CLAN_LAST) return nullptr;
    return &record->relation[b - 1];
}

void MoveTowardHostile(float* v) {
    // Covers 30% of the distance left to -1: 0 becomes -0.3, then -0.51, so each further step is
    // smaller.
    if (v) *v = (-1.0f - *v) * kMistreatShare + *v;
}

bool PlayerHasMet(int clan) {
    const float* v = Relation(PlayerClan(), clan);
    return v && clan_RelationLevel(*v) != 0;
}

void Post(int text, int form) {
    event_Post(textDb_Format(text, form), kPageCategory, kPageKind, kPageButtons, nullptr, nullptr, 0);
}

int LeaderIndex(const leaders_type* leader) {
    if (!gLeaderArray || !leader) return -1;
    // The subtraction gives the 0-based place in the array. A leader outside it yields -1, which
    // turns into 0 where callers add 1.
    const ptrdiff_t i = leader - gLeaderArray->leaders;
    return i >= 0 && i < LEADER_COUNT ? int(i) : -1;
}

void Unlink(CPrisonerList* list, CPrisoner* p) {
    // Where p has no neighbour on a side, head or tail takes over the link. The entry itself is
    // left for the caller to delete.
    if (p->prev) p->prev->next = p->next;
    else list->head = p->next;
    if (p->next) p->next->prev = p->prev;
    else list->tail = p->prev;
    --list->count;
}

// A mistreatment: his clan learns of it at once through a spy at the
// prison, otherwise it waits in his entry until he is freed.
void Mistreat(const CPrisonerList* list, CPrisoner* p) {
    const int clan = p->Clan();
    if (clan_HasSpyAt(clan, list->location)) MoveTowardHostile(Relation(clan, ClanOf(list->location)));
    else ++p->count;
}

}  // namespace

// ---- the prisoner ----------------------------------------------------------

CPrisoner::CPrisoner(leaders_type* l)
    : captureTime(int32_t(rm_Now())), leader(l), count(0), next(nullptr), prev(nullptr) {}

void CPrisoner::Relocate(const KernelRelocation& r) {
    r.Move(leader);
    r.Move(next);
    r.Move(prev);
}

int32_t CPrisoner::DaysHeld() const {
    // Both times are widened to 64 bits before subtracting, and the division drops part days:
    // 86399 seconds are 0 days, 86400 are 1.
    return int32_t((int64_t(rm_Now()) - int64_t(captureTime)) / PRISONER_DAY_SECONDS);
}

// Follows his home, not heldAt, so being captured does not change his clan.
int CPrisoner::Clan() const { return leader ? ClanOf(leader->home) : 0; }

int CPrisoner::Number() const { return LeaderIndex(leader) + 1; }

float CPrisoner_Fame(const CPrisoner* prisoner) {
    return prisoner && prisoner->leader ? prisoner->leader->fame : 0.0f;
}

// ---- the list --------------------------------------------------------------

void CPrisonerList::Add(leaders_type* leader) {
    if (!leader) return;
    const int captor = ClanOf(location);
    if (captor != PlayerClan() && PlayerHasMet(captor)) {
        gMessage.leader = LeaderIndex(leader) + 1;
        gMessage.location = location;
        Post(kCaptureText, kCaptureForm);
    }
    // The list lives inside its location and the leader in the leader
    // array: both would move with a compaction the new entry makes.
    const CKernelPin pinLocation(location), pinLeaders(gLeaderArray);
    leader->heldAt = location;
    auto* p = new CPrisoner(leader);
    // New entries join at the tail, so head is the one held longest, and loc_PrisonOverflow picks
    // that one.
    p->prev = tail;
    if (tail) tail->next = p;
    else head = p;
    tail = p;
    ++count;
}

CPrisoner* CPrisonerList::Find(const leaders_type* leader) const {
    for (CPrisoner* p = head; p; p = p->next)
        if (p->leader == leader) return p;
    return nullptr;
}

void CPrisonerList::Remove(leaders_type* leader) {
    CPrisoner* p = leader ? Find(leader) : nullptr;
    if (!p) return;
    float* v = Relation(p->Clan(), ClanOf(location));
    // Settles the mistreatments saved up in count: with two of them a relation of 0.5 falls to
    // 0.05 and then to -0.265. When there is no relation to change, v is null and the loop does
    // not run.
    for (int32_t k = 0; v && k < p->count; ++k) MoveTowardHostile(v);
    leader->heldAt = nullptr;
    Unlink(this, p);
    delete p;
}

// Puts the prisoner to death: the news is posted if it concerns the player or a captor he has met,
// the clan is angered and the leader's slot is recycled. The caller's pointer ends up null because
// the entry is deleted.
void CPrisonerList::Release(CPrisoner*& prisoner) {
    CPrisoner* p = prisoner;
    if (!p) return;
    const int captor = ClanOf(location), theirs = p->Clan(), player = PlayerClan();
    gMessage.leader = p->Number();
    if (captor == player || theirs == player) {
        gMessage.location = location;
        Post(kDeathText, kDeathForm);
    } else if (PlayerHasMet(captor)) {
        gMessage.clan = captor;
        Post(kDeathElsewhereText, kDeathElsewhereForm);
    }
    // Taken now because Remove deletes p.
    const int index = LeaderIndex(p->leader);
    // Remove applies this count, so a death angers his clan by the same path as mistreatment, spy
    // or no spy. From a relation of 0, the first ten steps already reach about -0.97.
    p->count = kDeathCount;
    Remove(p->leader);
    if (index >= 0) leader_Recycle(index);
    prisoner = nullptr;
}

void CPrisonerList::Persuade(CPrisoner*& prisoner) {
    CPrisoner* p = prisoner;
    if (!p || !p->leader) return;
    leaders_type* l = p->leader;
    // Takes 1% of what is left, so a morale of 1.0 needs 230 calls to fall below 0.1.
    l->morale = l->morale - l->morale * kPersuadeLoss;
    Mistreat(this, p);
    if (l->morale >= kPersuadeBreak) return;
    if (crand_Next() > kPersuadeDeathDraw) {
        Release(prisoner);
        return;
    }
    // Won over: he leaves the prison and joins his captors' location.
    loc_eco* at = location;
    const CKernelPin pinAt(at);
    const int index = LeaderIndex(l);
    l->heldAt = nullptr;
    // Unlinked here and not through Remove, so mistreatments still waiting in count are dropped
    // without touching the relation.
    Unlink(this, p);
    delete p;
    prisoner = nullptr;
    if (index < 0) return;
    // He leaves his old home before he is assigned to the new one. index refers to the leader
    // array, so it outlives the deleted entry.
    leader_RemoveFromLocation(index);
    leader_AssignToLocation(at, index, int16_t(leader_IntRatingOf(index)));
}

void CPrisonerList::Interrogate(CPrisoner*& prisoner) {
    CPrisoner* p = prisoner;
    if (!p || !p->leader) return;
    leaders_type* l = p->leader;
    // Takes 40% of what is left: 1.0 goes to 0.6, 0.36, 0.216 and 0.1296, so the fourth call
    // breaks him.
    l->morale = l->morale - l->morale * kQuestionLoss;
    Mistreat(this, p);
    if (l->morale >= kQuestionBreak) return;
    if (crand_Next() >= kQuestionDeathDraw) {
        Release(prisoner);
        return;
    }
    // He talks: the first territory his clan has seen and his captors have
    // not.
    const int captor = ClanOf(location), theirs = p->Clan();
    // Both numbers index seenBy below, so they must lie within the table.
    if (captor < 0 || captor > CLAN_LAST || theirs < 0 || theirs > CLAN_LAST) return;
    for (int d = CLAN_FIRST; d <= CLAN_LAST; ++d) {
        const territory_record* t = territory_Get(d);
        if (!t || t->seenBy[captor] || !t->seenBy[theirs]) continue;
        territory_Reveal(d, TERRITORY_REVEAL_RADIUS);
        if (captor == PlayerClan()) {
            gMessage.leader = p->Number();
            Post(kTalkText, kTalkForm);
        }
        // One territory per answer. He stays in the list and can be questioned again.
        return;
    }
}

CPrisoner* CPrisonerList::FindOfClan(int clan) const {
    for (CPrisoner* p = head; p; p = p->next)
        if (p->Clan() == clan) return p;
    return nullptr;
}

void CPrisonerList::DeleteAll() {
    for (CPrisoner* p = head; p;) {
        // Read before the delete, which takes the link with it.
        CPrisoner* after = p->next;
        // A leader held in a prison that is gone is held nowhere.
        if (gLeaderArray && LeaderIndex(p->leader) >= 0 && p->leader->heldAt == location)
            p->leader->heldAt = nullptr;
        delete p;
        p = after;
    }
    head = tail = nullptr;
    count = 0;
    value = 0;
}

// ---- the prison ------------------------------------------------------------

void loc_PrisonOverflow(loc_eco* location) {
    if (!location || !location->prisoners.head) return;
    int32_t places = 0;
    // The buildings form a ring, so the walk ends on coming back to first. Without a finished
    // prison places stays 0, and a single captive is already too many.
    if (loc_building* first = location->buildingRing) {
        const strat_BuildingType* prison = strat_BuildingTypeOf(BUILDING_TYPE_PRISON);
        loc_building* b = first;
        do {
            if (b->type == BUILDING_TYPE_PRISON && b->complete && b->progress == 1.0f && prison)
                places += prison->capacity;
            b = b->next;
        } while (b && b != first);
    }
    CPrisonerList& list = location->prisoners;
    if (list.count <= places) return;
    CPrisoner* first = list.head;
    // A draw of 16383 frees him and 16384 kills him. Going free through Remove also settles his
    // waiting mistreatments.
    if (crand_Next() >= kOverflowDeathDraw) list.Release(first);
    else list.Remove(first->leader);
}

void prisoner_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CPrisoner>(0x50520001, "CPrisoner");
}
