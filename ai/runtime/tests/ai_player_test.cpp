// Players, settings and outcomes; selection sets.
#include <gtest/gtest.h>

#include <string>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_selection.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "testsupport/test_env.h"

// Drama and game type each refuse a second, different value with a fatal error, and the refused
// call leaves the first value in place: 2 and AI_GAME_SINGLE are still read back after the
// attempts at 3 and AI_GAME_MULTI.
TEST(AISettings, OnceOnlySettingsAndTheFirstResultWins) {
    AIWorldScope world;
    ai_SetDrama(2);
    EXPECT_FATAL(ai_SetDrama(3), "Cannot change drama mid-game");
    ai_SetGameType(AI_GAME_SINGLE);
    EXPECT_FATAL(ai_SetGameType(AI_GAME_MULTI), "Cannot switch game types");
    EXPECT_EQ(ai_GetDrama(), 2);
    EXPECT_EQ(ai_GetGameType(), AI_GAME_SINGLE);

    EXPECT_EQ(ai_GetGameResult(), 0);
    ai_SetGameResult(0, 0);  // a request of 0 is no request
    // Requests arrive as 0, -2 and 1. The first that is not 0 is kept, so the later 1 cannot
    // overturn it, whatever its second argument.
    ai_SetGameResult(-2, 0);
    EXPECT_EQ(ai_GetGameResult(), -2);
    ai_SetGameResult(1, 200);
    EXPECT_EQ(ai_GetGameResult(), -2);
    EXPECT_FATAL(ai_SetTicksPerSecond(0), "Bad tick rate");
}

// Only one player can be AI_CONTROL_LOCAL at a time. SetControl on the second takes the role from
// the first, and the game type decides what the first becomes.
TEST(AISettings, NewHumanPlayerDemotesThePreviousOne) {
    struct Case { int32_t gameType; int32_t demotedTo; } cases[] = {
        {AI_GAME_SINGLE, AI_CONTROL_COMPUTER},
        {AI_GAME_MULTI, AI_CONTROL_REMOTE},
    };
    for (const Case& c : cases) {
        // Each pass needs a world of its own: the game type cannot be switched once set, and the
        // player indices must start from 0 again for the second player to be number 1.
        AIWorldScope world;
        ai_SetGameType(c.gameType);
        CAIPlayer* first = new CAIPlayer();
        CAIPlayer* second = new CAIPlayer();
        first->SetControl(AI_CONTROL_LOCAL);
        first->SetControl(AI_CONTROL_LOCAL);  // naming it again keeps it human
        EXPECT_EQ(first->controlType, AI_CONTROL_LOCAL);
        second->SetControl(AI_CONTROL_LOCAL);
        EXPECT_EQ(ai_GetHumanPlayer(), 1);
        EXPECT_EQ(first->controlType, c.demotedTo);
        EXPECT_EQ(ai_HumanPlayer(), second);
    }
}

TEST(AIPlayer, RelationsAreEnemyBetweenPlayersAndSelfOnTheDiagonal) {
    AIWorldScope world;
    // The pointers can be dropped because the constructor enters each player in ai_kernel.players
    // at the next index. It must also fill the relations in both directions, so that an earlier
    // player's row covers the later ones.
    for (int i = 0; i < 3; ++i) new CAIPlayer();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(ai_kernel.relations[i][j], i == j ? AI_RELATION_SELF : AI_RELATION_ENEMY);
    EXPECT_EQ(ai_kernel.players[2]->index, 2);
}

TEST(AIPlayer, ThreePlayerOutcomeChainStartsTheCountdown) {
    AIWorldScope world;
    ai_SetTicksPerSecond(20);
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* p[3] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    p[0]->SetControl(AI_CONTROL_LOCAL);
    // With p[1] out, p[0] and p[2] are both undecided, so nothing follows yet. The second loss
    // leaves p[0] alone, and the same SetOutcome call makes it the winner, sets the result and
    // starts the countdown.
    CAIPlayer::SetOutcome(p[1], AI_OUTCOME_LOST);
    EXPECT_EQ(p[0]->outcome, AI_OUTCOME_UNDECIDED);
    // -1 means that no countdown is running, as distinct from one that has reached 0.
    EXPECT_EQ(ai_kernel.resultCountdown, -1);
    CAIPlayer::SetOutcome(p[2], AI_OUTCOME_LOST);
    EXPECT_EQ(p[0]->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(ai_kernel.gameResult, 1);
    // Ten seconds at the rate set above, less one tick: 10 x 20 - 1 = 199. The rate must be set
    // before the deciding outcome for this number to hold.
    EXPECT_EQ(ai_kernel.resultCountdown, 10 * 20 - 1);
}

TEST(AIPlayer, LocalPlayerLosingMakesEveryUndecidedPlayerAWinner) {
    AIWorldScope world;
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* p[3] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    // The local player sits at index 1, so the rule has to look up who is human and not assume the
    // first slot. Its loss settles the game at once, though two sides are still undecided.
    p[1]->SetControl(AI_CONTROL_LOCAL);
    CAIPlayer::SetOutcome(p[1], AI_OUTCOME_LOST);
    EXPECT_EQ(p[0]->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(p[2]->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(p[1]->outcome, AI_OUTCOME_LOST);
}

// A single-player battle that no human plays, every side the computer's:
// no outcome indexes the tables through a local player it lacks, and the
// last side undecided wins, as in a battle of any other kind (a siege whose
// garrison had all fallen was marked lost and ran on, undecided, to the
// end of its time).
TEST(AIPlayer, WithoutAHumanPlayerTheLastSideUndecidedWins) {
    AIWorldScope world;
    ai_SetTicksPerSecond(20);
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* p[3] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    // The rest of the test means nothing if some player is human, hence the ASSERT. Index -1 must
    // come back as a null pointer and never be used to index the player table.
    ASSERT_EQ(ai_GetHumanPlayer(), -1);
    EXPECT_EQ(ai_HumanPlayer(), nullptr);
    CAIPlayer::SetOutcome(p[0], AI_OUTCOME_LOST);
    EXPECT_EQ(ai_kernel.gameResult, 0);
    EXPECT_EQ(p[2]->outcome, AI_OUTCOME_UNDECIDED);
    CAIPlayer::SetOutcome(p[1], AI_OUTCOME_LOST);
    EXPECT_EQ(p[2]->outcome, AI_OUTCOME_WON);
    // The result is 1 although no human has won, so the value alone does not tell that a human
    // player did.
    EXPECT_EQ(ai_kernel.gameResult, 1);
    EXPECT_EQ(ai_kernel.resultCountdown, 10 * 20 - 1);
}

TEST(AIPlayer, MultiplayerEndsWhenOneSideIsLeft) {
    AIWorldScope world;
    ai_SetTicksPerSecond(20);
    ai_SetGameType(AI_GAME_MULTI);
    CAIPlayer* p[3] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    // No local player is named here; what counts is how many sides are undecided. Two are left
    // after this loss and the result stays 0; the next loss leaves one, which wins.
    CAIPlayer::SetOutcome(p[0], AI_OUTCOME_LOST);
    EXPECT_EQ(ai_kernel.gameResult, 0);
    CAIPlayer::SetOutcome(p[1], AI_OUTCOME_LOST);
    EXPECT_EQ(p[2]->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(ai_kernel.gameResult, 1);
}

TEST(AIPlayer, ComputerPlayersChooseAMainEnemy) {
    AIWorldScope world;
    CAIPlayer* p[4] = {new CAIPlayer(), new CAIPlayer(), new CAIPlayer(), new CAIPlayer()};
    for (CAIPlayer* q : p) q->SetControl(AI_CONTROL_COMPUTER);
    // Written straight to the field, so none of SetOutcome's effects on the other players run and
    // only the choice of enemies is under test.
    p[3]->outcome = AI_OUTCOME_LOST;
    p[0]->enemyTally[2] = 3;
    p[0]->enemyTally[1] = 3;  // ties go to the first in table order
    ai_Tick();
    EXPECT_EQ(p[0]->mainEnemy, p[1]);
    // These two have no tally, so their enemy is drawn and cannot be named in advance. The checks
    // only rule out null, the player itself and the decided p[3].
    for (int i = 1; i < 3; ++i) {
        ASSERT_NE(p[i]->mainEnemy, nullptr);
        EXPECT_NE(p[i]->mainEnemy, p[i]);
        EXPECT_NE(p[i]->mainEnemy, p[3]);  // decided players are not drawn
    }
    // A player with a main enemy and no tally keeps it.
    CAIPlayer* kept = p[1]->mainEnemy;
    for (int i = 0; i < 20; ++i) ai_Tick();
    EXPECT_EQ(p[1]->mainEnemy, kept);
}

TEST(AIPlayer, NamesAreFoundWithoutRegardToCase) {
    AIWorldScope world;
    CAIPlayer* a = new CAIPlayer();
    CAIPlayer* b = new CAIPlayer();
    a->SetName("Clan Dubh");
    // The byte 0xA3 lies outside ASCII and is negative where char is signed, so the comparison
    // that ignores case has to cope with it.
    b->SetName("Clan \xA3");
    a->SetName("Clan Ruadh");  // the old copy goes back to the AI heap
    EXPECT_EQ(CAIPlayer::FindByName("clan RUADH"), a);
    EXPECT_EQ(CAIPlayer::FindByName("Clan \xA3"), b);
    // Only the current name counts: the one replaced above no longer finds its player, and a
    // failed search gives null.
    EXPECT_EQ(CAIPlayer::FindByName("Clan Dubh"), nullptr);
}

TEST(AIPlayer, OrderActorsGoToSelectionOrTargetsByOffset) {
    AIWorldScope world;
    CAIPlayer* p = new CAIPlayer();
    CAIActor* mine = new CAIActor();
    // The owner matches p's index, yet the actor still ends up among the targets, because its
    // class is neither human nor vehicle.
    mine->owner = 0;
    p->ResetOrder(1);
    p->AddOrderActor(aiRoot_OffsetOf(mine));
    // Neither human nor vehicle (those classes arrive later): a target.
    EXPECT_EQ(p->orderTargets->count, 1);
    EXPECT_EQ(p->selection->count, 0);
    // An offset that names nothing is refused, not followed.
    p->AddOrderActor(aiRoot_OffsetOf(mine) + 4);
    EXPECT_EQ(p->orderTargets->count, 1);
    EXPECT_EQ(p->orderMode, 1);
    EXPECT_EQ(p->orderFacing, kNoFacing);
}

// Offsets come from packets: naming one object past the set's room drops
// the offset with a warning instead of ending the program.
TEST(AIPlayer, AFullOrderDropsFurtherOffsetsWithAWarning) {
    // Declared before the world so that it is destroyed after it.
    TempDataDir dir;
    AIWorldScope world;
    CAIPlayer* p = new CAIPlayer();
    const uint32_t offset = aiRoot_OffsetOf(new CAIActor());
    // Repeats of one offset are not filtered out, so a single object is enough to fill the set.
    // The last two of the kPlayerSetRoom + 2 calls find no room, which gives the two warnings.
    for (int i = 0; i < kPlayerSetRoom + 2; ++i) p->AddOrderActor(offset);
    EXPECT_EQ(p->orderTargets->count, kPlayerSetRoom);
    int warned = 0;
    for (const std::string& line : dir.TraceLines())
        warned += line.find("Order full on CAIPlayer::AddOrderActor") != std::string::npos;
    EXPECT_EQ(warned, 2);
}

TEST(AIPlayer, ADeletedPlayerLeavesNoPointerBehind) {
    AIWorldScope world;
    ai_SetGameType(AI_GAME_SINGLE);
    CAIPlayer* computer = new CAIPlayer();
    CAIPlayer* human = new CAIPlayer();
    computer->SetControl(AI_CONTROL_COMPUTER);
    human->SetControl(AI_CONTROL_LOCAL);
    // The human is the only other player, so the tick is certain to choose it as main enemy and
    // leave the pointer that the deletion must clear.
    ai_Tick();
    ASSERT_EQ(computer->mainEnemy, human);
    delete human;
    EXPECT_EQ(ai_kernel.players[1], nullptr);
    EXPECT_EQ(ai_HumanPlayer(), nullptr);
    EXPECT_EQ(computer->mainEnemy, nullptr);
    // Both calls now meet an empty slot 1 and no human player, and must pass over them. The
    // computer player is alone, so it has no new enemy to take.
    ai_Tick();
    CAIPlayer::SetOutcome(computer, AI_OUTCOME_LOST);
    EXPECT_EQ(computer->mainEnemy, nullptr);
}

namespace {

// A condition other than 0 makes the member one that RemoveInactive drops. The leader bit is OR-ed
// in so that the other state bits survive.
CAIArtefact* Member(uint32_t kind, bool leader = false, uint32_t condition = 0) {
    CAIArtefact* a = new CAIArtefact();
    a->SetKind(kind);
    if (leader) a->state |= kArtefactLeaderBit;
    a->SetCondition(condition);
    return a;
}

}  // namespace

TEST(AISelectionSet, SortForOrderPutsLeadersHumansVehiclesThenBuildings) {
    AIWorldScope world;
    CAISelectionSet* set = new CAISelectionSet();
    set->Reserve(8);
    CAIArtefact* human1 = Member(ARTEFACT_HUMAN);
    CAIArtefact* leader = Member(ARTEFACT_HUMAN, true);
    CAIArtefact* vehicle = Member(ARTEFACT_VEHICLE);
    CAIArtefact* building = Member(ARTEFACT_MODEL);
    CAIArtefact* human2 = Member(ARTEFACT_HUMAN);
    for (CAIArtefact* a : {human1, leader, vehicle, building, human2}) set->Add(a);
    set->SortForOrder();
    ASSERT_EQ(set->count, 5);
    EXPECT_EQ(set->items[0], leader);
    // The sort promises no order between members of equal rank, so either arrangement of the two
    // humans is accepted.
    EXPECT_TRUE((set->items[1] == human1 && set->items[2] == human2) ||
                (set->items[1] == human2 && set->items[2] == human1));
    EXPECT_EQ(set->items[3], vehicle);
    EXPECT_EQ(set->items[4], building);
}

TEST(AISelectionSet, RemovalsAndMarks) {
    AIWorldScope world;
    CAISelectionSet* set = new CAISelectionSet();
    set->Reserve(4);
    CAIArtefact* dead1 = Member(ARTEFACT_HUMAN, false, 3);
    CAIArtefact* a = Member(ARTEFACT_HUMAN);
    CAIArtefact* dead2 = Member(ARTEFACT_HUMAN, false, 1);
    CAIArtefact* b = Member(ARTEFACT_HUMAN);
    // Inactive and active members alternate, so removal has to close gaps in the middle of the
    // array. The four also fill the reserved room exactly, which makes the next Add fatal.
    for (CAIArtefact* m : {dead1, a, dead2, b}) set->Add(m);
    EXPECT_FATAL(set->Add(a), "Set full");
    set->RemoveInactive();
    ASSERT_EQ(set->count, 2);
    EXPECT_TRUE(set->Contains(a) && set->Contains(b));

    EXPECT_EQ(set->AnyMarked(), 0);
    a->state |= kArtefactMarkBit;
    EXPECT_EQ(set->AnyMarked(), 1);
    EXPECT_EQ(set->AnyUnmarked(), 1);
    set->RemoveUnmarked();
    EXPECT_EQ(set->count, 1);
    set->Unmark();
    EXPECT_FALSE(a->IsMarked());

    // The remaining member is a CAIArtefact, which counts as a kind of CAIObject and is found at
    // index 0. An answer of -1 means that nothing was found.
    EXPECT_EQ(set->FindKindOf(aiClass_GetId("CAIObject"), -1), 0);
    EXPECT_EQ(set->FindClass(aiClass_GetId("CAIObject"), 0), -1);
    set->Remove(a);
    EXPECT_EQ(set->count, 0);
    EXPECT_FATAL(set->Remove(a), "Not in set on CAISelectionSet");
}

// A room whose byte count passes 32 bits must not become a small array
// that the set then writes past.
TEST(AISelectionSet, AnOversizedReserveIsOutOfMemory) {
    AIWorldScope world;
    CAISelectionSet* set = new CAISelectionSet();
    // With 8-byte pointers, 1 << 29 entries take 2^32 bytes, which is 0 when cut to 32 bits.
    // INT32_MAX entries would be cut to 2^32 - 8.
    EXPECT_FATAL(set->Reserve(1 << 29), "Out of memory");
    EXPECT_FATAL(set->Reserve(INT32_MAX), "Out of memory");
}

TEST(AISelectionSet, CopyFromAnEmptySetKeepsTheArray) {
    AIWorldScope world;
    CAISelectionSet* from = new CAISelectionSet();
    CAISelectionSet* to = new CAISelectionSet();
    // Room for three but only two added, so the capacity of 2 checked below shows that the copy
    // reserves by count and not by capacity.
    from->Reserve(3);
    from->Add(Member(ARTEFACT_HUMAN));
    from->Add(Member(ARTEFACT_MODEL));
    to->CopyFrom(from);  // no array yet: one of the other's count is reserved
    EXPECT_EQ(to->count, 2);
    EXPECT_EQ(to->capacity, 2);
    EXPECT_EQ(to->items[1], from->items[1]);
    // Kept to show that copying an empty set only brings the count to 0: the array stays at the
    // same address and is neither freed nor replaced.
    CAIArtefact** array = to->items;
    from->Clear();
    to->CopyFrom(from);
    EXPECT_EQ(to->count, 0);
    EXPECT_EQ(to->items, array);
}
