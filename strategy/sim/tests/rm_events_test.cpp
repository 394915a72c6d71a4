// The campaign's event queue: its order, firing, removal and relocation,
// the first attacks of the computer clans, and the campaign generator that
// times the attacks that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/world_fixture.h"
#include "testsupport/test_env.h"

namespace {

// Drives gEventList by inserting events, moving gCalendar.gameSeconds and calling FireDue, then
// reading what fired and what is still linked. Order, chaining and removal are checked with
// Recorded, which logs its tag in gFired; scheduling, copying, compaction and reloading use the
// campaign's own attacks and raids. Events live in the kernel's heap, so the tests also watch its
// use, move its blocks and load them into a second kernel. An event must be inserted before the
// clock passes its time, since Insert drops one that is already past. The last tests pin the
// random generator to known states.
constexpr float kDay = 86400.0f;

// What fired, in order, by each event's tag.
std::vector<std::string> gFired;

// An event of the test's own: records its tag when it fires and may queue a
// follower from its firing.
class Recorded : public CRMEvent {
public:
    Recorded(const char* tag, float when, int priority, int clanNumber = 1) : mPriority(priority) {
        // Copies at most 15 characters; mTag starts zeroed, so its last byte stays the terminator
        // even for a longer tag.
        std::strncpy(mTag, tag, sizeof mTag - 1);
        time = when;
        clan = uint8_t(clanNumber);
    }
    int GetPriority() const override { return mPriority; }
    void Destroy() override { delete this; }
    // Gives the block back without running the destructor, which loses nothing here because the
    // members hold no resources of their own.
    void FreeBlock() override { kernel_Free(this); }
    // The follower's time counts from this event's own time, not from the clock. It keeps the
    // default delay of -1, so a chain ends after one link: "now" queues "now+", and "now+" queues
    // nothing.
    void Fire(CRMEventList* list) override {
        gFired.push_back(mTag);
        if (mFollowerDelay >= 0.0f)
            list->Insert(new Recorded((std::string(mTag) + "+").c_str(), time + mFollowerDelay, mPriority, clan));
    }
    // Left empty so that whatever is queued after a firing comes from Fire alone.
    void Reschedule(CRMEventList*) override {}

    char mTag[16] = {};
    int mPriority;
    float mFollowerDelay = -1.0f;  // < 0: none
};

class CampaignEvents : public StratWorld {
protected:
    void SetUp() override {
        StratWorld::SetUp();
        rmEvents_RegisterClasses();
        rmEvents_RegisterPointers();
        mKernel.SetState(STATE_STRATEGIC);
        gCalendar.gameSeconds = 0;
        gEventList.Reset();
        // gFired is a global, so tags from the test before would otherwise still be in it.
        gFired.clear();
    }
    void TearDown() override {
        gEventList.DeleteAll();
        gCalendar = calendar_State{};
    }
    // Walks the queue from its head, checking each back link on the way, and returns the tags with
    // a space after each. The cast is unchecked, so call it only while the queue holds nothing but
    // Recorded events.
    static std::string Order() {
        std::string s;
        for (const CRMEvent* e = gEventList.head; e; e = e->next) {
            if (e->next) {
                EXPECT_EQ(e->next->prev, e);
            }
            s += std::string(static_cast<const Recorded*>(e)->mTag) + " ";
        }
        return s;
    }
};

TEST_F(CampaignEvents, EqualTimesFireByPriorityThenInInsertionOrder) {
    struct Case {
        const char* tag;
        float day;
        int priority;
    } inserts[] = {
        {"late", 3, 1}, {"a2", 2, 2}, {"b1", 2, 1}, {"c2", 2, 2}, {"early", 1, 5}, {"d1", 2, 1}, {"e3", 2, 3},
    };
    for (const Case& c : inserts) gEventList.Insert(new Recorded(c.tag, c.day * kDay, c.priority));
    EXPECT_EQ(gEventList.Count(), 7);
    // Time outranks priority: "early" leads despite its priority of 5. Within day 2 the lower
    // number goes first, and b1 stays ahead of d1, and a2 ahead of c2, because they were inserted
    // in that order.
    EXPECT_EQ(Order(), "early b1 d1 a2 c2 e3 late ");
    EXPECT_EQ(gEventList.NextTime(), double(kDay));

    // The clock stands exactly on day 2, so this also shows that an event is due at its very
    // second, not only after it.
    gCalendar.gameSeconds = uint32_t(2 * kDay);
    gEventList.FireDue();
    EXPECT_EQ(gFired, (std::vector<std::string>{"early", "b1", "d1", "a2", "c2", "e3"}));
    EXPECT_EQ(Order(), "late ");
    EXPECT_EQ(gEventList.Count(), 1);
}

TEST_F(CampaignEvents, AnEventQueuedDueByAFiringFiresInTheSamePass) {
    auto* chained = new Recorded("now", kDay, 2);
    chained->mFollowerDelay = 0.0f;  // its follower is due at once, and so on
    auto* later = new Recorded("later", kDay, 2);
    later->mFollowerDelay = kDay;    // its follower is tomorrow's
    gEventList.Insert(chained);
    gEventList.Insert(later);
    gCalendar.gameSeconds = uint32_t(kDay);
    gEventList.FireDue();
    // The due follower joins behind "later", which has the same time and
    // priority and was queued first.
    EXPECT_EQ(gFired, (std::vector<std::string>{"now", "later", "now+"}));
    // Only "later+" is left, at one day plus one day; "now+" has fired and left no follower.
    EXPECT_EQ(gEventList.head ? std::string(static_cast<Recorded*>(gEventList.head)->mTag) : "", "later+");
    EXPECT_EQ(gEventList.NextTime(), double(2 * kDay));
}

TEST_F(CampaignEvents, NothingFiresBeforeItsTimeAndAnEmptyQueueReturnsAtOnce) {
    gEventList.FireDue();
    EXPECT_TRUE(gFired.empty());
    EXPECT_EQ(gEventList.NextTime(), RM_NO_EVENT_TIME);
    gEventList.Insert(new Recorded("x", 10 * kDay, 2));
    // One second short, at 863999 of 864000; the single second added below makes the event due.
    gCalendar.gameSeconds = uint32_t(10 * kDay) - 1;
    gEventList.FireDue();
    EXPECT_TRUE(gFired.empty());
    gCalendar.gameSeconds += 1;
    gEventList.FireDue();
    EXPECT_EQ(gFired, std::vector<std::string>{"x"});
}

TEST_F(CampaignEvents, AnEventAlreadyPastIsNotQueuedAndItsBlockIsGivenBack) {
    gCalendar.gameSeconds = uint32_t(5 * kDay);
    // Read before the new event is allocated, so the equal total at the end means that Insert
    // itself released the block. Insert owns the event even when it refuses it, and the caller
    // must not use the pointer afterwards.
    const uint32_t usedBefore = mKernel.TotalUsed();
    gEventList.Insert(new Recorded("past", 4 * kDay, 2));
    EXPECT_EQ(gEventList.Count(), 0);
    EXPECT_EQ(gEventList.head, nullptr);
    EXPECT_EQ(mKernel.TotalUsed(), usedBefore);
}

TEST_F(CampaignEvents, RemovingKeepsTheLinksAndTheCount) {
    for (int i = 0; i < 6; ++i) {
        const char tag[2] = {char('a' + i), 0};
        // Even i gives clan 9 (a, c, e) and odd i gives clan 7 (b, d, f), so RemoveClan(9) has to
        // unlink the head as well as events between others.
        gEventList.Insert(new Recorded(tag, float(i + 1) * kDay, 2, i % 2 ? 7 : 9));
    }
    gEventList.Remove(gEventList.head->next);  // b
    EXPECT_EQ(Order(), "a c d e f ");
    gEventList.RemoveClan(9);                  // a, c, e
    EXPECT_EQ(Order(), "d f ");
    EXPECT_EQ(gEventList.Count(), 2);
    EXPECT_EQ(gEventList.head->prev, nullptr);
    gEventList.DeleteAll();
    EXPECT_EQ(gEventList.head, nullptr);
    EXPECT_EQ(gEventList.Count(), 0);
    EXPECT_EQ(gEventList.SecondCount(), 0);

    // Freeing the blocks without destructors gives every block back too.
    const uint32_t usedBefore = mKernel.TotalUsed();
    // The queue is empty when usedBefore is read, so the total returns to it only if all three
    // blocks are freed.
    for (int i = 0; i < 3; ++i) gEventList.Insert(new CAttack(3, float(i + 1) * kDay));
    gEventList.FreeChains(0);
    EXPECT_EQ(gEventList.head, nullptr);
    EXPECT_EQ(gEventList.Count(), 0);
    EXPECT_EQ(mKernel.TotalUsed(), usedBefore);
}

TEST_F(CampaignEvents, ADestroyedAttackIsMarkedAndACopyIsInNoQueue) {
    gEventList.Insert(new CAttack(12, 3 * kDay));
    // Equal in time and priority, so clan 12 stays at the head with clan 14 behind it. The
    // original therefore has a next link, and a null one in the copy shows that links are not
    // copied.
    gEventList.Insert(new CAttack(14, 3 * kDay));
    const CAttack* queued = static_cast<const CAttack*>(gEventList.head);
    alignas(CAttack) unsigned char room[sizeof(CAttack)];
    // The global placement form builds the copy in the local buffer rather than on the kernel's
    // heap, which is why it is ended by an explicit destructor call and never deleted.
    CAttack* copy = ::new (static_cast<void*>(room)) CAttack(*queued);
    EXPECT_EQ(copy->clan, 12);
    EXPECT_EQ(copy->time, 3 * kDay);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_EQ(copy->prev, nullptr);
    EXPECT_EQ(copy->GetPriority(), RM_ATTACK_PRIORITY);
    copy->~CAttack();
    EXPECT_EQ(copy->clan, RM_EVENT_DESTROYED);
    // Destroying the copy must leave the queue alone: both inserted attacks are still counted.
    EXPECT_EQ(gEventList.Count(), 2);
}

TEST_F(CampaignEvents, TheFirstAttacksAndRaidsComeClanByClanButNotForTheTurnTableNorThePlayer) {
    struct Case {
        int campaign;
        int player;
        std::vector<int> turnTable;
        std::vector<int> expected;  // empty: every clan of the campaign but those
    } cases[] = {
        {0, 20, {3, 7, 12}, {}},
        {1, 62, {64}, {63, 65, 66, 67, 68}},
    };
    for (const Case& c : cases) {
        gEventList.DeleteAll();
        gScreenLink.campaign = uint8_t(c.campaign);
        gStrat.currentClan = uint8_t(c.player);
        // Empties the whole table first, so that 7 and 12 from the first case do not linger behind
        // the single entry of the second.
        for (int32_t& e : gClanTurnTable) e = CLAN_TURN_EMPTY;
        for (size_t i = 0; i < c.turnTable.size(); ++i) gClanTurnTable[i] = c.turnTable[i];
        // A clock other than 0 shows that the first times count from now: clan 5 attacks at 1000 +
        // 5 * 86400 = 433000 and raids at 865000.
        gCalendar.gameSeconds = 1000;
        std::vector<int> expected = c.expected;
        if (expected.empty())
            for (int clan = 1; clan <= 61; ++clan)
                if (clan != c.player && clan != 3 && clan != 7 && clan != 12) expected.push_back(clan);

        rm_ScheduleInitialEvents();
        // Each clan attacks after as many days as its number and raids after
        // twice as many.
        std::vector<int> attacks, raids;
        for (const CRMEvent* e = gEventList.head; e; e = e->next) {
            const bool raid = dynamic_cast<const CRaid*>(e) != nullptr;
            (raid ? raids : attacks).push_back(e->clan);
            // Exact equality holds because the times are whole seconds below 2^24, which a float
            // stores without rounding; the largest is clan 68's raid at 11751400.
            EXPECT_EQ(e->time, float(1000.0 + e->clan * (raid ? 2 : 1) * 86400.0)) << "clan " << int(e->clan);
        }
        std::sort(raids.begin(), raids.end());
        // The attacks are compared unsorted: they lie a day apart by clan number, so the queue's
        // time order must already give rising clans.
        EXPECT_EQ(attacks, expected) << "campaign " << c.campaign + 1;
        EXPECT_EQ(raids, expected) << "campaign " << c.campaign + 1;
        EXPECT_EQ(gEventList.Count(), int(2 * expected.size()));
    }
    for (int32_t& e : gClanTurnTable) e = 0;
}

TEST_F(CampaignEvents, AFiredAttackComesAgainTenToAHundredDaysLater) {
    // No clan has armies here: the attack only schedules its successor.
    rm_SetCampaignRandomState(0);
    gEventList.Insert(new CAttack(5, kDay));
    double shortest = 1e9, longest = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(gEventList.Count(), 1);
        const float due = gEventList.head->time;
        // Truncating a time with a fraction would leave the clock just short of it, and nothing
        // would fire.
        gCalendar.gameSeconds = uint32_t(std::ceil(due));  // the first whole second it is due
        gEventList.FireDue();
        ASSERT_EQ(gEventList.Count(), 1);
        EXPECT_EQ(gEventList.head->clan, 5);
        const double delay = (double(gEventList.head->time) - double(gCalendar.gameSeconds)) / kDay;
        // Sixty delays can add up to 6000 days, or 518 million seconds, where a float moves in
        // steps of 32 seconds. The margin of 0.001 day is 86 seconds and covers that rounding.
        EXPECT_GE(delay, 10.0 - 1e-3);
        EXPECT_LE(delay, 100.0 + 1e-3);
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
    }
    // Spread over the whole range, not stuck at one end.
    EXPECT_LT(shortest, 25.0);
    EXPECT_GT(longest, 85.0);
}

TEST_F(CampaignEvents, AClanOutsideTheTablesIsFatalNamingTheTable) {
    // 69 is one past the highest clan of the second campaign. For -1 the message must say -1, so
    // the check has to come before the number is narrowed to the event's clan byte, where it would
    // read 255.
    for (int clan : {-1, 69, 255})
        EXPECT_FATAL((void)new CAttack(clan, kDay), "Clan " + std::to_string(clan) + " is outside the event clans");
    // A clan byte gone bad in the queue is caught when the attack fires.
    auto* bad = new CAttack(9, kDay);
    gEventList.Insert(bad);
    // Changed only after the insertion, because the constructor would already refuse 100.
    bad->clan = 100;
    gCalendar.gameSeconds = uint32_t(kDay);
    EXPECT_FATAL(gEventList.FireDue(), "Clan 100 is outside the event clans");
}

TEST_F(CampaignEvents, CompactionMovesTheEventsAndTheQueueHead) {
    // Allocated before the events and freed after them, so that compaction has a gap to close and
    // the events really move.
    void* hole = mKernel.AllocUp(4096);
    for (int i = 0; i < 4; ++i) gEventList.Insert(new CAttack(5 + i, float(i + 1) * kDay));
    const CRMEvent* oldHead = gEventList.head;
    mKernel.Free(hole);
    mKernel.Compact();
    // If the head had not moved, the link checks below would prove nothing. The old address is
    // only compared, never read through.
    ASSERT_NE(gEventList.head, oldHead);
    std::string clans;
    int n = 0;
    for (const CRMEvent* e = gEventList.head; e; e = e->next, ++n) {
        EXPECT_TRUE(mKernel.IsObject(e));
        if (e->next) {
            EXPECT_EQ(e->next->prev, e);
        }
        clans += std::to_string(e->clan) + " ";
    }
    EXPECT_EQ(clans, "5 6 7 8 ");
    EXPECT_EQ(n, gEventList.Count());
}

TEST(CampaignEventImage, TheQueueSurvivesAnImageReloadedAtAnotherBase) {
    TempDataDir dir;
    rmEvents_RegisterClasses();
    CKernel first(1u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&first);
    rmEvents_RegisterPointers();
    first.SetState(STATE_STRATEGIC);
    gCalendar.gameSeconds = 0;
    gEventList.Reset();
    // Inserted out of order, so the image holds a queue whose links were made by sorting: 4, 17,
    // 30.
    for (int clan : {30, 4, 17}) gEventList.Insert(new CAttack(clan, float(clan) * kDay));
    ASSERT_EQ(first.SaveHeap("events.img"), 1);
    {
        // The first kernel is still alive, so the two heaps cannot share a base; with equal bases,
        // pointers that were never adjusted would pass unnoticed.
        CKernel second(1u << 20, kKernelAnyBase);
        kernel_SetGlobal(&second);
        rmEvents_RegisterPointers();
        second.SetState(STATE_STRATEGIC);
        ASSERT_NE(second.HeapStart(), first.HeapStart());
        // Cleared so that the head found after loading can only have come from the image.
        gEventList.head = nullptr;
        ASSERT_EQ(second.LoadHeap("events.img"), 1);
        std::string clans;
        for (const CRMEvent* e = gEventList.head; e; e = e->next) {
            EXPECT_GT(static_cast<const void*>(e), static_cast<const void*>(second.HeapStart()));
            EXPECT_LT(static_cast<const void*>(e),
                      static_cast<const void*>(second.HeapStart() + second.HeapSize()));
            if (e->next) {
                EXPECT_EQ(e->next->prev, e);
            }
            clans += std::to_string(e->clan) + "@" + std::to_string(int(e->time / kDay)) + " ";
        }
        EXPECT_EQ(clans, "4@4 17@17 30@30 ");
        // The reloaded queue still works: the first attack fires (no army
        // to send) and schedules its successor 10 to 100 days on.
        gCalendar.gameSeconds = uint32_t(4 * kDay);
        gEventList.FireDue();
        int attacksOf4 = 0;
        // The successor falls between day 14 and day 104, before or after the attacks of clans 17
        // and 30, so the whole queue is searched for it.
        for (const CRMEvent* e = gEventList.head; e; e = e->next)
            if (e->clan == 4) {
                ++attacksOf4;
                EXPECT_GE(e->time, 14 * kDay);
                EXPECT_LE(e->time, 104 * kDay);
            }
        EXPECT_EQ(attacksOf4, 1);
        // Done inside the block, while the kernel whose heap holds these events still exists.
        gEventList.DeleteAll();
    }
    kernel_SetGlobal(previous);
    gCalendar = calendar_State{};
}

TEST(CampaignRandom, FirstDrawsFromStateZero) {
    rm_SetCampaignRandomState(0);
    EXPECT_EQ(rm_RandomStep(), 12345u);
    EXPECT_EQ(rm_RandomStep(), 3554416254u);
    EXPECT_EQ(rm_RandomBits(), 654583775u);  // 2802067423 less its top bit

    rm_SetCampaignRandomState(0);
    EXPECT_DOUBLE_EQ(rm_RandomUnit(), 12345.0 / 2147483647.0);
    // The second state, 3554416254, loses its top bit and becomes 1406932606, about 0.655 of the
    // range, so the draw is near 68.96. The state itself keeps all 32 bits, as the next check
    // shows.
    EXPECT_DOUBLE_EQ(rm_RandomUniform(10.0, 100.0), 10.0 + 90.0 * 1406932606.0 / 2147483647.0);
    EXPECT_EQ(rm_CampaignRandomState(), 3554416254u);

    // The largest low 31 bits give exactly 1: the draw is inclusive.
    rm_SetCampaignRandomState(0);
    uint32_t before = 0;
    // The state before a step that lands on 0x7FFFFFFF: solve backwards
    // with the multiplier's inverse modulo 2^32.
    const uint32_t inverse = 4005161829u;  // 1103515245 x 4005161829 = 1 (mod 2^32)
    // Undoes one step, state * 1103515245 + 12345: take off the addend, then multiply by the
    // inverse. Unsigned arithmetic wraps, which supplies the modulo 2^32.
    before = (0x7FFFFFFFu - 12345u) * inverse;
    rm_SetCampaignRandomState(before);
    EXPECT_EQ(rm_RandomUnit(), 1.0);
    rm_SetCampaignRandomState(0);
}

TEST(CampaignRandom, GaussianDrawsCentreOnTheMean) {
    rm_SetCampaignRandomState(0);
    double sum = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        const double g = rm_RandomGaussian(50.0, 4.0);
        // One infinite or undefined draw would spoil the sum, so stop at the first.
        ASSERT_TRUE(std::isfinite(g));
        sum += g;
    }
    // With 4.0 as the standard deviation, the mean of 4000 draws strays by about 4 / sqrt(4000) =
    // 0.063, so 0.2 leaves some three times that. The fixed starting state makes the result
    // repeatable.
    EXPECT_NEAR(sum / kDraws, 50.0, 0.2);
    EXPECT_GT(rm_RandomLogNormal(0.0, 1.0), 0.0);
    rm_SetCampaignRandomState(0);
}

}  // namespace
