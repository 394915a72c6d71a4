// ai_message.h -- typed messages between actors, with a due tick: delivered
// at once into the receiver's queue, or held in one time-ordered list until
// their tick comes.
#pragma once

#include <cstdint>

class CAIActor;
class CAIObject;

// The alarm: its reading may only raise the receiver's alert, so repeats
// of it waiting in one queue are folded into one.
constexpr uint32_t kAIMessageAlarm = 6;

struct ai_message {
    uint32_t postTick;
    uint32_t dueTick;
    CAIActor* sender;
    CAIActor* receiver;
    uint32_t type;  // 1 to 9
    CAIObject* object1;
    CAIObject* object2;
    int32_t value;
    ai_message* next;  // the receiver's queue, or the pending list
};

// Posts one message; nothing to a missing receiver or one that is not alive.
void ai_PostMessage(CAIActor* sender, CAIActor* receiver, uint32_t dueTick, uint32_t type,
                    CAIObject* object1, CAIObject* object2, int32_t value);
// To every actor of the current perception list.
void ai_BroadcastToPerceived(CAIActor* sender, uint32_t dueTick, uint32_t type,
                             CAIObject* object1, CAIObject* object2, int32_t value);
// To every actor of the current perception list in the sender's group.
void ai_BroadcastToGroup(CAIActor* sender, uint32_t dueTick, uint32_t type, CAIObject* object1,
                         CAIObject* object2, int32_t value);

// The tick's delivery step: every pending message now due goes into its
// receiver's queue.
void ai_DeliverDueMessages();
// Returns a read message to the pool.
void ai_FreeMessage(ai_message* message);
