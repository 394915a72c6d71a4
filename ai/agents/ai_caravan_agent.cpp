// ai_caravan_agent.cpp -- carts and their escorts: sharing out, travelling
// in file, keeping station, and the ambush.
#include "ai/agents/ai_caravan_agent.h"

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "kernel/numeric.h"

namespace {

constexpr int32_t kAnyFacing = 0x7FFF;
// Squared: how close another cart must be for this one to wait behind it.
constexpr float kQueueReach2 = 5.0176f;
// Squared: past this from its cart an escort's spot, or the escort, is
// placed again.
constexpr float kStationLimit2 = 10.24f;
// Squared as well: an escort within 0.16 of its spot has arrived.
constexpr float kSpotReached2 = 0.0256f;
constexpr float kSpotGap = 0.32f;
constexpr float kSpotSpread = 0.32f;
constexpr float kThinkSeconds = 3.0f;
// An ambushed cart runs once fewer than this share of its escorts live.
constexpr float kRunShare = 0.75f;

float Distance2(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

float Distance2(const CAIArtefact* a, const CAIArtefact* b) { return Distance2(a->x, a->y, b->x, b->y); }

// A driving step's status as the caravan answers it.
int DriveAnswer(int status) { return status == 2 || status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON; }

}  // namespace

CAICaravanAgent::CAICaravanAgent() {
    agentFlags |= kAgentReusable;
    SetMemberDataSize(sizeof(AICaravanMemberData));
}

bool CAICaravanAgent::IsCart(int32_t index) const { return members[index].actor->Kind() == ARTEFACT_VEHICLE; }

int CAICaravanAgent::LeadKind() const { return memberCount > 0 && IsCart(0) ? 2 : 0; }

// A cart is numbered by its index at Start and can only move down as others leave, so cart n sits
// at n or below. The search starts at n, or at the last member if fewer remain: for cart 5 with 4
// members left it looks at 3, 2, 1, 0.
int32_t CAICaravanAgent::FindCart(int32_t n) const {
    if (n < 0 || memberCount == 0) return -1;
    const int32_t top = n < int32_t(memberCount) - 1 ? n : int32_t(memberCount) - 1;
    for (int32_t i = top; i >= 0; --i)
        if (IsCart(i) && Data(i)->cart == n) return i;
    return -1;
}

// Only stores the point. A cart takes it as its goal when it next enters the travelling state,
// where MoveTo is called, while Queued measures against it from the next step on.
void CAICaravanAgent::SetDestination(float x, float y, int32_t /*facing*/) {
    if (x == -1.0f || y == -1.0f) {
        MemberCentre(destination);
    } else {
        destination[0] = x;
        destination[1] = y;
    }
}

void CAICaravanAgent::Start() {
    for (uint32_t i = 0; i < memberCount; ++i) {
        AICaravanMemberData* d = Data(int32_t(i));
        if (IsCart(int32_t(i))) {
            d->state = CARAVAN_CART_NEW;
            d->escortCount = 0;
            // The number stays fixed from here on while the index may shift, so escorts refer to
            // their cart by number and find it through FindCart.
            d->cart = int32_t(i);
        } else {
            d->state = CARAVAN_ESCORT_NO_CART;
            d->cart = -1;
        }
    }
    CAIAgent::Start();
}

// Entering a state does its work here: sharing hands out free escorts for all carts, not just k,
// and travelling asks for the path. Think sets the ambushed and running states directly, so a
// running cart goes on along the path it already has.
void CAICaravanAgent::SetCartState(int32_t k, int32_t state) {
    Data(k)->state = state;
    if (state == CARAVAN_CART_SHARING) {
        ShareOut();
    } else if (state == CARAVAN_CART_TRAVELLING) {
        Member(k)->MoveTo(destination, kAnyFacing, 0);
    }
}

void CAICaravanAgent::SendEscort(int32_t e) {
    AICaravanMemberData* d = Data(e);
    d->state = CARAVAN_ESCORT_GOING;
    const int32_t c = FindCart(d->cart);
    if (c < 0) return;
    const CAIActor* cart = Member(c);
    const float distance = aiMath_Random(kSpotSpread) + cart->radius + kSpotGap;
    const int angle = int(aiMath_Random(4096.0f)) & kAiAngleMask;
    d->offset[0] = distance * aiMath_Cos(angle);
    d->offset[1] = distance * aiMath_Sin(angle);
    // spotX shares its word with escortCount, so running this for a cart would destroy its count.
    d->spotX = cart->x + d->offset[0];
    d->spotY = cart->y + d->offset[1];
    const float spot[2] = {d->spotX, d->spotY};
    Member(e)->MoveTo(spot, kAnyFacing, 0);
}

void CAICaravanAgent::GiveEscort(int32_t e, int32_t k) {
    // The number has to be stored first, because SendEscort looks the cart up by it.
    Data(e)->cart = Data(k)->cart;
    Data(k)->escortCount += 1;
    SendEscort(e);
    CAIActor::WakeForAgent(Member(e), this);
}

// Each cart takes its quota of the nearest free escorts, and what the division leaves goes to a
// single cart. With 3 carts and 8 escorts the quota is 2, and the remaining 2 join one cart, which
// then has 4. Running it again is harmless to the count, since only escorts without a cart are
// dealt.
void CAICaravanAgent::ShareOut() {
    int32_t carts = 0;
    for (uint32_t i = 0; i < memberCount; ++i) carts += IsCart(int32_t(i)) ? 1 : 0;
    const int32_t quota = carts > 0 ? (int32_t(memberCount) - carts) / carts : 0;
    for (int32_t k = 0; k < int32_t(memberCount); ++k) {
        if (!IsCart(k)) continue;
        const CAIActor* cart = Member(k);
        for (int32_t i = 0; i < int32_t(memberCount); ++i)
            if (Member(i)->Kind() == ARTEFACT_HUMAN && Data(i)->state == CARAVAN_ESCORT_NO_CART)
                Data(i)->distance = num_TruncToInt(Distance2(Member(i), cart));
        while (Data(k)->escortCount < quota) {
            int32_t best = -1;
            // Distances are whole numbers here, so 5.2 and 5.9 tie at 5, and the strict comparison
            // leaves a tie to the lower index.
            for (int32_t i = 0; i < int32_t(memberCount); ++i)
                if (!IsCart(i) && Data(i)->state == CARAVAN_ESCORT_NO_CART &&
                    (best < 0 || Data(i)->distance < Data(best)->distance))
                    best = i;
            if (best < 0) break;
            GiveEscort(best, k);
        }
    }
    // The left-over escorts go to the cart of the last member that has one;
    // with no cart at all they stay without.
    int32_t last = -1;
    for (int32_t i = int32_t(memberCount) - 1; i >= 0 && last < 0; --i)
        if (Data(i)->cart >= 0) last = FindCart(Data(i)->cart);
    if (last < 0) return;
    for (int32_t i = 0; i < int32_t(memberCount); ++i)
        if (!IsCart(i) && Data(i)->state == CARAVAN_ESCORT_NO_CART) GiveEscort(i, last);
}

void CAICaravanAgent::Think() {
    agent_ThinkEvery(this, kThinkSeconds);
    for (int32_t m = 0; m < int32_t(memberCount); ++m) {
        CAIActor* a = Member(m);
        AICaravanMemberData* d = Data(m);
        // Both tests below use the state from before this pass, so a cart ambushed now has its
        // escorts counted only at the next thought.
        const int32_t was = d->state;
        if (IsCart(m) && was != CARAVAN_CART_AMBUSHED && was != CARAVAN_CART_RUNNING) {
            // Perceive leaves what it saw in the kernel's shared table, so the rows are read
            // before the next cart looks.
            CAIActor::Perceive(a, a->sightRadius);
            bool stranger = false;
            for (int32_t r = 0; r < ai_kernel.perception.rowCount && !stranger; ++r) {
                const CAIArtefact* seen = ai_kernel.perception.rows[r].actor;
                stranger = seen && seen != a && seen->Kind() == ARTEFACT_HUMAN && seen->owner != a->owner;
            }
            if (stranger) {
                d->state = CARAVAN_CART_AMBUSHED;
                // Released escorts keep their cart number, which lets later passes count the
                // living ones; StepMember answers done for them.
                for (int32_t e = 0; e < int32_t(memberCount); ++e)
                    if (!IsCart(e) && Data(e)->cart == d->cart && Data(e)->state != CARAVAN_ESCORT_RELEASED)
                        Data(e)->state = CARAVAN_ESCORT_RELEASED;
            }
        }
        if (IsCart(m) && was == CARAVAN_CART_AMBUSHED) {
            int32_t alive = 0;
            for (int32_t e = 0; e < int32_t(memberCount); ++e)
                if (!IsCart(e) && Data(e)->cart == d->cart && agent_IsAlive(Member(e))) ++alive;
            // The product is cut to a whole number: with 8 escorts the cart runs when fewer than 6
            // live, with 5 when fewer than 3. escortCount is what was assigned, so those who have
            // left the caravan count as lost.
            if (alive < num_TruncToInt(kRunShare * float(d->escortCount))) d->state = CARAVAN_CART_RUNNING;
        }
        CAIActor::WakeForAgent(a, this);
    }
}

// The strict comparison keeps carts from blocking each other: of two equally far from the
// destination neither waits for the other, and the nearest one is never held up. A cart 10 away
// from it waits for one 8 away if they stand within 2.24 of each other.
bool CAICaravanAgent::Queued(int32_t m) const {
    const CAIActor* me = Member(m);
    const float mine = Distance2(me->x, me->y, destination[0], destination[1]);
    for (int32_t j = 0; j < int32_t(memberCount); ++j) {
        if (j == m || !IsCart(j)) continue;
        const CAIActor* other = Member(j);
        if (Distance2(me, other) <= kQueueReach2 && Distance2(other->x, other->y, destination[0], destination[1]) < mine)
            return true;
    }
    return false;
}

int CAICaravanAgent::CartStep(int32_t m, AICaravanMemberData* d) {
    CAIActor* a = Member(m);
    switch (d->state) {
    case CARAVAN_CART_NEW:
        SetCartState(m, CARAVAN_CART_SHARING);
        return STEP_CARRY_ON;
    case CARAVAN_CART_SHARING:
        if (Queued(m)) return STEP_WAIT;
        SetCartState(m, CARAVAN_CART_TRAVELLING);
        return STEP_CARRY_ON;
    case CARAVAN_CART_TRAVELLING:
        if (!a->pointPath || Queued(m)) return STEP_WAIT;
        return DriveAnswer(a->Move(aiStat_HumanMoveWalk.value, 0.0f));
    case CARAVAN_CART_RUNNING:
        if (!a->pointPath) return STEP_WAIT;
        return DriveAnswer(a->Move(aiStat_HumanMoveRun.value, 0.0f));
    default:  // ambushed: it stands
        return STEP_WAIT;
    }
}

int CAICaravanAgent::StepMember(int32_t index, int again) {
    AICaravanMemberData* d = Data(index);
    const int32_t c = IsCart(index) ? index : FindCart(d->cart);
    if (c < 0) return STEP_WAIT;
    // A first step puts a cart back to sharing from whatever state it was in, so it is given a
    // path to the current destination again once the way is clear.
    if (!again) {
        if (c == index) SetCartState(index, CARAVAN_CART_SHARING);
        return STEP_CARRY_ON;
    }
    if (c == index) return CartStep(index, d);
    CAIActor* e = Member(index);
    const CAIActor* cart = Member(c);
    switch (d->state) {
    case CARAVAN_ESCORT_GOING:
        if (!e->pointPath) return STEP_WAIT;
        if (Distance2(d->spotX, d->spotY, cart->x, cart->y) > kStationLimit2) {
            SendEscort(index);
            return STEP_WAIT;
        }
        if (Distance2(e->x, e->y, d->spotX, d->spotY) <= kSpotReached2) {
            d->state = CARAVAN_ESCORT_STATION;
            return STEP_CARRY_ON;
        }
        return DriveAnswer(e->Move(aiStat_HumanMoveWalk.value, 0.0f));
    case CARAVAN_ESCORT_STATION: {
        // The spot moves with the cart, so it is worked out anew at each step from the offset
        // SendEscort kept.
        d->spotX = cart->x + d->offset[0];
        d->spotY = cart->y + d->offset[1];
        if (Distance2(e, cart) > kStationLimit2) {
            SendEscort(index);
            return STEP_CARRY_ON;
        }
        // Within its own radius of the spot the escort stands still; beyond that it closes up
        // directly, without asking for a path.
        if (Distance2(e->x, e->y, d->spotX, d->spotY) > e->radius * e->radius) {
            const float spot[2] = {d->spotX, d->spotY};
            const int status =
                e->MoveWithAction(spot, kAnyFacing, float(ai_kernel.ticksPerSecond), aiStat_HumanMoveRun.value);
            return status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON;
        }
        return STEP_WAIT;
    }
    case CARAVAN_ESCORT_RELEASED: return STEP_DONE;
    default:  // without a cart
        return STEP_WAIT;
    }
}

void aiCaravanAgent_RegisterClass() { CAICaravanAgent::RegisterClass(); }
