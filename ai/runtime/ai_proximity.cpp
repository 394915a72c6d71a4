// ai_proximity.cpp -- proximities and the planner's steps that rebuild them.
#include "ai/runtime/ai_proximity.h"

#include <cmath>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_mneme_set.h"

// Finds the pairs of tracked groups that stand within range, files each pair on its players'
// lists, and then hands it to both groups. Deleting runs in one call, while making and linking
// advance one pair or one player per call and keep their place in AIProximityLists. Both steps
// share playerCursor, and each sets it back to 0 when it finishes, so making must run to its end
// before linking starts. One proximity can stand on two lists of a sort because it holds two
// links, chosen by which side the walk came from.
CAIMnemePtr* CAIProximity::Push(const CAIMnemePtr* group, CAIProximity** head) {
    CAIMnemePtr* other;
    if (group == groupA) {
        linkA = *head;
        other = groupB;
    } else {
        linkB = *head;
        other = groupA;
    }
    *head = this;
    return other;
}

void CAIProximity::LinkEnemy() {
    groupA->AddEnemyProximity(this);
    groupB->AddEnemyProximity(this);
}

void CAIProximity::LinkOwn() {
    groupA->AddOwnProximity(this);
    groupB->AddOwnProximity(this);
}

// ---- Deleting ---------------------------------------------------------------------------------

void aiProximity_DeleteAll(AIProximityLists* lists) {
    // Going up through the players makes the higher one the last to see an enemy proximity. For
    // players 1 and 3, pass 1 finds other = 3 and keeps it, so list 3 stays walkable; pass 3 finds
    // other = 1 and deletes it.
    for (int32_t player = 0; player < kAIMaxPlayers; ++player) {
        // An enemy proximity stands on the lists of both its players: the
        // lower one only lets go of it, the higher one destroys it.
        for (CAIProximity* p = lists->enemyProximityLists[player]; p;) {
            // The link lives inside the proximity, so it is read before the delete.
            CAIProximity* next = p->NextOfPlayer(player);
            const int32_t other = p->playerA == player ? p->playerB : p->playerA;
            if (other <= player) delete p;
            p = next;
        }
        lists->enemyProximityLists[player] = nullptr;
        for (CAIProximity* p = lists->ownProximityLists[player]; p;) {
            CAIProximity* next = p->NextOfPlayer(player);
            delete p;
            p = next;
        }
        lists->ownProximityLists[player] = nullptr;
    }
}

// ---- Making -----------------------------------------------------------------------------------

namespace {

struct Place {
    uint32_t player, kind;
    CAIMnemePtr* group;
};

// The first group at or after list (player, kind), kinds before players.
bool FirstFrom(CAIMnemeSet* const* sets, uint32_t playerCount, uint32_t player, uint32_t kind, Place* out) {
    // Only the starting player begins at the given kind; every later one starts again from kind 0.
    // When nothing is found, out is left untouched.
    for (; player < playerCount; ++player, kind = 0) {
        const CAIMnemeSet* set = sets[player];
        if (!set) continue;
        for (; kind < kMnemeKinds; ++kind) {
            if (set->groupLists[kind]) {
                *out = Place{player, kind, set->groupLists[kind]};
                return true;
            }
        }
    }
    return false;
}

// The order is the rest of the group's list, then the later kinds, then the later players. A kind
// + 1 past the last kind simply falls through to the next player. out may be the same Place as at,
// because the new value is built before it is stored.
bool After(CAIMnemeSet* const* sets, uint32_t playerCount, const Place& at, Place* out) {
    if (at.group->nextGroup) {
        *out = Place{at.player, at.kind, at.group->nextGroup};
        return true;
    }
    return FirstFrom(sets, playerCount, at.player, at.kind + 1, out);
}

// Null pair groups are what tells the next make step to start from the first pair.
void Reset(AIProximityLists* lists) {
    lists->playerCursor = lists->otherPlayerCursor = 0;
    lists->pairKindA = lists->pairKindB = 0;
    lists->pairGroupA = lists->pairGroupB = nullptr;
}

void Test(AIProximityLists* lists, const Place& a, const Place& b) {
    const CAIMnemePtr* g = a.group;
    const CAIMnemePtr* h = b.group;
    const float dx = h->centreX - g->centreX, dy = h->centreY - g->centreY;
    const float d2 = dx * dx + dy * dy;
    // Squares are compared so that only close pairs pay for the root: offsets 5 and 6 give 61 and
    // pass, 6 and 6 give 72 and fail. Written as a negation, the test also drops a NaN distance.
    if (!(d2 < kProximityRange2)) return;
    const int32_t r = ai_kernel.relations[a.player][b.player];
    const bool own = r == AI_RELATION_SELF;
    // The player check keeps an enemy proximity from being pushed twice onto one list.
    const bool enemy = r == AI_RELATION_ENEMY && a.player != b.player;
    if (!own && !enemy) return;
    CAIProximity* p = new CAIProximity();
    p->groupA = a.group;
    p->groupB = b.group;
    p->playerA = int32_t(a.player);
    p->playerB = int32_t(b.player);
    p->distance = std::sqrt(d2);
    // Two groups on one spot have no direction between them.
    if (p->distance > 0.0f) {
        // Offsets 3 and 4 give distance 5 and direction (0.6, 0.8), pointing from group A to group
        // B.
        p->dirX = dx / p->distance;
        p->dirY = dy / p->distance;
    }
    // An own pair goes on a single list through nextA, and nextB stays null.
    if (own) {
        p->nextA = lists->ownProximityLists[a.player];
        lists->ownProximityLists[a.player] = p;
        return;
    }
    // Each list is threaded through the link of its player's side, matching the choice
    // NextOfPlayer makes.
    p->nextA = lists->enemyProximityLists[a.player];
    lists->enemyProximityLists[a.player] = p;
    p->nextB = lists->enemyProximityLists[b.player];
    lists->enemyProximityLists[b.player] = p;
}

}  // namespace

int32_t aiProximity_MakeStep(AIProximityLists* lists, CAIMnemeSet* const* sets, uint32_t playerCount) {
    // The players index fixed arrays of kAIMaxPlayers lists, so a larger count is cut down.
    if (playerCount > uint32_t(kAIMaxPlayers)) playerCount = kAIMaxPlayers;
    Place a, b;
    if (!lists->pairGroupA || !lists->pairGroupB) {
        if (!FirstFrom(sets, playerCount, 0, 0, &a)) {
            Reset(lists);
            return PROXIMITY_NO_GROUPS;
        }
        // A single group has no partner, so the pass ends without a test.
        if (!After(sets, playerCount, a, &b)) {
            Reset(lists);
            return PROXIMITY_DONE;
        }
    } else {
        // The cursors hold raw group pointers, so both groups must stay alive between calls.
        a = Place{lists->playerCursor, lists->pairKindA, lists->pairGroupA};
        b = Place{lists->otherPlayerCursor, lists->pairKindB, lists->pairGroupB};
    }
    Test(lists, a, b);
    // The next pair: h moves on; past the last group, g moves on.
    if (!After(sets, playerCount, b, &b) && (!After(sets, playerCount, a, &a) || !After(sets, playerCount, a, &b))) {
        Reset(lists);
        return PROXIMITY_DONE;
    }
    lists->playerCursor = a.player;
    lists->pairKindA = a.kind;
    lists->pairGroupA = a.group;
    lists->otherPlayerCursor = b.player;
    lists->pairKindB = b.kind;
    lists->pairGroupB = b.group;
    return PROXIMITY_MORE;
}

// ---- Linking ----------------------------------------------------------------------------------

int32_t aiProximity_LinkStep(AIProximityLists* lists, uint32_t playerCount) {
    if (playerCount > uint32_t(kAIMaxPlayers)) playerCount = kAIMaxPlayers;
    const uint32_t player = lists->playerCursor;
    if (player < playerCount) {
        const int32_t p32 = int32_t(player);
        // An enemy proximity stands on both its players' lists: it is linked
        // from its first player's.
        for (CAIProximity* p = lists->enemyProximityLists[player]; p; p = p->NextOfPlayer(p32))
            if (p->playerA == p32) p->LinkEnemy();
        for (CAIProximity* p = lists->ownProximityLists[player]; p; p = p->NextOfPlayer(p32)) p->LinkOwn();
    }
    // Three players answer MORE, MORE, DONE; a count of 0 is done at once.
    if (player + 1 >= playerCount) {
        lists->playerCursor = 0;
        return PROXIMITY_DONE;
    }
    lists->playerCursor = player + 1;
    return PROXIMITY_MORE;
}
