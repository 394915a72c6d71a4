// rm_events.h -- the campaign's timed events: one queue ordered by game
// time, fired by the world's day when the calendar passes an event's time.
// A firing event usually schedules its own successor.  A computer clan's
// attack is here, its raid in raid.h.
//
// Events live in the kernel heap and a compaction moves them: each event
// moves its own links, and the queue's heads are registered for the
// strategic heap image so that they move too.  Every strategic start empties
// the queue and schedules the first events anew; a resume from a battle
// keeps it with the heap.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"

class CRMEventList;
class army;

// The strategic clock: whole game seconds since the campaign began.
uint32_t rm_Now();

constexpr uint8_t RM_EVENT_DESTROYED = 255;  // the clan of a destroyed event
constexpr int RM_ATTACK_PRIORITY = 2;
constexpr double RM_NO_EVENT_TIME = 1.797693134862315e308;
constexpr int RM_ATTACK_TEXT = 1735;
constexpr int RM_ATTACK_TEXT_FORM = 25;

class CRMEvent : public CKernelObject {
public:
    void Relocate(const KernelRelocation& relocation) override;
    ~CRMEvent() override = default;
    // Lower fires first among events of the same time.
    virtual int GetPriority() const = 0;
    // Deletes the event through its destructor.
    virtual void Destroy() = 0;
    // Gives the block back without running the destructor.
    virtual void FreeBlock() = 0;
    virtual void Fire(CRMEventList* list) = 0;
    virtual void Reschedule(CRMEventList* list) = 0;

    using CKernelObject::operator new;

    float time;  // game seconds
    CRMEvent* next;
    CRMEvent* prev;
    uint8_t clan;  // the clan it acts for
};

// A computer clan's attack: its idle armies with leaders march on a location
// of the first clan it dislikes enough; then the next attack is scheduled
// 10 to 100 days on.
class CAttack : public CRMEvent {
public:
    CAttack() = default;
    CAttack(int clan, float time);
    // Present for completeness; nothing copies an attack.  The copy is not
    // in any queue.
    CAttack(const CAttack& other);
    CAttack& operator=(const CAttack&) = delete;
    void Relocate(const KernelRelocation& relocation) override;
    ~CAttack() override;
    int GetPriority() const override;
    void Destroy() override;
    void FreeBlock() override;
    void Fire(CRMEventList* list) override;
    void Reschedule(CRMEventList* list) override;
    // Sends the army against the first location of the first clan, in clan
    // order, that passes the test; false when none did.
    bool Launch(army* a);
};

// What an attack and a raid both do for one army of the clan: the first
// other clan, in clan order, that the clan has met and dislikes enough at a
// draw of the core generator, and has a location besides the army's own
// target, gets the army marching there under the order, with the attack
// page posted; false when no clan did.
bool rm_SendAgainstAFoe(int clan, army* a, uint8_t order);

// The queue: a first chain ordered by time, then priority, then insertion;
// a second chain that nothing fills.
class CRMEventList {
public:
    CRMEventList() = default;
    // Does nothing: the events belong to the heap, which outlives the list
    // only within a campaign.
    ~CRMEventList() {}
    CRMEventList(const CRMEventList&) = delete;
    CRMEventList& operator=(const CRMEventList&) = delete;

    // All four words zero; nothing is freed.
    void Reset();
    // Takes the event.  One whose time has already passed is deleted, not
    // queued.
    void Insert(CRMEvent* event);
    // Fires and deletes every event whose time has come, in order; an event
    // that a firing queues for a time already come fires in the same pass.
    void FireDue();
    // Unlinks and deletes the event.
    void Remove(CRMEvent* event);
    // Removes and deletes every event of the clan.
    void RemoveClan(int clan);
    // Deletes every event of both chains.
    void DeleteAll();
    // The time of the first event; RM_NO_EVENT_TIME when there is none.
    double NextTime() const;
    int32_t Count() const { return count; }
    int32_t SecondCount() const { return count2; }
    // Frees every event of the first (0) or second (1) chain through its
    // block-freeing operation, without destructors.
    void FreeChains(int chain);

    CRMEvent* head = nullptr;
    int32_t count = 0;
    CRMEvent* head2 = nullptr;
    int32_t count2 = 0;
};

extern CRMEventList gEventList;

// The first attack and raid of every computer clan of the campaign outside
// the clan turn table: clan i attacks i days after now and raids 2i days
// after now.
void rm_ScheduleInitialEvents();
// The daily step's first step: the global queue fires what is due.
void rm_FireDueEvents();
// Deletes every event, the clans' location lists and their army lists.
void rm_FreeCampaignLists();

// Fatal, naming the table, when the clan is outside 0-68.
void rm_CheckClanIndex(int clan, const char* table);

void rmEvents_RegisterClasses();
void rmEvents_RegisterPointers();
