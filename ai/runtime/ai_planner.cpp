// ai_planner.cpp -- the strategy planner's pass, its restart, its fronts and
// outlines, the queries, and the table of calls into the AI world.
#include "ai/runtime/ai_planner.h"

#include <cmath>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"

// Runs the strategy planner as a state machine that is resumed call by call. Run takes one or more
// steps, and Step works on the current stage, moving on once that stage reports it is done. Actors
// are filed into mneme sets, the sets are updated, proximities join close groups into fronts, each
// front gets an outline per player, and then the brokers and the drama have their turn. After a
// rest, Restart begins the next pass. The stages keep their place in cursors on the planner and in
// `proximity`, several of them sharing the same one, so each must leave it at the start for the
// next. Brokers and drama are reached only through the installed table of world calls.
static_assert(kPlannerPlayers == kAIMaxPlayers, "one list of each kind per player");
static_assert(kFrontOutlines == kAIMaxPlayers, "one outline per player");

namespace {

aiPlanner_WorldCalls gWorldCalls;
// Tells an installed table whose entries are null from no table at all.
bool gWorldCallsInstalled = false;

// Answers the table only when both drama calls are there, so callers need to test one pointer.
// BrokerCalls does the same for its three.
const aiPlanner_WorldCalls* DramaCalls() {
    const aiPlanner_WorldCalls* c = aiPlanner_GetWorldCalls();
    return c && c->dramaSetup && c->dramaSetPlanner ? c : nullptr;
}
const aiPlanner_WorldCalls* BrokerCalls() {
    const aiPlanner_WorldCalls* c = aiPlanner_GetWorldCalls();
    return c && c->brokerSetPlanner && c->brokerSetPlayer && c->brokerUpdate ? c : nullptr;
}

// Checks against the size of the arrays, not the number of players in the battle, so a slot that
// is not playing is valid and may hold null.
bool ValidPlayer(int32_t player) { return player >= 0 && player < kPlannerPlayers; }

// The rest after a pass, and the span that earns a catch-up step.
uint32_t RestTicks() { return 5u * ai_kernel.ticksPerSecond; }

}  // namespace

// The table is copied, so the caller's own need not outlive the call. Passing null uninstalls it
// and clears the copy.
void aiPlanner_InstallWorldCalls(const aiPlanner_WorldCalls* calls) {
    gWorldCallsInstalled = calls != nullptr;
    gWorldCalls = calls ? *calls : aiPlanner_WorldCalls{};
}

const aiPlanner_WorldCalls* aiPlanner_GetWorldCalls() { return gWorldCallsInstalled ? &gWorldCalls : nullptr; }

// An unknown type answers null, and Restart then creates no drama.
const char* aiPlanner_DramaClassName(int32_t dramaType) {
    switch (dramaType) {
    case 1: return "CAIBattle";
    case 2: return "CAISiege";
    case 3: return "CAIPastoral";
    case 4: return "CAICovert";
    case 5: return "CAIAmbush";
    default: return nullptr;
    }
}

void aiPlanner_RegisterClasses() {
    CAIStrateejomat::RegisterClass();
    CAIFront::RegisterClass();
}

// ---- The pass ---------------------------------------------------------------------------------

int32_t CAIStrateejomat::Run() {
    if (pipelineState == kPlannerStopped) return pipelineState;
    // A rest of 0 ticks would divide by zero below, so it earns no catch-up steps.
    const uint32_t rest = RestTicks();
    // Signed, so that every call ends: one step, plus one per full rest
    // since the last call that found the planner resting.
    int64_t n = rest ? int64_t((ai_kernel.tick - uint32_t(lastRunTick)) / rest) : 0;
    // The body runs n + 1 times unless the planner comes to rest or stops first. At 10 ticks per
    // second the rest is 50 ticks; with lastRunTick 500 and tick 620, n is 120 / 50 = 2 and three
    // steps run. As lastRunTick stands still during a pass, a long pass gets more steps per call.
    do {
        Step();
        n -= 1;
    } while (n >= 0 && pipelineState != kPlannerResting && pipelineState != kPlannerStopped);
    return pipelineState;
}

// Clamped to the array size, because the loops here index the per-player arrays up to this count.
uint32_t CAIStrateejomat::PlayerCount() const {
    return ai_kernel.playerCount < uint32_t(kPlannerPlayers) ? ai_kernel.playerCount : uint32_t(kPlannerPlayers);
}

// Answers true when the stage is over and the state has changed, false when the same stage needs
// another call or the planner is resting.
bool CAIStrateejomat::Step() {
    switch (pipelineState) {
    case kPlannerFileActors:
        if (!FileActors()) return false;
        // Cleared only after the last actor is filed. A flag left set would file that player's
        // actors a second time the next time this stage runs.
        for (int32_t& fresh : freshSet) fresh = 0;
        break;
    case kPlannerUpdateSets:
        if (!UpdateSets()) return false;
        break;
    case kPlannerDeleteProximities: aiProximity_DeleteAll(&proximity); break;
    case kPlannerMakeProximities: {
        const int32_t answer = aiProximity_MakeStep(&proximity, mnemeSets, PlayerCount());
        if (answer == PROXIMITY_NO_GROUPS) {
            // Without groups there is nothing to plan with. Returning here skips the increment
            // below, which would move the state off kPlannerStopped.
            pipelineState = kPlannerStopped;
            return true;
        }
        if (answer != PROXIMITY_DONE) return false;
        break;
    }
    case kPlannerLinkProximities:
        if (aiProximity_LinkStep(&proximity, PlayerCount()) != PROXIMITY_DONE) return false;
        break;
    case kPlannerMakeFronts:
        if (!MakeFronts()) return false;
        break;
    case kPlannerOutlines:
        if (!MakeOutline()) return false;
        break;
    case kPlannerCollectBrokers:
        brokerWorkCount = 0;
        // Packs the brokers without gaps, so StepBrokers can go round them and drop finished ones
        // by count alone.
        for (uint32_t i = 0; i < PlayerCount(); ++i)
            if (goalBrokers[i]) brokerWork[brokerWorkCount++] = goalBrokers[i];
        brokerCursor = 0;
        break;
    case kPlannerStepBrokers:
        if (!StepBrokers()) return false;
        break;
    case kPlannerDrama:
        if (!RunDrama()) return false;
        restUntil = int32_t(ai_kernel.tick + RestTicks());
        break;
    case kPlannerResting:
        // Restart picks the next state itself, so this case returns without reaching the
        // increment.
        if (int32_t(ai_kernel.tick) >= restUntil) Restart();
        lastRunTick = int32_t(ai_kernel.tick);
        return false;
    default: return false;
    }
    // The state constants have to be numbered in the order of the pass, as moving on is just
    // adding one.
    pipelineState += 1;
    return true;
}

bool CAIStrateejomat::FileActors() {
    // One actor per step, so 300 actors take 300 steps. Only players whose set was created by the
    // last Restart have their actors filed; the other sets already hold theirs.
    if (actorCursor < ai_kernel.actorCount) {
        CAIActor* actor = ai_kernel.actors[actorCursor++];
        const int32_t p = actor ? actor->owner : -1;
        if (ValidPlayer(p) && freshSet[p] == 1 && mnemeSets[p] && actor->IsTracked())
            mnemeSets[p]->AddArtefact(actor);
    }
    if (actorCursor < ai_kernel.actorCount) return false;
    actorCursor = 0;
    return true;
}

bool CAIStrateejomat::UpdateSets() {
    uint32_t& p = proximity.playerCursor;
    if (p < PlayerCount()) {
        CAIMnemeSet* set = mnemeSets[p];
        // The set answers MNEMESET_RESTART once its whole cycle is through, and only then does the
        // next player get a turn. A player without a set is passed over.
        if (!set || set->Update() == MNEMESET_RESTART) p += 1;
    }
    if (p < PlayerCount()) return false;
    // The proximity stages are handed the same `proximity` record, so its cursor goes back to
    // player 0.
    p = 0;
    return true;
}

bool CAIStrateejomat::MakeFronts() {
    uint32_t& p = proximity.playerCursor;
    if (p < PlayerCount()) MakeFrontsOf(p++);
    if (p < PlayerCount()) return false;
    // The outlines start at player 0's first front.
    p = 0;
    proximity.otherPlayerCursor = 0;
    frontCursor = nullptr;
    // Stops at the first player that has a front and leaves p there, so with no fronts for player
    // 0 the outlines begin at player 1. If nobody has one, p goes back to 0 and MakeOutline is
    // done at once.
    for (uint32_t i = 0; i < PlayerCount() && !frontCursor; ++i) {
        frontCursor = frontLists[i];
        p = i;
    }
    if (!frontCursor) p = 0;
    return true;
}

void CAIStrateejomat::MakeFrontsOf(uint32_t player) {
    // Last pass's fronts are kept as spares and reused before new ones are allocated.
    CAIFront* spare = frontLists[player];
    frontLists[player] = nullptr;
    if (CAIMnemeSet* set = mnemeSets[player]) {
        for (uint32_t kind = 0; kind < kMnemeKinds; ++kind) {
            for (CAIMnemePtr* g = set->groupLists[kind]; g; g = g->nextGroup) {
                // A group already drawn into a front by Grow must not start another, and a lost
                // one joins none.
                if (g->front || g->trackState == MNEMEPTR_LOST) continue;
                CAIFront* front = spare;
                if (front)
                    spare = front->nextFront;
                else
                    front = new CAIFront();
                front->Clear();
                front->nextFront = frontLists[player];
                frontLists[player] = front;
                // The first group joins before Grow starts, as the walk leads back to it from its
                // neighbours and has to find it taken.
                front->AddMneme(g);
                Grow(front, g);
            }
        }
    }
    // Spares left over when there are fewer fronts than before are deleted, all of them if the
    // player has no set.
    while (spare) {
        CAIFront* next = spare->nextFront;
        delete spare;
        spare = next;
    }
    // Centres wait until every group has joined; Outline and NearestFront read them.
    for (CAIFront* f = frontLists[player]; f; f = f->nextFront) f->ComputeCentre();
}

// Depth first: each close group joins, and the front grows from it before
// the walk of this group's proximities goes on.  Only the player's own
// groups join, even where an allied group stands close.
void CAIStrateejomat::Grow(CAIFront* front, CAIMnemePtr* group) {
    // A front spreads through chains: if A is close to B and B to C, all three share a front even
    // when A and C are far apart.
    for (CAIProximity* p = group->ownProximities; p; p = p->NextOfGroup(group)) {
        CAIMnemePtr* h = p->Other(group);
        if (!h || h->front || h->trackState == MNEMEPTR_LOST || h->team != group->team) continue;
        front->AddMneme(h);
        Grow(front, h);
    }
}

// One front for one player per step, the player cursor running fastest: 3 fronts and 4 players
// take 12 steps.
bool CAIStrateejomat::MakeOutline() {
    if (!frontCursor) return true;
    uint32_t& owner = proximity.playerCursor;
    uint32_t& seer = proximity.otherPlayerCursor;
    Outline(frontCursor, int32_t(seer));
    if (++seer < PlayerCount()) return false;
    seer = 0;
    frontCursor = frontCursor->nextFront;
    while (!frontCursor && ++owner < PlayerCount()) frontCursor = frontLists[owner];
    if (frontCursor) return false;
    owner = 0;
    return true;
}

// The outline of the front as the player sees it from its troops' mean: a
// rectangle along the line from the side of the front on the player's
// right to the side on its left, or, when every group stands on one side,
// a square around the front's first group facing the player.
void CAIStrateejomat::Outline(CAIFront* front, int32_t seer) {
    // The owner gets no outline of its own front, and a front without groups has none to give.
    if (!front || !front->groupList || seer == front->team || !ValidPlayer(seer)) return;
    const CAIMnemeSet* set = mnemeSets[seer];
    if (!set) return;
    const float mx = set->meanX, my = set->meanY;
    float ux = front->centreX - mx, uy = front->centreY - my;
    const float ul = std::sqrt(ux * ux + uy * uy);
    // Standing on the front's centre, the player sees it from no side.
    if (!(ul > 0.0f)) return;
    ux /= ul;
    uy /= ul;

    float sum[2][2] = {}, count[2] = {};  // [0] left, [1] right
    for (const CAIMnemePtr* g = front->groupList; g; g = g->nextInFront) {
        // The cross product with the line of sight tells the side. Seen from (0, 0) with the
        // front's centre at (10, 0), a group at (10, 3) gives 3 and is left, one at (10, -2) gives
        // -2 and is right. Exactly on the line counts as right.
        const int side = (g->centreX - mx) * -uy + (g->centreY - my) * ux > 0.0f ? 0 : 1;
        // Groups weigh by their current count, so an empty one neither moves a side's mean nor
        // makes a side exist.
        const float n = float(g->currentCount);
        sum[side][0] += n * g->centreX;
        sum[side][1] += n * g->centreY;
        count[side] += n;
    }

    float ox, oy, vx, vy, minA, maxA, minC, maxC;
    bool twoSided = count[0] > 0.0f && count[1] > 0.0f;
    if (twoSided) {
        const float lx = sum[0][0] / count[0], ly = sum[0][1] / count[0];
        ox = sum[1][0] / count[1];
        oy = sum[1][1] / count[1];
        vx = lx - ox;
        vy = ly - oy;
        const float vl = std::sqrt(vx * vx + vy * vy);
        // If both means fall on the same point there is no direction between them, and the square
        // is used instead.
        twoSided = vl > 0.0f;
        if (twoSided) {
            vx /= vl;
            vy /= vl;
            // The limits start at opposite extremes, so the first group sets all four.
            minA = minC = 3.4028235e38f;
            maxA = maxC = -3.4028235e38f;
            for (const CAIMnemePtr* g = front->groupList; g; g = g->nextInFront) {
                const float dx = g->centreX - ox, dy = g->centreY - oy;
                // a runs from the right mean towards the left one, c at right angles to it. The
                // limits are taken from the group centres, without their radii.
                const float a = dx * vx + dy * vy, c = dx * -vy + dy * vx;
                minA = a < minA ? a : minA;
                maxA = a > maxA ? a : maxA;
                minC = c < minC ? c : minC;
                maxC = c > maxC ? c : maxC;
            }
        }
    }
    if (!twoSided) {
        const CAIMnemePtr* first = front->groupList;
        ox = first->centreX;
        oy = first->centreY;
        vx = ux;
        vy = uy;
        // The half side is the group's radius: radius 5 gives a square of 10 by 10.
        minA = minC = -first->radius;
        maxA = maxC = first->radius;
    }
    const float wx = -vy, wy = vx;
    auto q = [&](float a, float c) { return AIFrontPoint{ox + a * vx + c * wx, oy + a * vy + c * wy}; };
    // The corners go round the edge, so neighbours in the array share a side. For a square around
    // (10, 0) with radius 5 seen along +x, they are (5, 5), (15, 5), (15, -5) and (5, -5).
    const AIFrontPoint corners[4] = {q(minA, maxC), q(maxA, maxC), q(maxA, minC), q(minA, minC)};
    front->SetPlayerPoints(seer, corners);
}

bool CAIStrateejomat::StepBrokers() {
    const aiPlanner_WorldCalls* calls = BrokerCalls();
    // Without broker calls the list is dropped and the stage ends, and `calls` is not touched
    // below.
    if (!calls) brokerWorkCount = 0;
    if (brokerCursor < brokerWorkCount) {
        // An answer under 2 keeps the broker for another round and passes the turn on, so the
        // brokers advance side by side.
        if (calls->brokerUpdate(brokerWork[brokerCursor]) < 2) {
            if (++brokerCursor >= brokerWorkCount) brokerCursor = 0;
        } else {
            // The last broker fills the gap and the cursor stays: when A of A, B, C finishes, the
            // list becomes C, B and C is next.
            brokerWork[brokerCursor] = brokerWork[--brokerWorkCount];
            brokerWork[brokerWorkCount] = nullptr;
            if (brokerCursor >= brokerWorkCount) brokerCursor = 0;
        }
    }
    if (brokerWorkCount > 0) return false;
    brokerCursor = 0;
    return true;
}

// Without a drama (type 0, or its class not there) the turn passes at once.
bool CAIStrateejomat::RunDrama() {
    const aiPlanner_WorldCalls* calls = DramaCalls();
    if (!drama || !calls) return true;
    // A negative answer keeps the planner in this stage and the setup is called again at the next
    // step.
    return calls->dramaSetup(drama) >= 0;
}

void CAIStrateejomat::Restart() {
    // A drama that could not be created is tried again at every restart; once there, it is kept.
    if (!drama) {
        const char* name = aiPlanner_DramaClassName(ai_GetDrama());
        const aiPlanner_WorldCalls* calls = DramaCalls();
        if (name && calls && (drama = aiClass_CreateByName(name))) calls->dramaSetPlanner(drama, this);
    }
    // The usual pass begins with the set updates. Just one newly created set below sends it back
    // to filing actors.
    pipelineState = kPlannerUpdateSets;
    for (uint32_t i = 0; i < PlayerCount(); ++i) {
        const CAIPlayer* player = ai_kernel.players[i];
        if (!player) continue;
        if (!mnemeSets[i]) {
            CAIMnemeSet* set = new CAIMnemeSet();
            set->setPlanner = this;
            // Set here, so AddMneme finds a player already and does not take the team of the first
            // mneme.
            set->setPlayer = int32_t(i);
            mnemeSets[i] = set;
            freshSet[i] = 1;
            pipelineState = kPlannerFileActors;
        }
        const int32_t type = player->controlType;
        // Brokers are touched only when a player's control type differs from the one last seen, so
        // an unchanged player keeps its broker from pass to pass.
        if (type == seenControlType[i]) continue;
        if (type == AI_CONTROL_COMPUTER) {
            // Coming from the resting stage, StepBrokers has emptied brokerWork, so no entry there
            // still points to the broker deleted here.
            delete goalBrokers[i];
            goalBrokers[i] = nullptr;
            const aiPlanner_WorldCalls* calls = BrokerCalls();
            if (calls && (goalBrokers[i] = aiClass_CreateByName(kPlannerBrokerClass))) {
                calls->brokerSetPlanner(goalBrokers[i], this);
                calls->brokerSetPlayer(goalBrokers[i], int32_t(i));
            }
        } else if (type != AI_CONTROL_LOCAL) {
            // Any type other than computer or local loses its broker; a player that turns local
            // keeps the one it had.
            delete goalBrokers[i];
            goalBrokers[i] = nullptr;
        }
        seenControlType[i] = type;
    }
    actorCursor = 0;
    brokerCursor = 0;
    proximity.playerCursor = proximity.otherPlayerCursor = 0;
    proximity.pairKindA = proximity.pairKindB = 0;
    // The set updates may destroy groups before pairs are made again, so no group pointer is
    // carried into the new pass.
    proximity.pairGroupA = proximity.pairGroupB = nullptr;
    frontCursor = nullptr;
}

// ---- Queries ----------------------------------------------------------------------------------

int32_t CAIStrateejomat::GetPlayerType(int32_t player) const {
    // Answers the type noted at the last Restart, which may lag behind the player's present one.
    return ValidPlayer(player) ? seenControlType[player] : 0;
}

CAIObject* CAIStrateejomat::GetGoalBroker(int32_t player) const {
    return ValidPlayer(player) ? goalBrokers[player] : nullptr;
}

CAIObject* CAIStrateejomat::GetGoalList(int32_t player) const {
    // Takes the table directly and tests just the entry it needs, so the list can be had even when
    // other broker calls are absent.
    const aiPlanner_WorldCalls* calls = aiPlanner_GetWorldCalls();
    CAIObject* broker = GetGoalBroker(player);
    return broker && calls && calls->brokerGoalList ? calls->brokerGoalList(broker) : nullptr;
}

CAIObject* CAIStrateejomat::GetDependencyList(int32_t player) const {
    const aiPlanner_WorldCalls* calls = aiPlanner_GetWorldCalls();
    CAIObject* broker = GetGoalBroker(player);
    return broker && calls && calls->brokerDependencyList ? calls->brokerDependencyList(broker) : nullptr;
}

CAIMnemeSet* CAIStrateejomat::GetMnemeSet(int32_t player) const {
    return ValidPlayer(player) ? mnemeSets[player] : nullptr;
}

// Answers the head of the live list, to be followed through nextMneme; a bad player or kind, or a
// player without a set, gives null.
CAIMneme* CAIStrateejomat::GetMnemes(int32_t player, int32_t kind) const {
    const CAIMnemeSet* set = GetMnemeSet(player);
    return set && kind >= 0 && uint32_t(kind) < kMnemeKinds ? set->mnemeLists[kind] : nullptr;
}

CAIMnemePtr* CAIStrateejomat::GetMnemePtrs(int32_t player, int32_t kind) const {
    const CAIMnemeSet* set = GetMnemeSet(player);
    return set && kind >= 0 && uint32_t(kind) < kMnemeKinds ? set->groupLists[kind] : nullptr;
}

CAIFront* CAIStrateejomat::GetFronts(int32_t player) const { return ValidPlayer(player) ? frontLists[player] : nullptr; }

CAIFront* CAIStrateejomat::NearestFront(int32_t player, float x, float y) const {
    CAIFront* best = nullptr;
    float bestSq = 0.0f;
    for (CAIFront* f = GetFronts(player); f; f = f->nextFront) {
        const float dx = f->centreX - x, dy = f->centreY - y;
        // Squared distances order the same way as true ones, so no root is needed: offsets 3 and 4
        // give 25. On a tie the earlier front in the list stays, and without fronts the answer is
        // null.
        const float sq = dx * dx + dy * dy;
        if (!best || sq < bestSq) best = f, bestSq = sq;
    }
    return best;
}

CAIProximity* CAIStrateejomat::GetEnemyProximities(int32_t player) const {
    return ValidPlayer(player) ? proximity.enemyProximityLists[player] : nullptr;
}

CAIProximity* CAIStrateejomat::GetOwnProximities(int32_t player) const {
    return ValidPlayer(player) ? proximity.ownProximityLists[player] : nullptr;
}
