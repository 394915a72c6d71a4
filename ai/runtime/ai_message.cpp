// ai_message.cpp -- posting and delivering messages.
#include "ai/runtime/ai_message.h"

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "engine3d/pool.h"

static ai_message* NewMessage(CAIActor* sender, CAIActor* receiver, uint32_t dueTick,
                              uint32_t type, CAIObject* object1, CAIObject* object2,
                              int32_t value) {
    ai_message* m = static_cast<ai_message*>(pool_Get(ai_kernel.messagePool));
    m->postTick = ai_kernel.tick;
    m->dueTick = dueTick;
    m->sender = sender;
    m->receiver = receiver;
    m->type = type;
    m->object1 = object1;
    m->object2 = object2;
    m->value = value;
    m->next = nullptr;
    return m;
}

void ai_FreeMessage(ai_message* message) { pool_Put(ai_kernel.messagePool, message); }

// The link in front of the first pending message due at `due` or later.
static ai_message** InsertionPoint(uint32_t due) {
    ai_message** link = &ai_kernel.pendingMessages;
    while (*link && (*link)->dueTick < due) link = &(*link)->next;
    return link;
}

// Into the receiver's queue now; a receiver whose due tick has passed is
// woken for the next tick.
static void DeliverNow(ai_message* m, uint32_t wakeTick) {
    CAIActor* receiver = m->receiver;
    receiver->Enqueue(m);
    if (receiver->dueTick < ai_kernel.tick) CAIActor::ScheduleAt(receiver, wakeTick);
}

void ai_PostMessage(CAIActor* sender, CAIActor* receiver, uint32_t dueTick, uint32_t type,
                    CAIObject* object1, CAIObject* object2, int32_t value) {
    if (!receiver || receiver->Condition() != 0) return;
    ai_message* m = NewMessage(sender, receiver, dueTick, type, object1, object2, value);
    if (dueTick > ai_kernel.tick) {
        ai_message** link = InsertionPoint(dueTick);
        m->next = *link;
        *link = m;
    } else {
        DeliverNow(m, ai_kernel.tick + 1);
    }
}

// An alarm carries nothing and its reading only raises the receiver's
// alert, so an alarm queued right behind an unread one like it changes
// nothing: skipped, unless delivering it would wake the receiver.  In a
// melee every blow alarms the whole crowd around its target, and the
// queues would otherwise fill with hundreds of copies a tick.
static bool RepeatsAlarm(const CAIActor* receiver, uint32_t type, const CAIObject* object1,
                         const CAIObject* object2, int32_t value) {
    if (type != kAIMessageAlarm) return false;
    const ai_message* tail = receiver->queueTail;
    return tail && tail->type == type && tail->object1 == object1 && tail->object2 == object2 &&
           tail->value == value && receiver->dueTick >= ai_kernel.tick;
}

static void Broadcast(CAIActor* sender, uint32_t dueTick, uint32_t type, CAIObject* object1,
                      CAIObject* object2, int32_t value, bool groupOnly) {
    if (!sender) return;
    int32_t group = groupOnly ? sender->GetGroupId() : -1;
    if (groupOnly && group == -1) return;
    const uint32_t actorId = CAIActor::sClassEntry->id;
    const bool later = dueTick > ai_kernel.tick;
    ai_message** link = later ? InsertionPoint(dueTick) : nullptr;
    const AIPerception& p = ai_kernel.perception;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i) {
        CAIArtefact* a = p.rows[i].actor;
        if (!a || !a->IsKindOf(actorId)) continue;
        CAIActor* receiver = static_cast<CAIActor*>(a);
        if (groupOnly && receiver->GetGroupId() != group) continue;
        if (!later && RepeatsAlarm(receiver, type, object1, object2, value)) continue;
        ai_message* m = NewMessage(sender, receiver, dueTick, type, object1, object2, value);
        if (later) {
            // Each in front of the one inserted before it.
            m->next = *link;
            *link = m;
        } else {
            DeliverNow(m, ai_kernel.tick + 1);
        }
    }
}

void ai_BroadcastToPerceived(CAIActor* sender, uint32_t dueTick, uint32_t type,
                             CAIObject* object1, CAIObject* object2, int32_t value) {
    Broadcast(sender, dueTick, type, object1, object2, value, false);
}

void ai_BroadcastToGroup(CAIActor* sender, uint32_t dueTick, uint32_t type, CAIObject* object1,
                         CAIObject* object2, int32_t value) {
    Broadcast(sender, dueTick, type, object1, object2, value, true);
}

void ai_DeliverDueMessages() {
    while (ai_message* m = ai_kernel.pendingMessages) {
        if (m->dueTick > ai_kernel.tick) break;
        ai_kernel.pendingMessages = m->next;
        m->next = nullptr;
        if (!m->receiver) {
            ai_FreeMessage(m);
            continue;
        }
        DeliverNow(m, ai_kernel.tick);
    }
}
