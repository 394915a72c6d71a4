// ai_caravan_agent.h -- a caravan on the move: carts (vehicles) and the
// people who escort them.  The escorts are shared out among the carts and
// walk at a spot beside theirs; the carts set off in file; a cart that sees
// a stranger turns its escorts loose to fight and runs on once it has lost
// a quarter of them.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

// Member states: carts 0-4, escorts 6-9.
enum : int32_t {
    CARAVAN_CART_NEW = 0,
    CARAVAN_CART_SHARING = 1,  // escorts shared out; waiting for the way to clear
    CARAVAN_CART_TRAVELLING = 2,
    CARAVAN_CART_AMBUSHED = 3,
    CARAVAN_CART_RUNNING = 4,
    CARAVAN_ESCORT_NO_CART = 6,
    CARAVAN_ESCORT_GOING = 7,   // to its spot
    CARAVAN_ESCORT_STATION = 8,  // keeping station beside its cart
    CARAVAN_ESCORT_RELEASED = 9,  // fighting on its own
};

// 28 bytes a member.  A cart counts its escorts in the third word; an escort
// keeps its spot's x there.
struct AICaravanMemberData {
    int32_t state;
    int32_t cart;  // a cart: its own number; an escort: its cart's, -1 none
    union {
        int32_t escortCount;
        float spotX;
    };
    float spotY;
    float offset[2];  // the spot relative to the cart
    int32_t distance;  // truncated squared distance to the cart being served
};
static_assert(sizeof(AICaravanMemberData) == 28, "a caravan keeps 28 bytes a member");

class CAICaravanAgent : public CAIAgent {
    AI_CLASS(CAICaravanAgent, CAIAgent)
public:
    // Reusable, 28 bytes a member.
    CAICaravanAgent();

    // Every 3 s: carts look about for strangers, ambushed carts count their
    // living escorts, every member is woken.  Never disbands.
    void Think() override;
    // Carts new and their own; everyone else without a cart.
    void Start() override;
    int StepMember(int32_t index, int again) override;
    // A point with x or y -1.0 stands for the members' mean position; the
    // facing is not used.
    void SetDestination(float x, float y, int32_t facing) override;
    // 2 when the first member is a vehicle, else 0.
    virtual int LeadKind() const;

    AICaravanMemberData* Data(int32_t index) const {
        return static_cast<AICaravanMemberData*>(members[index].data);
    }
    bool IsCart(int32_t index) const;
    // The member index of the cart numbered n (it may have moved down as
    // members left), or -1.
    int32_t FindCart(int32_t n) const;

    float destination[2] = {0.0f, 0.0f};

private:
    void SetCartState(int32_t k, int32_t state);
    void SendEscort(int32_t e);
    void GiveEscort(int32_t e, int32_t k);
    void ShareOut();
    // Another cart close by is nearer the destination: this one waits.
    bool Queued(int32_t m) const;
    int CartStep(int32_t m, AICaravanMemberData* d);
};

// From the boot, after the behaviour agents.
void aiCaravanAgent_RegisterClass();
