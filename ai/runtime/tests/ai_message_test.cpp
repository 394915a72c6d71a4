// Messages: posting, the pending list, delivery and reading order.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/tests/ai_world_scope.h"

namespace {

// (type, value, tick) of every message read.
struct Read {
    uint32_t type;
    int32_t value;
    uint32_t tick;
    bool operator==(const Read&) const = default;
};
std::vector<Read> gRead;

class CListener : public CAIActor {
    AI_CLASS(CListener, CAIActor)
public:
    void OnMissileHit(ai_message* m) override { Log(m); }
    void OnDeathSeen(ai_message* m) override { Log(m); }
    void OnRoutCall(ai_message* m) override { Log(m); }
    int32_t GetGroupId() const override { return group; }
    int32_t group = -1;

private:
    static void Log(ai_message* m) { gRead.push_back({m->type, m->value, ai_kernel.tick}); }
};

struct MessageWorld : AIWorldScope {
    MessageWorld() {
        static bool registered = false;
        if (!registered) CListener::RegisterClass();
        registered = true;
        gRead.clear();
    }
};

void Perceived(std::initializer_list<CAIArtefact*> actors) {
    AIPerception& p = ai_kernel.perception;
    p.rowCount = 0;
    for (CAIArtefact* a : actors) p.rows[p.rowCount++].actor = a;
}

}  // namespace

TEST(AIMessage, TwoMessagesDueAtOneTickAreReadNewestFirst) {
    MessageWorld world;
    CListener* to = new CListener();
    ai_Tick();  // tick 0
    ai_PostMessage(nullptr, to, 5, 3, nullptr, nullptr, 1);
    ai_PostMessage(nullptr, to, 5, 3, nullptr, nullptr, 2);
    ai_PostMessage(nullptr, to, 3, 3, nullptr, nullptr, 0);
    for (int i = 0; i < 6; ++i) ai_Tick();
    EXPECT_EQ(gRead, (std::vector<Read>{{3, 0, 3}, {3, 2, 5}, {3, 1, 5}}));
    EXPECT_EQ(ai_kernel.pendingMessages, nullptr);
}

TEST(AIMessage, MessageForNowWaitsForAReceiverDueLater) {
    MessageWorld world;
    CListener* to = new CListener();
    ai_Tick();
    ai_Tick();  // tick 1
    CAIActor::ScheduleAt(to, 6);
    ai_PostMessage(nullptr, to, ai_kernel.tick, 7, nullptr, nullptr, 9);
    EXPECT_EQ(to->queueHead->value, 9);
    EXPECT_EQ(to->dueTick, 6u);  // not woken: its due tick has not passed
    for (int i = 0; i < 5; ++i) ai_Tick();
    EXPECT_EQ(gRead, (std::vector<Read>{{7, 9, 6}}));
}

TEST(AIMessage, IdleReceiverIsWokenForTheNextTick) {
    MessageWorld world;
    CListener* to = new CListener();
    for (int i = 0; i < 3; ++i) ai_Tick();  // tick 2; the round robin ran it at 0
    ai_PostMessage(nullptr, to, ai_kernel.tick, 3, nullptr, nullptr, 4);
    EXPECT_EQ(to->dueTick, 3u);
    ai_Tick();
    EXPECT_EQ(gRead, (std::vector<Read>{{3, 4, 3}}));
}

TEST(AIMessage, NothingIsPostedToADyingActorButBroadcastsReachIt) {
    MessageWorld world;
    CListener* dying = new CListener();
    CListener* alive = new CListener();
    dying->SetCondition(1);
    ai_Tick();
    ai_PostMessage(nullptr, dying, 0, 3, nullptr, nullptr, 1);
    EXPECT_EQ(dying->queueHead, nullptr);
    Perceived({dying, alive});
    ai_BroadcastToPerceived(alive, 0, 5, nullptr, nullptr, 2);
    ASSERT_NE(dying->queueHead, nullptr);
    EXPECT_EQ(dying->queueHead->type, 5u);
    EXPECT_EQ(alive->queueHead->type, 5u);
}

TEST(AIMessage, GroupBroadcastNeedsTheSendersGroup) {
    MessageWorld world;
    CListener* sender = new CListener();
    CListener* same = new CListener();
    CListener* other = new CListener();
    CAIArtefact* plain = new CAIArtefact();  // not an actor: skipped
    same->group = 2;
    other->group = 3;
    ai_Tick();
    Perceived({plain, same, other});
    ai_BroadcastToGroup(sender, 0, 7, nullptr, nullptr, 0);  // sender has no group
    EXPECT_EQ(same->queueHead, nullptr);
    sender->group = 2;
    ai_BroadcastToGroup(sender, 0, 7, nullptr, nullptr, 0);
    EXPECT_NE(same->queueHead, nullptr);
    EXPECT_EQ(other->queueHead, nullptr);
}

TEST(AIMessage, FutureBroadcastIsQueuedOnceInFrontOfTheSameTick) {
    MessageWorld world;
    CListener* a = new CListener();
    CListener* b = new CListener();
    ai_Tick();
    ai_PostMessage(nullptr, a, 4, 3, nullptr, nullptr, 1);
    Perceived({a, b});
    ai_BroadcastToPerceived(a, 4, 5, nullptr, nullptr, 2);
    // Each receiver in front of the one inserted before it, all in front of
    // the earlier message of the same tick.
    ai_message* m = ai_kernel.pendingMessages;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->receiver, b);
    EXPECT_EQ(m->next->receiver, a);
    EXPECT_EQ(m->next->value, 2);
    EXPECT_EQ(m->next->next->value, 1);
}

namespace {

int32_t QueuedOfType(const CAIActor* a, uint32_t type) {
    int32_t n = 0;
    for (const ai_message* m = a->queueHead; m; m = m->next) n += m->type == type ? 1 : 0;
    return n;
}

}  // namespace

// Every blow alarms the crowd around its target: an alarm right behind an
// unread one is folded into it, while one behind another message, or one
// that must wake its receiver, is queued.
TEST(AIMessage, AnAlarmBehindAnUnreadAlarmIsFoldedUnlessItMustWakeItsReceiver) {
    MessageWorld world;
    CListener* sender = new CListener();
    CListener* to = new CListener();
    for (int i = 0; i < 3; ++i) ai_Tick();  // tick 2; both idle
    Perceived({to});
    ai_BroadcastToPerceived(sender, ai_kernel.tick, kAIMessageAlarm, nullptr, nullptr, 0);
    EXPECT_EQ(to->dueTick, 3u) << "the first alarm wakes it";
    ai_BroadcastToPerceived(sender, ai_kernel.tick, kAIMessageAlarm, nullptr, nullptr, 0);
    EXPECT_EQ(QueuedOfType(to, kAIMessageAlarm), 1);
    ai_PostMessage(nullptr, to, ai_kernel.tick, 3, nullptr, nullptr, 1);
    ai_BroadcastToPerceived(sender, ai_kernel.tick, kAIMessageAlarm, nullptr, nullptr, 0);
    ai_BroadcastToPerceived(sender, ai_kernel.tick, kAIMessageAlarm, nullptr, nullptr, 0);
    EXPECT_EQ(QueuedOfType(to, kAIMessageAlarm), 2) << "one on each side of the hit";
    // Taken off the wheel with the alarm unread: the next one is queued and
    // wakes it again.
    CAIActor::ScheduleAt(to, 0);
    ai_BroadcastToPerceived(sender, ai_kernel.tick, kAIMessageAlarm, nullptr, nullptr, 0);
    EXPECT_EQ(QueuedOfType(to, kAIMessageAlarm), 3);
    EXPECT_EQ(to->dueTick, 3u);
    // Other messages are never folded.
    ai_BroadcastToPerceived(sender, ai_kernel.tick, 5, nullptr, nullptr, 2);
    ai_BroadcastToPerceived(sender, ai_kernel.tick, 5, nullptr, nullptr, 2);
    EXPECT_EQ(QueuedOfType(to, 5), 2);
    ai_Tick();
    EXPECT_EQ(to->queueHead, nullptr);
}
