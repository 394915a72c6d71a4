// ai_scenes_caravan.cpp -- a caravan ambushed on its way, raids harassing a
// tracked group of enemies, and soldiers sent to a cottage's door.
// Distances are AI map units on the shipped tuning (see ai_battle_scenes.cpp).
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/ai_enter_building.h"
#include "ai/agents/ai_worry.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "ai/world/harness/ai_scenes_siege.h"

namespace {

// Sets up five small scenes for the battle harness and reports on them while they run. Each setup
// function places the actors, creates one agent, joins the members, gives it its goal and only
// then starts it, leaving the agent in a file-wide scene record. The print functions read that
// record on later calls, write the present state, and turn differences from the last print into
// event lines, so printing also updates the record. The mark functions only draw, and the done
// tests tell when a raid or a walk has ended. Before a setup has run the agent is null, and all of
// these do nothing or answer false.
constexpr int32_t kBroadSword = 2, kTarge = 1, kLeather = 2;
constexpr float kMiddle = 128.0f;
// East and west lie half a turn apart, so a full turn is 4096 and the 3072 given to the ambush
// party is three quarters of a turn.
constexpr int32_t kEast = 0, kWest = 2048;
const AIHarnessHuman kSwordsman{kBroadSword, kTarge, kLeather, 0.0f, false};
// The carts are rams: vehicles that drive themselves along a path.
constexpr int32_t kCartType = 80;
constexpr int32_t kCottageType = 33;

double D(float v) { return static_cast<double>(v); }

// A null actor becomes -1, so a raider without a target prints as target=-1 and the line keeps its
// columns.
int32_t NumberOf(const CAIActor* a) { return a ? a->object3D : -1; }

// A tick count of UINT32_MAX is taken to mean that no tick has run yet. Each setup calls this
// before it installs types or places actors; once the battle is ticking it does nothing.
void Ready(CAIBattleHarness& h) {
    if (h.CurrentTick() == UINT32_MAX) h.Tick();
}

// A keeper of side 1 far off, so that the battle goes on until the scene
// ends.
void Keeper(CAIBattleHarness& h) { h.Human(1, kSwordsman, kMiddle + 60.0f, kMiddle + 60.0f, kWest); }

// ---- The caravan ---------------------------------------------------------------------

struct CaravanScene {
    CAICaravanAgent* agent = nullptr;
    std::vector<const CAIActor*> members;  // as they joined
    std::vector<int32_t> states;           // by the order above, at the last print
};
CaravanScene gCaravan;

// Two carts in file on the road east, five escorts about them, and a party
// of four waiting beside the road a few units ahead (carts are slow).
void Caravan(CAIBattleHarness& h, const AISceneOptions& o) {
    Ready(h);
    aiSiege_InstallVehicleType(kCartType, "Cart", 4, 0.5f, 0.3f);
    // Clears the members and states of an earlier run, which would otherwise be compared with the
    // new caravan.
    gCaravan = CaravanScene{};
    // Holds only those who will join the agent, carts first. The ambushers and the keeper are left
    // out on purpose: they belong to the other side.
    std::vector<CAIActor*> joined;
    joined.push_back(aiSiege_Vehicle(h, "CAIRam", kCartType, 0, kMiddle - 20.0f, kMiddle, kEast));
    joined.push_back(aiSiege_Vehicle(h, "CAIRam", kCartType, 0, kMiddle - 22.0f, kMiddle, kEast));
    // Zero or less means the default of five; larger requests are cut to 20.
    const int escorts = o.members >= 1 ? (o.members < 20 ? o.members : 20) : 5;
    // Escorts start in pairs behind the carts, one on either side of the road: 0 and 1 at x 104, y
    // 127 and 129, then 2 and 3 at x 103.5. The carts start at 108 and 106, so the escorts have to
    // walk up to their spots.
    for (int i = 0; i < escorts; ++i)
        joined.push_back(h.Human(0, kSwordsman, kMiddle - 24.0f - 0.5f * float(i / 2),
                                 kMiddle + ((i & 1) ? 1.0f : -1.0f), kEast));
    // The party stands at x 113 to 114.5 and y 131: five units ahead of the first cart and three
    // off the road.
    for (int i = 0; i < 4; ++i)
        h.Human(1, kSwordsman, kMiddle - 15.0f + 0.5f * float(i), kMiddle + 3.0f, 3072);
    Keeper(h);
    auto* a = static_cast<CAICaravanAgent*>(aiClass_CreateByName("CAICaravanAgent"));
    // Room is made for exactly the actors in the list, so anyone added to the caravan must be put
    // there before this call.
    a->AllocateMembers(uint32_t(joined.size()), 0);
    for (CAIActor* m : joined) m->JoinAgent(a);
    const float to[2] = {o.hasTo ? o.to[0] : kMiddle + 30.0f, o.hasTo ? o.to[1] : kMiddle};
    a->SetDestination(to[0], to[1], 0x7FFF);
    a->Start();
    gCaravan.agent = a;
    // Taken from the agent after the start, so this is its own order. Later prints look members up
    // by pointer, because their index may no longer be the one they have here.
    for (uint32_t i = 0; i < a->memberCount; ++i) gCaravan.members.push_back(a->Member(int32_t(i)));
    // -1 stands for "not printed yet", so the first print compares against no real state.
    gCaravan.states.assign(gCaravan.members.size(), -1);
}

// One line a member: its state, its cart, and a cart's escort count or an
// escort's spot; then what changed since the last print.
void PrintCaravan(FILE* out) {
    CaravanScene& s = gCaravan;
    const CAICaravanAgent* a = s.agent;
    if (!a) return;
    const uint32_t now = ai_kernel.tick;
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        const AICaravanMemberData* d = a->Data(int32_t(i));
        if (a->IsCart(int32_t(i)))
            fprintf(out, "cart\t%u\tstate=%d\tnumber=%d\tescorts=%d\tx=%.3f\ty=%.3f\n", i, d->state, d->cart,
                    d->escortCount, D(m->x), D(m->y));
        else
            fprintf(out, "escort\t%u\thuman=%d\tstate=%d\tcart=%d\tspot=%.3f,%.3f\n", i, NumberOf(m), d->state,
                    d->cart, D(d->spotX), D(d->spotY));
    }
    // Goes through the recorded members rather than the agent's present slots, so that each old
    // state stays with the actor it was taken from.
    for (size_t k = 0; k < s.members.size(); ++k) {
        const CAIActor* m = s.members[k];
        // The index of a member who has left no longer refers to this agent's data, so it must not
        // be used below.
        if (m->agent != a) continue;
        const int32_t i = m->memberIndex;
        const AICaravanMemberData* d = a->Data(i);
        const int32_t was = s.states[k];
        if (d->state == was) continue;
        // Stored even when the new state has no event of its own. States passed through between
        // two prints are not seen, apart from the sharing caught below.
        s.states[k] = d->state;
        if (a->IsCart(i)) {
            // A cart may share out and set off within one tick.
            if (was <= CARAVAN_CART_NEW && d->state >= CARAVAN_CART_SHARING)
                fprintf(out, "event\t%u\tshared\tcart=%d\tescorts=%d\n", now, d->cart, d->escortCount);
            // Only these three cart states are reported here; the others leave the text null and
            // print nothing. This line can follow "shared" in the same print.
            const char* what = d->state == CARAVAN_CART_TRAVELLING ? "set-off"
                               : d->state == CARAVAN_CART_AMBUSHED   ? "ambush"
                               : d->state == CARAVAN_CART_RUNNING    ? "running-on"
                                                                     : nullptr;
            if (what) fprintf(out, "event\t%u\t%s\tcart=%d\tescorts=%d\n", now, what, d->cart, d->escortCount);
        } else if (d->state == CARAVAN_ESCORT_RELEASED) {
            fprintf(out, "event\t%u\treleased\thuman=%d\tcart=%d\n", now, NumberOf(m), d->cart);
        }
    }
}

void MarkCaravan(AISceneCanvas& canvas) {
    const CAICaravanAgent* a = gCaravan.agent;
    if (!a) return;
    canvas.Dot(a->destination[0], a->destination[1], 3, 255, 255, 255);
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        const AICaravanMemberData* d = a->Data(int32_t(i));
        // Carts get a dot. An escort gets a line to its spot only while it is going there or
        // holding it; in other states nothing is drawn for it.
        if (a->IsCart(int32_t(i)))
            canvas.Dot(m->x, m->y, 5, 255, 220, 40);
        else if (d->state == CARAVAN_ESCORT_GOING || d->state == CARAVAN_ESCORT_STATION)
            canvas.Line(m->x, m->y, d->spotX, d->spotY, 120, 200, 255);
    }
}

// ---- The raids -------------------------------------------------------------------------

struct RaidScene {
    CAIWorryRaid* agent = nullptr;
    // No stage has been printed yet, so the first print reports the opening stage as an event too.
    int32_t state = -1;
    bool over = false;
};
RaidScene gRaid;

// Six soldiers raid four enemies standing 16 units east, tracked as one
// group, and withdraw 10 units west of where they gathered.
void Raid(CAIBattleHarness& h, const AISceneOptions& o, const char* cls) {
    Ready(h);
    gRaid = RaidScene{};
    // Six by default, 24 at most. The same number sizes the agent's member list below.
    const int n = o.members >= 1 ? (o.members < 24 ? o.members : 24) : 6;
    std::vector<CAIHuman*> raiders;
    // Ranks of three: 0 to 2 stand at x 120 with y 127.4, 128 and 128.6, and 3 to 5 at x 119.5.
    for (int i = 0; i < n; ++i)
        raiders.push_back(h.Human(0, kSwordsman, kMiddle - 8.0f - 0.5f * float(i / 3),
                                  kMiddle + 0.6f * float(i % 3) - 0.6f, kEast));
    // The enemy group is filled in by hand here, members and count included, and must be complete
    // before it is given to the raid.
    auto* g = static_cast<CAIMnemePtr*>(aiClass_CreateByName("CAIMnemePtr"));
    constexpr int kEnemies = 4;
    // The size is in bytes, one pointer for each enemy, and the buffer comes from the AI's own
    // allocator.
    g->current = static_cast<CAIActor**>(aiRoot_NewBuffer(kEnemies * sizeof(CAIActor*)));
    for (int i = 0; i < kEnemies; ++i)
        g->current[i] = h.Human(1, kSwordsman, kMiddle + 8.0f, kMiddle + 0.6f * float(i) - 0.9f, kWest);
    g->currentCount = kEnemies;
    g->trackState = MNEMEPTR_RESET;
    g->changeCount = 1;
    Keeper(h);
    // The cast holds only for class names derived from CAIWorryRaid; the three wrappers below pass
    // fixed names.
    auto* a = static_cast<CAIWorryRaid*>(aiClass_CreateByName(cls));
    a->AllocateMembers(uint32_t(n), kEnemies);
    for (CAIHuman* r : raiders) r->JoinAgent(a);
    // The default is x 110, ten units west of the front rank at 120. Both coordinates come from
    // the options when a destination is given.
    const float to[2] = {o.hasTo ? o.to[0] : kMiddle - 18.0f, o.hasTo ? o.to[1] : kMiddle};
    a->SetDestination(to[0], to[1], 0x7FFF);
    a->SetGroup(g);
    a->Start();
    gRaid.agent = a;
}

void Worry1(CAIBattleHarness& h, const AISceneOptions& o) { Raid(h, o, "CAIWorry1"); }
void Worry2(CAIBattleHarness& h, const AISceneOptions& o) { Raid(h, o, "CAIWorry2"); }
void Worry3(CAIBattleHarness& h, const AISceneOptions& o) { Raid(h, o, "CAIWorry3"); }

const char* StageName(const CAIWorryRaid* a) {
    static const char* const kStages[] = {"gather", "go", "fight", "withdraw", "withdraw"};
    // Tested before the table, which has no entry of this name. Falling back exists as a stage
    // only for the class whose withdraw state is WORRY2_WITHDRAW.
    if (a->WithdrawState() == WORRY2_WITHDRAW && a->state == WORRY_FALL_BACK) return "fall-back";
    // The last two entries share a name because the withdraw state's number depends on the class.
    // Numbers outside 0 to 4 must not reach the table.
    return a->state >= 0 && a->state <= 4 ? kStages[a->state] : "unknown";
}

void PrintRaid(FILE* out) {
    RaidScene& s = gRaid;
    const CAIWorryRaid* a = s.agent;
    if (!a) return;
    const uint32_t now = ai_kernel.tick;
    // A centre coordinate that is still unknown is printed as 0.000 in place of the marker value,
    // so a zero here need not be a real position.
    fprintf(out, "raid\tclass=%s\tstate=%d\tcounter=%d\ttargets=%u\tactive=%d\tcentre=%.3f,%.3f\tgroup=%s\n",
            a->GetClassName(), a->state, a->counter, a->targetCount, a->activeCount,
            D(a->targetCentre[0] == CAIWorryRaid::kWorryUnknown ? 0.0f : a->targetCentre[0]),
            D(a->targetCentre[1] == CAIWorryRaid::kWorryUnknown ? 0.0f : a->targetCentre[1]), a->group ? "yes" : "no");
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        fprintf(out, "raider\t%u\thuman=%d\ttarget=%d\tx=%.3f\ty=%.3f\tbusy=%d\n", i, NumberOf(m),
                NumberOf(a->AssignedTarget(int32_t(i))), D(m->x), D(m->y), (m->actorFlags & ACTOR_BUSY) ? 1 : 0);
    }
    if (a->state != s.state) {
        fprintf(out, "event\t%u\tstage\tstate=%d\tname=%s\n", now, a->state, StageName(a));
        s.state = a->state;
    }
    // The withdraw state alone is not the end: the agent must also have no due tick left. The flag
    // keeps the event to one line a raid.
    if (!s.over && a->state == a->WithdrawState() && a->dueTick == 0) {
        fprintf(out, "event\t%u\traid-over\n", now);
        s.over = true;
    }
}

void MarkRaid(AISceneCanvas& canvas) {
    const CAIWorryRaid* a = gRaid.agent;
    if (!a) return;
    canvas.Dot(a->startPoint[0], a->startPoint[1], 3, 120, 255, 120);
    canvas.Dot(a->destination[0], a->destination[1], 3, 255, 255, 255);
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        const CAIActor* t = a->AssignedTarget(int32_t(i));
        if (t && a->state == WORRY_FIGHT) canvas.Line(m->x, m->y, t->x, t->y, 255, 160, 60);
    }
}

// The same condition as the raid-over event in PrintRaid; change both together, or the run and its
// printed log will disagree about the end.
bool RaidDone() { return gRaid.agent && gRaid.agent->state == gRaid.agent->WithdrawState() && gRaid.agent->dueTick == 0; }

// ---- The door --------------------------------------------------------------------------

struct DoorScene {
    CAIEnterBuilding* agent = nullptr;
    CAIBuilding* cottage = nullptr;
    // Kept in the scene record so that MarkEnter can still draw the doorway after Enter has
    // returned.
    FloorTile door{};
    // One flag for each member index, set if that member counted as finished at the last print.
    std::vector<int32_t> done;
};
DoorScene gDoor;

// The cottage's door tile with its outermost edge first: the doorway.
FloorTile OutwardDoor(const CAIBuilding* b) {
    const FloorTile& t = b->floorTiles[0];
    int32_t best = 0;
    // Below any squared distance, so edge 0 is accepted first even if its midpoint lies on the
    // building's centre.
    float far = -1.0f;
    // Compares the squared distance from the building's centre to each edge's midpoint. Edge 3
    // runs from corner 3 back to corner 0 through the mask, and on a tie the earlier edge stays.
    for (int32_t e = 0; e < 4; ++e) {
        const int32_t n = (e + 1) & 3;
        const float mx = 0.5f * (t.corners[e][0] + t.corners[n][0]) - b->x;
        const float my = 0.5f * (t.corners[e][1] + t.corners[n][1]) - b->y;
        if (mx * mx + my * my > far) far = mx * mx + my * my, best = e;
    }
    // The copy keeps the tile's other fields. Then the corners are rotated, not reordered: with
    // best = 2 they become 2, 3, 0, 1, so the doorway is edge 0-1, the inner edge is 2-3, and the
    // winding is unchanged.
    FloorTile turned = t;
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t c = 0; c < 3; ++c) turned.corners[k][c] = t.corners[(best + k) & 3][c];
    return turned;
}

// Four soldiers to a cottage's door, 8 units off.
void Enter(CAIBattleHarness& h, const AISceneOptions& o) {
    Ready(h);
    // The type has to be installed before the cottage of that type is created, and the cottage
    // must exist before its door can be worked out.
    aiSiege_InstallBuildingType(kCottageType, "Cottage", 1.0f, 1.0f, 1.5f, true);
    gDoor = DoorScene{};
    gDoor.cottage = aiSiege_Building(h, kCottageType, 0, kMiddle, kMiddle, kEast);
    gDoor.door = OutwardDoor(gDoor.cottage);
    const int n = o.members >= 1 ? (o.members < 12 ? o.members : 12) : 4;
    std::vector<CAIHuman*> walkers;
    // The walkers stand in a line at x 120, eight units west of the cottage's centre, with y 124,
    // 124.6, 125.2 and 125.8 for the default four.
    for (int i = 0; i < n; ++i)
        walkers.push_back(h.Human(0, kSwordsman, kMiddle - 8.0f, kMiddle - 4.0f + 0.6f * float(i), kEast));
    Keeper(h);
    auto* a = static_cast<CAIEnterBuilding*>(aiClass_CreateByName("CAIEnterBuilding"));
    a->AllocateMembers(uint32_t(n), 0);
    for (CAIHuman* w : walkers) w->JoinAgent(a);
    a->SetEntrance(0, &gDoor.door);
    a->Start();
    gDoor.agent = a;
    gDoor.done.assign(size_t(n), 0);
}

// Finished means still belonging to this agent and no longer busy; a member who has left it never
// counts.
bool MemberFinished(const CAIEnterBuilding* a, int32_t i) {
    return a->Member(i)->agent == a && !(a->Member(i)->actorFlags & ACTOR_BUSY);
}

void PrintEnter(FILE* out) {
    DoorScene& s = gDoor;
    const CAIEnterBuilding* a = s.agent;
    if (!a) return;
    fprintf(out, "door\tx=%.3f\ty=%.3f\theading=%d\tset=%d\n", D(a->doorway[0]), D(a->doorway[1]), a->entryHeading,
            a->hasEntrance ? 1 : 0);
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        float p[2];
        a->StandPoint(m, p);
        const int32_t finished = MemberFinished(a, int32_t(i)) ? 1 : 0;
        // The path column is 1 when the walker has a path, 2 when it has only a request for one,
        // and 0 with neither.
        fprintf(out, "walker\t%u\thuman=%d\tx=%.3f\ty=%.3f\tstand=%.3f,%.3f\tpath=%d\tdone=%d\n", i, NumberOf(m),
                D(m->x), D(m->y), D(p[0]), D(p[1]), m->pointPath ? 1 : m->pathRequest ? 2 : 0, finished);
        // Fires on the change from unfinished to finished. Since the flag follows every print, a
        // walker that becomes busy again and then stops is reported a second time.
        if (i < s.done.size() && finished && !s.done[i])
            fprintf(out, "event\t%u\tat-door\thuman=%d\theading=%d\n", ai_kernel.tick, NumberOf(m), m->facing);
        if (i < s.done.size()) s.done[i] = finished;
    }
}

void MarkEnter(AISceneCanvas& canvas) {
    const CAIEnterBuilding* a = gDoor.agent;
    if (!a) return;
    const FloorTile& t = gDoor.door;
    // Relies on the turned corners from OutwardDoor: 0-1 is the doorway, in orange, and 2-3 the
    // edge opposite, in grey.
    canvas.Line(t.corners[0][0], t.corners[0][1], t.corners[1][0], t.corners[1][1], 255, 140, 0);
    canvas.Line(t.corners[2][0], t.corners[2][1], t.corners[3][0], t.corners[3][1], 120, 120, 120);
}

bool EnterDone() {
    const CAIEnterBuilding* a = gDoor.agent;
    // Without the count test an agent with no members would pass the loop and be reported as done.
    if (!a || a->memberCount == 0) return false;
    for (uint32_t i = 0; i < a->memberCount; ++i)
        if (!MemberFinished(a, int32_t(i))) return false;
    return true;
}

// Each row gives name, description, setup, print, mark and done test. The caravan row has no done
// test, so nothing here tells when that scene is over.
const AIScene kCaravanScenes[] = {
    {"caravan", "two carts and five escorts on the road east; a party of four waits beside it", Caravan,
     PrintCaravan, MarkCaravan},
    {"worry1", "six soldiers harass a tracked group of four enemies, then withdraw", Worry1, PrintRaid, MarkRaid,
     RaidDone},
    {"worry2", "as worry1, falling back past the enemy before withdrawing", Worry2, PrintRaid, MarkRaid, RaidDone},
    {"worry3", "as worry1, by the third raid class", Worry3, PrintRaid, MarkRaid, RaidDone},
    {"enter", "four soldiers walk to a cottage's door and stand there facing in", Enter, PrintEnter, MarkEnter,
     EnterDone},
};

}  // namespace

// The count is taken from the array, so a new row needs no other change here.
const AISceneTable aiScenes_Caravans = {kCaravanScenes, int(std::size(kCaravanScenes))};
