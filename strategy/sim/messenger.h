// messenger.h -- a clan's messengers: map agents that carry one diplomatic
// action from a location of their clan to a location of another clan, bring
// the answer back and are counted back into their home.  Foreign armies may
// catch them on the way; the player answers for the messengers his armies
// catch and for the proposals brought to him.
//
// Messengers live in the kernel heap in their clan's list (clan_data.h).
// Every pointer a messenger holds is moved by its relocation, and whoever
// holds a messenger across an allocation pins it.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"

class loc_eco;
class route_path;
class army;
class caravan;
struct leaders_type;
struct event_type;
struct clan_MessengerList;

constexpr uint32_t MESSENGER_AT_REST = 0;
constexpr uint32_t MESSENGER_TRAVELLING = 2;
constexpr uint32_t MESSENGER_ARRESTED = 4;  // put to death on its next daily step
constexpr int32_t MESSENGER_SPEED = 16;     // route points a day
constexpr int32_t MESSENGER_PAGE_CATEGORY = 5;
constexpr int32_t MESSENGER_PAGE_KIND = 36;

class CMessenger : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CMessenger() = default;

public:
    // At rest on its home's map cell, carrying action 0, in no list.
    CMessenger(int clan, loc_eco* home);
    void Relocate(const KernelRelocation& relocation) override;
    // Leaves its list and frees its route and report copy.
    ~CMessenger() override;
    using CKernelObject::operator new;

    // For a messenger at rest: a route from where it stands to the
    // destination's map cell; 1 and travelling when there is one, else 0
    // and it stays at rest.  May compact the heap.
    int SendTo(loc_eco* destination);
    int Return();
    // The route finder's path with the caravans' step cost, or null.
    route_path* Route(loc_eco* destination);
    // Every messenger of the list, once (a day of the clan turn).
    static void DailyStep(clan_MessengerList* list);
    // At the destination: the answer, the pages and the action carried out.
    void Arrive();
    // The report page of the answer (receiver not clan 1, and clan 1).
    void PostReport(int answer, int32_t n);
    void PostReportClan1(int answer, int32_t n);
    // The proposal page for the player (proposer not clan 1, and clan 1).
    void PostProposal();
    void PostProposalClan1();
    // The player's answer to a proposal; data is the CMessengerInfo.
    static int32_t OnProposalAnswer(int32_t answer, void* info);
    // The answer to the proposal applied: the page's answer when the
    // destination is the player's, else the receiver's own; answer 2
    // arrests the messenger.
    void ApplyAnswer(int32_t pageAnswer, int32_t amount);
    // Put to death: the pages, the relation, the list; deletes it.
    void Execute();
    // The player's answer about a messenger his army caught; data is the
    // army.
    static int32_t OnCaughtAnswer(int32_t answer, void* army);
    // Deletes the list's messengers whose home is the location.
    static void RemoveWithHome(clan_MessengerList* list, const loc_eco* location);
    // Takes the messenger out of the list, its route deleted (it stays).
    static void Unlink(clan_MessengerList* list, CMessenger* messenger);
    // Its marker, label and route on the map view (the map view's).
    void Draw();

    int32_t unused;
    int32_t clan;
    uint32_t state;
    int32_t lastEncounter;   // game seconds of the last catch
    int32_t action;          // the diplomatic action it carries, 0 to 15
    leaders_type* prisoner;  // the leader named by action 4, or null
    char* report;            // its last report page's text, or null
    loc_eco* destination;
    loc_eco* home;
    int32_t arrestedBy;      // clan that arrested it
    int32_t speed;
    float x, y;
    int32_t step;            // index of its route point
    route_path* route;       // null at rest
    CMessenger* next;
    CMessenger* prev;
};

// A proposal page's data.  The page is one of the queue's static records
// and names the info by a plain pointer: the info is pinned from its post
// to its answer.
class CMessengerInfo : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CMessengerInfo() = default;

public:
    CMessengerInfo(event_type* page, CMessenger* messenger);
    void Relocate(const KernelRelocation& relocation) override;
    ~CMessengerInfo() override = default;
    using CKernelObject::operator new;

    event_type* page;
    CMessenger* messenger;
};

// One caravan of a battle's list of caravans.
class CCaravanReference : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CCaravanReference() = default;

public:
    explicit CCaravanReference(caravan* c);
    void Relocate(const KernelRelocation& relocation) override;
    ~CCaravanReference() override = default;
    using CKernelObject::operator new;

    struct List {
        CCaravanReference* head;
        CCaravanReference* tail;
    };
    // A new reference at the list's tail.
    static CCaravanReference* Append(List* list, caravan* c);
    // Deletes every reference; the list is left empty.
    static void DeleteAll(List* list);

    caravan* caravanRecord;
    CCaravanReference* next;
    CCaravanReference* prev;
};

// The test a messenger's daily step runs in the territory under it: the
// first foreign army without an encounter partner close enough may catch
// it (a draw).  1 when one did.
int territory_CheckMessengerEncounter(int territory, CMessenger* messenger);

// The clan's list takes the messenger at its tail.
void clan_AddMessenger(int clan, CMessenger* messenger);
// The message kind of the messenger a message page carries.
int32_t* CMessenger_MessageKind(void* messenger);
// The clan turn's daily step of a clan's messengers.
void CMessenger_DailyStep(clan_MessengerList* list);
void messenger_RegisterClasses();
