// Mneme sets: filing, the order of a pass, what happens to emptied mnemes
// and lost groups, groups following split and merged mnemes, the summary
// figures, the finders, the dump and the trace switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/runtime/tests/ai_mneme_fixture.h"
#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

using namespace mnemetest;

namespace {

// Drives a CAIMnemeSet by hand over soldiers placed at chosen coordinates and reads its lists,
// cursors and figures back directly. Filing puts an artefact into a mneme at once, while tracking
// groups appear only when a pass runs. A pass begins with one Update that takes the restart state;
// from there the tests either step on singly, to look at the lists in mid-pass, or let Pass run to
// the next restart. Moving or killing a soldier and passing again shows how the groups respond.
struct MnemeSetTest : MnemeWorld, testing::Test {
    MnemeSetTest() { set = new CAIMnemeSet(); }
    // The size is the unit size the soldier reports; a mneme takes its first array capacity from
    // its first member's size. The soldier is handed back so that a test can move or kill it
    // later.
    CUnitSoldier* Filed(int32_t unit, float x, float y, int32_t size = 5) {
        CUnitSoldier* s = Soldier(0, unit, x, y, size);
        set->AddArtefact(s);
        return s;
    }
    // The restart and one whole pass.
    void FullPass() {
        // Takes the restart state, so call this only when the set stands at a restart, not in
        // mid-pass.
        set->Update();
        Pass(set);
    }
    // Null until a pass has made a group for the actor's mneme, and null again once a killed
    // soldier's group has been lost.
    CAIMnemePtr* GroupOf(const CAIActor* a) const { return a->trackedGroup; }
    CAIMnemeSet* set;
};

TEST_F(MnemeSetTest, ANewSetOnlyResetsItsCursorsInItsFirstCall) {
    EXPECT_EQ(set->setState, MNEMESET_RESTART);
    EXPECT_EQ(set->setPlayer, -1);
    CUnitSoldier* s = Filed(1, 0.0f, 0.0f);
    CAIMneme* m = set->mnemeLists[ARTEFACT_HUMAN];
    // A stale value, so that the zero expected below can only come from the restart resetting it.
    set->kindCursor = 3;
    EXPECT_EQ(set->Update(), MNEMESET_MNEMES);
    EXPECT_EQ(set->kindCursor, 0u);
    EXPECT_EQ(set->mnemeCursor, set->mnemeLists[0]);
    EXPECT_EQ(set->groupCursor, set->groupLists[0]);
    // Still in the state it was built with, and without a group: the restart call steps no mneme
    // and makes no group.
    EXPECT_EQ(m->mnemeState, MNEME_SETTLED);
    EXPECT_EQ(set->groupLists[ARTEFACT_HUMAN], nullptr);
    EXPECT_EQ(s->trackedGroup, nullptr);
}

TEST_F(MnemeSetTest, FilingGroupsAUnitAndGivesEveryLonerAMnemeOfItsOwn) {
    set->setPlayer = -1;
    CUnitSoldier* first = Soldier(3, 4, 0.0f, 0.0f);
    set->AddArtefact(first);
    // The set takes its player from the first artefact filed while it has none.
    EXPECT_EQ(set->setPlayer, 3);
    set->AddArtefact(Soldier(3, 4, 1.0f, 0.0f));
    set->AddArtefact(Soldier(3, -1, 2.0f, 0.0f));
    // Same player and same spot as the loner before, yet unit -1 must not be taken for a shared
    // unit.
    set->AddArtefact(Soldier(3, -1, 2.0f, 0.0f));
    set->AddArtefact(Soldier(3, 6, 3.0f, 0.0f));
    std::vector<CAIMneme*> list = Mnemes(set);
    std::vector<uint32_t> counts;
    std::vector<int32_t> units;
    for (CAIMneme* m : list) {
        counts.push_back(m->memberCount);
        units.push_back(m->groupId);
    }
    // Each new mneme goes to the head of the list.
    EXPECT_EQ(units, (std::vector<int32_t>{6, -1, -1, 4}));
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 1, 2}));
    // The oldest mneme has moved to the tail, and its first soldier keeps slot 0 when the second
    // joins.
    EXPECT_EQ(list.back()->members[0], first);
}

TEST_F(MnemeSetTest, AKindWithoutAListIsAFatalMessageNamingTheLists) {
    CUnitSoldier* odd = Soldier(0, 1, 0.0f, 0.0f);
    odd->SetKind(7);
    EXPECT_FATAL(set->AddArtefact(odd), "mneme lists");
    auto* m = new CAIMneme();
    // AddMneme must check the kind itself, since a mneme can reach it without an artefact being
    // filed. 5 lies past the last list and -1 before the first.
    m->kind = 5;
    EXPECT_FATAL(set->AddMneme(m), "mneme lists");
    m->kind = -1;
    EXPECT_FATAL(set->AddMneme(m), "mneme lists");
}

TEST_F(MnemeSetTest, APassStepsMnemesThenGroupsThenMakesGroupsCentresAndCounts) {
    Filed(1, 0.0f, 0.0f);
    Filed(1, 1.0f, 0.0f);
    Filed(2, 5.0f, 0.0f);
    set->Update();
    std::vector<int32_t> states;
    // The cap of 1000 turns a pass that never comes back to the restart into a failure instead of
    // a hang.
    do states.push_back(set->Update());
    while (set->setState != MNEMESET_RESTART && states.size() < 1000);
    // Runs of 0 and 1, then 2, 3, 4 and 5 once each.
    auto firstOne = std::find(states.begin(), states.end(), MNEMESET_GROUPS);
    ASSERT_NE(firstOne, states.end());
    EXPECT_TRUE(std::all_of(states.begin(), firstOne, [](int32_t s) { return s == MNEMESET_MNEMES; }));
    // Must stop the test here, because the iterators at end() - 4 are only valid with four or more
    // states.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(states.end() - 4, states.end()),
              (std::vector<int32_t>{MNEMESET_NEW_GROUPS, MNEMESET_CENTRE, MNEMESET_COUNTS, MNEMESET_RESTART}));
    EXPECT_TRUE(std::all_of(firstOne, states.end() - 4, [](int32_t s) { return s == MNEMESET_GROUPS; }));
    // The first pass only makes the groups; the next steps them through.
    ASSERT_EQ(Groups(set).size(), 2u);
    for (CAIMnemePtr* g : Groups(set)) EXPECT_EQ(g->trackState, MNEMEPTR_RESET);
    FullPass();
    for (CAIMnemePtr* g : Groups(set)) EXPECT_EQ(g->trackState, MNEMEPTR_RESET);
    // Mnemes that already have a group are given no second one by a later pass.
    EXPECT_EQ(Groups(set).size(), 2u);
}

// An empty mneme goes in state 0; its group, left without head or mneme,
// is lost in the next state 1 and destroyed unless a goal uses it.
TEST_F(MnemeSetTest, AnEmptiedMnemesGroupIsLostAndDestroyedUnlessInUse) {
    // The set lives on through both rounds, so each uses its own units and row: 10 and 20 at y 0,
    // then 11 and 21 at y 20.
    for (int32_t use : {0, 1}) {
        SCOPED_TRACE(use);
        CUnitSoldier* keeps = Filed(10 + use, 0.0f, float(use) * 20.0f);
        CUnitSoldier* dies = Filed(20 + use, 4.0f, float(use) * 20.0f);
        FullPass();
        CAIMnemePtr* lost = GroupOf(dies);
        ASSERT_NE(lost, nullptr);
        // Stands in for a goal holding the group.
        lost->useCount = use;
        dies->Kill();
        set->Update();
        // Stops at the first state past the mneme steps, before any group is stepped, with the
        // lists checked after each step.
        while (set->setState == MNEMESET_MNEMES) {
            set->Update();
            ASSERT_TRUE(SetIsConsistent(set, soldiers));
        }
        for (CAIMneme* m : Mnemes(set)) EXPECT_NE(m->groupId, 20 + use);
        // Must be read now: with a use count of 0 the rest of the pass destroys the group, and
        // after that the pointer may only be compared, not followed.
        EXPECT_EQ(lost->headMneme, nullptr);
        EXPECT_EQ(lost->mneme, nullptr);
        Pass(set);
        std::vector<CAIMnemePtr*> groups = Groups(set);
        const bool kept = std::find(groups.begin(), groups.end(), lost) != groups.end();
        EXPECT_EQ(kept, use != 0) << DumpText(set);
        if (kept) {
            EXPECT_EQ(lost->trackState, MNEMEPTR_LOST);
            // Let go: destroyed in the next pass.
            lost->useCount = 0;
            FullPass();
            groups = Groups(set);
            EXPECT_EQ(std::find(groups.begin(), groups.end(), lost), groups.end());
        }
        EXPECT_NE(GroupOf(keeps), nullptr);
        EXPECT_EQ(dies->trackedGroup, nullptr);
    }
}

// A unit of five whose two stragglers walk off: its mneme splits and its
// group follows the half that keeps most of the soldiers it first saw; the
// stragglers get a group of their own.  Brought back, the halves merge and
// the stragglers' group follows the mneme that absorbed theirs.
TEST_F(MnemeSetTest, AGroupFollowsTheHalfWithMostOfItsSoldiersAndTheMnemeThatAbsorbsItsOwn) {
    std::vector<CUnitSoldier*> u;
    // The five span 0 to 1.6, a radius of 0.8. That is nearer to 1.024 than the smaller radii of
    // its halves, so they stay one mneme.
    for (int i = 0; i < 5; ++i) u.push_back(Filed(7, 0.4f * float(i), 0.0f));
    FullPass();
    ASSERT_EQ(Mnemes(set).size(), 1u) << DumpText(set);
    CAIMnemePtr* g = GroupOf(u[0]);
    ASSERT_NE(g, nullptr);
    for (CUnitSoldier* s : u) EXPECT_EQ(s->trackedGroup, g);

    // The span is now 0 to 12.8, a radius of 6.4 about 6.4. The halves {0, 0.4, 0.8} and {12,
    // 12.8} have radius 0.4 each, much nearer to 1.024, so the mneme splits.
    u[3]->x = 12.0f;
    u[4]->x = 12.8f;
    // With the soldiers standing still, further passes must give the same split and the same two
    // groups, not swap them or add more.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        FullPass();
        ASSERT_EQ(Mnemes(set).size(), 2u) << DumpText(set);
        ASSERT_NE(g->mneme, nullptr);
        // A split moves one half into a new mneme, so the group has to choose by soldiers: three
        // of its first five are here, two in the other half.
        EXPECT_EQ(Members(g->mneme->members, g->mneme->memberCount), (std::set<CAIActor*>{u[0], u[1], u[2]}))
            << DumpText(set);
        EXPECT_EQ(Members(g->current, g->currentCount), (std::set<CAIActor*>{u[0], u[1], u[2]}));
        // The first count stays at 5 while the current one drops to 3; the choice between halves
        // rests on those first soldiers.
        EXPECT_EQ(g->initialCount, 5u);
        CAIMnemePtr* stragglers = GroupOf(u[3]);
        ASSERT_NE(stragglers, nullptr);
        EXPECT_NE(stragglers, g);
        EXPECT_EQ(GroupOf(u[4]), stragglers);
        EXPECT_EQ(Members(stragglers->current, stragglers->currentCount), (std::set<CAIActor*>{u[3], u[4]}));
        EXPECT_EQ(Groups(set).size(), 2u);
    }

    // Back together: the first mneme of the run absorbs the other.
    CAIMnemePtr* stragglers = GroupOf(u[3]);
    u[3]->x = 1.2f;
    u[4]->x = 1.6f;
    set->Update();
    CAIMneme* head = set->mnemeLists[ARTEFACT_HUMAN];
    CAIMneme* victim = head->nextMneme;
    ASSERT_NE(victim, nullptr);
    // Fetched before stepping on, because the victim must not be read once it has been absorbed.
    CAIMnemePtr* victimsGroup = victim->trackedGroup;
    ASSERT_NE(victimsGroup, nullptr);
    // Ends on the very step that unlinks the victim, so the check below proves the group is
    // redirected in that step and not later in the pass. The victim is only compared by address
    // here.
    while (head->nextMneme == victim) {
        set->Update();
        ASSERT_TRUE(SetIsConsistent(set, soldiers));
    }
    EXPECT_EQ(victimsGroup->mneme, head);
    // Finishes the pass begun by hand; the whole pass after it lets both groups settle on the
    // merged mneme.
    Pass(set);
    FullPass();
    ASSERT_EQ(Mnemes(set).size(), 1u) << DumpText(set);
    for (CAIMnemePtr* each : {g, stragglers}) {
        EXPECT_EQ(each->mneme, set->mnemeLists[ARTEFACT_HUMAN]);
        EXPECT_EQ(each->currentCount, 5u);
    }
}

TEST_F(MnemeSetTest, TheMeanWeighsMnemesByTheirMembersAndTheCountsTellHeads) {
    // With no members at all the mean must come out as 0, not as a division by zero.
    set->Update();
    Pass(set);
    EXPECT_EQ(set->meanX, 0.0f);
    EXPECT_EQ(set->meanY, 0.0f);
    EXPECT_EQ(set->mnemeTotal, 0u);

    Filed(1, 0.0f, 0.0f);
    Filed(1, 1.0f, 0.0f);
    Filed(-1, 10.0f, 4.0f);
    Filed(5, 20.0f, 0.0f);
    Filed(5, 30.0f, 0.0f);  // splits from the other of its unit
    CUnitSoldier* building = Soldier(0, -1, 0.0f, 9.0f);
    building->SetKind(ARTEFACT_MODEL);
    set->AddArtefact(building);
    FullPass();
    // Unit 1 has its centre at 0.5 with weight 2, so x sums to 1 + 10 + 20 + 30 + 0 = 61 over six
    // members. Unweighted, the five centres would give 60.5 / 5 = 12.1.
    EXPECT_NEAR(set->meanX, 61.0f / 6.0f, 1e-4f) << DumpText(set);
    EXPECT_NEAR(set->meanY, 13.0f / 6.0f, 1e-4f);
    // Indexed by kind. The four human mnemes are unit 1, the loner and the two halves of unit 5;
    // the second half is no head, which leaves three. The building is the lone entry at 3.
    const uint32_t mnemes[kMnemeKinds] = {0, 4, 0, 1, 0};
    const uint32_t heads[kMnemeKinds] = {0, 3, 0, 1, 0};
    for (uint32_t k = 0; k < kMnemeKinds; ++k) {
        EXPECT_EQ(set->mnemeCounts[k], mnemes[k]) << k;
        EXPECT_EQ(set->headCounts[k], heads[k]) << k;
    }
    EXPECT_EQ(set->mnemeTotal, 5u);
    EXPECT_EQ(set->headTotal, 4u);
    EXPECT_EQ(Groups(set, ARTEFACT_MODEL).size(), 1u);
}

TEST_F(MnemeSetTest, TheFindersLookFromTheGroupAfterOrFromTheKindListsHead) {
    CUnitSoldier* near = Filed(3, 0.0f, 0.0f);
    // Ten apart, so the unit splits into a run of two mnemes, each with its own group.
    CUnitSoldier* far = Filed(3, 10.0f, 0.0f);
    FullPass();
    FullPass();
    std::vector<CAIMneme*> run = Mnemes(set);
    ASSERT_EQ(run.size(), 2u) << DumpText(set);
    std::vector<CAIMnemePtr*> groups = Groups(set);
    ASSERT_EQ(groups.size(), 2u);
    CAIMnemePtr* first = groups[0];
    CAIMnemePtr* second = groups[1];
    CAIMneme* mNear = near->trackedGroup->mneme;
    CAIMneme* mFar = far->trackedGroup->mneme;
    ASSERT_NE(mNear, mFar);
    EXPECT_EQ(set->FindGroupOf(mNear, nullptr), near->trackedGroup);
    EXPECT_EQ(set->FindGroupOf(mFar, nullptr), far->trackedGroup);
    // The search starts behind the given group, and second is the last one, so nothing is found
    // although mNear has a group.
    EXPECT_EQ(set->FindGroupOf(mNear, second), nullptr);
    // Both groups' head is the run's first mneme.
    EXPECT_EQ(set->FindGroupOfHead(run[1], nullptr), first);
    // Passing the last answer back in walks through the groups of one run, until null ends the
    // walk.
    EXPECT_EQ(set->FindGroupOfHead(run[1], first), second);
    EXPECT_EQ(set->FindGroupOfHead(run[1], second), nullptr);
    // Asked with the run's second mneme, it still answers the group standing on the first. The
    // other group stands on the second, so searching on finds none.
    CAIMnemePtr* settled = set->FindSettledGroup(run[1], nullptr);
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(settled->mneme, run[0]);
    EXPECT_EQ(set->FindSettledGroup(run[1], settled), nullptr);
}

TEST_F(MnemeSetTest, ThePassEndsWithADumpWhileTheSwitchIsOn) {
    TempDataDir dir;
    CScript script;
    RunText(script, "MnemeSet_Tracing(1);\nMneme_Tracing(1);\nMnemePtr_Tracing(1);\n");
    EXPECT_EQ(gAiMnemeSetTracing, 1);
    EXPECT_EQ(gAiMnemeTracing, 1);
    EXPECT_EQ(gAiMnemePtrTracing, 1);
    Filed(4, 0.0f, 0.0f);
    Filed(4, 10.0f, 0.0f);
    FullPass();
    CScript off;
    // The switches are globals: turning them off keeps them from reaching later tests, and the
    // pass that follows must add nothing to the counts below.
    RunText(off, "MnemeSet_Tracing(0);\nMneme_Tracing(0);\nMnemePtr_Tracing(0);\n");
    FullPass();
    const std::vector<std::string> lines = dir.TraceLines();
    auto count = [&lines](const char* text) {
        return std::count_if(lines.begin(), lines.end(),
                             [text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("MnemeSet "), 1);
    EXPECT_EQ(count("  mneme "), 2);
    EXPECT_EQ(count("  group "), 2);
    EXPECT_GE(count("splits off"), 1);
    const std::string text = DumpText(set);
    // The soldier at x 10 after the split: a mneme of one has the radius 0.25, and 8 is the
    // settled state. DumpText gives this with the switches off.
    EXPECT_NE(text.find("kind 1 group 4 team 0 members 1 circle (10.000, 0.000) r 0.250 state 8"), std::string::npos)
        << text;
}

}  // namespace
