// messenger.cpp -- the messengers' journeys, the answers they bring and the
// pages that tell the player; their page data and the caravan references.
#include "strategy/sim/messenger.h"

#include <cstring>

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"

namespace {

// Moves the messengers of a clan along their routes once a day and carries out what they bring
// when they get there. DailyStep advances the list, and Arrive either settles the answer at once
// or posts a proposal page whose callback, OnProposalAnswer, resumes the work later. Page texts
// take their arguments from the shared gMessage, so its fields are filled before textDb_Format
// runs. Objects live in a heap that can be compacted, so code that allocates pins what it still
// holds. A messenger ends by being deleted, on reaching home or in Execute, and its destructor
// clears the references others keep to it.
constexpr const char* kUnknownAction = "Unknown diplomatic action";
constexpr int32_t kProposalButtons = 7;
constexpr int32_t kReportButtons = 3;
constexpr int kDeathText = 1078;        // a clan put our messenger to death
constexpr int kDeathTextForm = 10;
constexpr int kDeathByClan1Text = 1103;
constexpr int kDeathByClan1Form = 1;
constexpr int32_t kDeathPageCategory = 1;
constexpr int32_t kDeathPageKind = 1;
constexpr float kDeathRelationShare = 0.01f;

// Names one text and the form it is formatted with. PostProposalText tests for id 0;
// PostReportText does not, so a report row needs real ids.
struct PageText {
    int id;    // 0: no text
    int form;
    bool clan1Parameter;  // the parameter clan becomes clan 1
};
struct ReportTexts {
    int action;
    PageText accepted, refused;          // receiver other than clan 1
    PageText accepted1, refused1;        // receiver clan 1
};
// Rows are found by their action number, not by position, so gaps and order do not matter. Action
// 12 has a row here but none in kProposals.
constexpr ReportTexts kReports[] = {
    {0, {1250, 16, false}, {1251, 16, false}, {1273, 23, false}, {1274, 23, false}},
    {4, {1247, 16, false}, {1248, 16, false}, {1269, 39, false}, {1270, 8, false}},
    {6, {1241, 16, false}, {1242, 16, false}, {1265, 23, false}, {1266, 23, false}},
    {9, {1229, 16, false}, {1230, 16, false}, {1253, 23, false}, {1254, 23, false}},
    {10, {1232, 25, false}, {1233, 25, false}, {1256, 16, true}, {1257, 23, false}},
    {11, {1235, 40, false}, {1236, 16, false}, {1259, 15, false}, {1260, 23, false}},
    {12, {1238, 40, false}, {1239, 16, false}, {1262, 23, false}, {1262, 23, false}},
    {14, {1243, 16, false}, {1244, 16, false}, {1267, 23, false}, {1268, 23, false}},
};
struct ProposalTexts {
    int action;
    PageText other, clan1;  // proposer other than clan 1, and clan 1
};
// Action 14 has a row with id 0, which keeps PostProposalText from warning about it while still
// formatting no text.
constexpr ProposalTexts kProposals[] = {
    {0, {1249, 16, false}, {1272, 16, false}},  {4, {1246, 38, false}, {1269, 39, false}},
    {6, {1240, 16, false}, {1264, 16, false}},  {9, {1228, 16, false}, {1252, 23, false}},
    {10, {1231, 25, false}, {1231, 16, true}},  {11, {1234, 16, false}, {1234, 23, false}},
    {14, {0, 0, false}, {0, 0, false}},
};

// Returns a pointer into the constant table, so nobody frees it. An action without a row, such as
// 1, gives null, and the callers have to test for that.
const ReportTexts* ReportsOf(int action) {
    for (const ReportTexts& r : kReports)
        if (r.action == action) return &r;
    return nullptr;
}
const ProposalTexts* ProposalsOf(int action) {
    for (const ProposalTexts& p : kProposals)
        if (p.action == action) return &p;
    return nullptr;
}

int PlayerClan() { return gStrat.currentClan; }

// The clan's list, or null: the list lives inside the clan's record.
clan_MessengerList* ListOf(int clan) {
    CClanData* data = clan_Data(clan);
    return data ? &data->messengers : nullptr;
}

// Compares addresses only and never reads m. Detach makes no such test itself, so its callers ask
// here first unless they found the messenger by walking the list.
bool InList(const clan_MessengerList* list, const CMessenger* m) {
    for (const CMessenger* a = list ? list->head : nullptr; a; a = a->next)
        if (a == m) return true;
    return false;
}

// Overwrites both links of m without looking at them, so a messenger already in a list must not be
// passed; AddMessenger checks that beforehand.
void Append(clan_MessengerList* list, CMessenger* m) {
    m->next = nullptr;
    m->prev = list->tail;
    if (list->tail) list->tail->next = m;
    else list->head = m;
    list->tail = m;
}

// The messenger must be in this list. One in no list has two null links, and the else branches
// would then set head and tail to null and lose everyone else.
void Detach(clan_MessengerList* list, CMessenger* m) {
    if (m->prev) m->prev->next = m->next;
    else list->head = m->next;
    if (m->next) m->next->prev = m->prev;
    else list->tail = m->prev;
    // Null links mark the messenger as free to be appended again.
    m->next = m->prev = nullptr;
}

// Armies that caught the messenger forget it when it goes, and so does a
// proposal page still waiting for the player's answer.
void ForgetMessenger(const CMessenger* gone) {
    // The queue's count is capped by the size of the page array, so the index stays inside
    // gEventPages.
    for (int i = 0; i < gEventQueue.count && i < EVENT_PAGE_COUNT; ++i) {
        event_type& page = gEventPages[i];
        // The callback identifies the type of the page's data: the cast below holds only for pages
        // posted with OnProposalAnswer.
        if (page.callback != &CMessenger::OnProposalAnswer || !page.data) continue;
        auto* info = static_cast<CMessengerInfo*>(page.data);
        // The info itself stays alive for its page. OnProposalAnswer later finds the null
        // messenger, deletes the info and does nothing more.
        if (info->messenger == gone) info->messenger = nullptr;
    }
    loc_eco* l = gStrat.currentLocation;
    // Both walks are bounded by their counts as well as by null, so they also end where the links
    // form a ring.
    for (int k = 0; l && k < gStrat.locationCount; ++k, l = l->next) {
        army* a = l->armyRing;
        for (int n = 0; a && n < l->armyCount; ++n, a = a->next)
            if (a->encounter == gone) a->encounter = nullptr;
    }
    screenLink_ForgetRecord(gone);
}

// Leaves its list (when in one) and is deleted with its route.
void Remove(CMessenger* m) {
    // After this Detach the destructor no longer finds the messenger in the list and skips its
    // own.
    if (clan_MessengerList* list = ListOf(m->clan); list && InList(list, m)) Detach(list, m);
    delete m;
}

}  // namespace

// ---- the messenger ---------------------------------------------------------

CMessenger::CMessenger(int owner, loc_eco* from)
    : unused(0), clan(owner), state(MESSENGER_AT_REST), lastEncounter(0), action(0), prisoner(nullptr),
      report(nullptr), destination(nullptr), home(from), arrestedBy(0), speed(MESSENGER_SPEED),
      x(from ? float(from->mapX) : 0.0f), y(from ? float(from->mapY) : 0.0f), step(0), route(nullptr),
      next(nullptr), prev(nullptr) {}

// Runs when a compaction has moved blocks. A new field that points into the kernel heap needs its
// own line here, or it would keep the old address.
void CMessenger::Relocate(const KernelRelocation& r) {
    r.Move(prisoner);
    r.Move(report);
    r.Move(destination);
    r.Move(home);
    r.Move(route);
    r.Move(next);
    r.Move(prev);
}

CMessenger::~CMessenger() {
    // The class registry's empty record was never in a list.
    if (clan_MessengerList* list = ListOf(clan); list && InList(list, this)) Detach(list, this);
    delete route;
    route = nullptr;
    if (report) kernel_Free(report);
    report = nullptr;
    ForgetMessenger(this);
}

// The search reads its clan from the shared gRoute, so that is set before route_Find. The float
// position is cut to whole cells. The caller owns the path returned.
route_path* CMessenger::Route(loc_eco* to) {
    if (!to) return nullptr;
    gRoute.clan = uint8_t(clan);
    return route_Find(int(x), int(y), to->mapX, to->mapY, route_CaravanStepCost);
}

// Works only from rest, so a caller ending a journey must reset the state first. The old route is
// deleted before the search. When no path is found, destination and speed keep their former values
// and route is null.
int CMessenger::SendTo(loc_eco* to) {
    if (state != MESSENGER_AT_REST || !to) return 0;
    delete route;
    route = nullptr;
    // The search allocates and may compact the heap.
    const CKernelPin pinThis(this), pinTo(to);
    route_path* found = Route(to);
    if (!found) return 0;
    route = found;
    state = MESSENGER_TRAVELLING;
    speed = MESSENGER_SPEED;
    destination = to;
    // Step 0 is the route's first point; the next daily step adds the speed before it reads a
    // point.
    step = 0;
    return 1;
}

// Follows the rules of SendTo: it returns 0 without a home, without a path, or when the messenger
// is not at rest.
int CMessenger::Return() { return SendTo(home); }

// Does nothing unless m is in the list. The object survives, so the caller has to append it again
// or delete it.
void CMessenger::Unlink(clan_MessengerList* list, CMessenger* m) {
    if (!list || !m || !InList(list, m)) return;
    Detach(list, m);
    delete m->route;
    m->route = nullptr;
}

void CMessenger::DailyStep(clan_MessengerList* list) {
    if (!list || !list->head) return;
    // The list is a field of its clan's record, which a compaction moves.
    const int owner = list->head->clan;
    // Arrivals allocate pages, texts and routes, any of which may compact the heap, and list
    // points into this record.
    const CKernelPin pinData(clan_Data(owner));
    for (CMessenger* m = list->head; m;) {
        // Taken before the step, because Remove and Execute delete m. The pin below keeps the
        // saved address valid while m's step allocates.
        CMessenger* after = m->next;
        const CKernelPin pinAfter(after);
        if (m->state == MESSENGER_TRAVELLING) {
            // With speed 16 a route of 40 points puts the messenger on points 16 and 32, and on
            // the third day step 48 is past the end, which counts as arrival.
            m->step += m->speed;
            const route_path* r = m->route;
            // A missing route, or one without points, also falls through to the arrival branch, so
            // such a messenger does not stay travelling for ever.
            if (r && r->points && m->step >= 0 && m->step < r->count) {
                m->x = float(r->points[m->step].x);
                m->y = float(r->points[m->step].y);
                // Territory 0 stands for none here, and no encounter is tested there. The test is
                // made only under way, not on the day of arrival.
                if (const int t = territory_AtCell(int(m->x), int(m->y))) territory_CheckMessengerEncounter(t, m);
            } else {
                loc_eco* to = m->destination;
                if (to) {
                    m->x = float(to->mapX);
                    m->y = float(to->mapY);
                }
                // Has to come before Arrive, whose Return goes through SendTo, and SendTo refuses
                // anyone not at rest.
                m->state = MESSENGER_AT_REST;
                delete m->route;
                m->route = nullptr;
                loc_eco* h = m->home;
                // Map cells are compared, not pointers: a destination on the home's own cell
                // counts as the return. A messenger lacking a destination or a home takes the same
                // branch and is removed.
                if (to && h && (to->mapX != h->mapX || to->mapY != h->mapY)) {
                    m->Arrive();
                } else {
                    if (h) {
                        // Both counters are bytes, and the tests stop them at 255 where an
                        // increment would wrap to 0.
                        if (h->agentLevel[AGENT_MESSENGER] < UINT8_MAX) ++h->agentLevel[AGENT_MESSENGER];
                        if (h->agentsReady[AGENT_MESSENGER] < UINT8_MAX) ++h->agentsReady[AGENT_MESSENGER];
                    }
                    Remove(m);
                }
            }
        } else if (m->state == MESSENGER_ARRESTED) {
            // Deletes m, so the loop goes on only through the saved successor.
            m->Execute();
        }
        m = after;
    }
}

// Splits three ways on who is the player. Between two other clans the answer is decided and
// applied without a page. A proposal to the player only posts a page and leaves the messenger
// resting at the destination. A messenger of the player's clan gets its answer at once and a
// report page tells of it.
void CMessenger::Arrive() {
    const CKernelPin pinThis(this);
    const int p = clan;
    const int r = destination ? destination->clan : 0;
    const int player = PlayerClan();
    int32_t n = 0;
    if (p != player && r != player) {
        // Fills n as well as returning the answer, so it has to run before diplo_Apply, which
        // takes both.
        const int answer = diplo_DecideAnswer(clan_Data(r), destination, action, p, &n, prisoner);
        diplo_Apply(clan_Data(p), destination, home, nullptr, action, answer, n, nullptr);
        Return();
    } else if (p != player) {
        // The player answers; the page's handler sends it home.
        if (p == 1) PostProposalClan1();
        else PostProposal();
    } else {
        const int answer = diplo_DecideAnswer(clan_Data(r), destination, action, p, &n, prisoner);
        if (r == 1) PostReportClan1(answer, n);
        else PostReport(answer, n);
        diplo_Apply(clan_Data(p), destination, home, nullptr, action, answer, n, prisoner);
        // Comes last because a successful SendTo makes home the destination, and the report and
        // diplo_Apply still need the old one.
        Return();
    }
}

namespace {
// The page of a report, and its text kept with the messenger.
void PostReportText(CMessenger* m, const PageText& text, int receiver, int32_t n) {
    // Some texts speak of clan 1 instead of the receiver: for action 10 accepted by clan 1, the
    // table's flag puts 1 here.
    gMessage.clan = text.clan1Parameter ? 1 : receiver;
    gMessage.number = n;
    const char* formatted = textDb_Format(text.id, text.form);
    event_Post(formatted, MESSENGER_PAGE_CATEGORY, MESSENGER_PAGE_KIND, kReportButtons, nullptr, nullptr, 0);
    // The extra byte is for the end mark, which memcpy carries over with the text.
    const size_t length = strlen(formatted) + 1;
    // The copy is an allocation that may move the messenger.
    const CKernelPin pin(m);
    char* copy = static_cast<char*>(kernel_Alloc(uint32_t(length)));
    // Without memory the page is already posted and the messenger keeps its earlier report text.
    if (!copy) return;
    memcpy(copy, formatted, length);
    // The old copy is freed only once the new one exists. The messenger owns the copy and its
    // destructor frees it.
    if (m->report) kernel_Free(m->report);
    m->report = copy;
}
}  // namespace

// Answer 0 picks the refused text and anything else the accepted one. An action without a row
// gives a warning, no page, and leaves the stored report alone.
void CMessenger::PostReport(int answer, int32_t n) {
    const ReportTexts* texts = ReportsOf(action);
    if (!texts) {
        err_Warning(kUnknownAction);
        return;
    }
    const int receiver = destination ? destination->clan : 0;
    PostReportText(this, answer ? texts->accepted : texts->refused, receiver, n);
}

void CMessenger::PostReportClan1(int answer, int32_t n) {
    const ReportTexts* texts = ReportsOf(action);
    if (!texts) {
        err_Warning(kUnknownAction);
        return;
    }
    // Set before PostReportText formats the text; this is the one message field PostReport leaves
    // as it was.
    gMessage.leader = 1;
    const int receiver = destination ? destination->clan : 0;
    PostReportText(this, answer ? texts->accepted1 : texts->refused1, receiver, n);
}

namespace {
void PostProposalText(CMessenger* m, bool clan1) {
    gMessage.clan = m->clan;
    gMessage.leader = 1;
    gMessage.clan2 = 1;
    // Creating the info and posting the page may both move the messenger, and m is used up to the
    // last line.
    const CKernelPin pin(m);
    // Info and page point at each other. The info is made first with a null page so that
    // event_Post can take it as data, and the page that call returns is filled in afterwards.
    CMessengerInfo* info = new CMessengerInfo(nullptr, m);
    // The page keeps a plain pointer to the info, which no compaction
    // moves: the info stays where it is until the answer deletes it (a
    // freed block drops its pins).
    if (gKernel && gKernel->IsObject(info)) gKernel->Pin(info);
    const ProposalTexts* texts = ProposalsOf(m->action);
    const char* text = "";
    // A missing row warns but does not stop the post, since the messenger depends on the page's
    // answer to go home.
    if (!texts) {
        err_Warning(kUnknownAction);
    } else {
        const PageText& t = clan1 ? texts->clan1 : texts->other;
        if (t.id) {
            if (t.clan1Parameter) gMessage.clan = 1;
            text = textDb_Format(t.id, t.form);
        }
    }
    info->page = event_Post(text, MESSENGER_PAGE_CATEGORY, MESSENGER_PAGE_KIND, kProposalButtons,
                            CMessenger::OnProposalAnswer, info, 0);
    // A page the filter drops is never answered: the messenger simply
    // goes home.
    if (!info->page) {
        delete info;
        // Works because DailyStep has already put the messenger at rest.
        m->Return();
    }
}
}  // namespace

void CMessenger::PostProposal() { PostProposalText(this, false); }
void CMessenger::PostProposalClan1() { PostProposalText(this, true); }

// Turns the answer into its effects but leaves the messenger's fate to the caller: on return it is
// either arrested or still at rest. Page answers 0, 1 and 2 become decisions 1, 0 and 2.
void CMessenger::ApplyAnswer(int32_t pageAnswer, int32_t amount) {
    const CKernelPin pinThis(this);
    const int p = clan;
    const int r = destination ? destination->clan : 0;
    const bool playersDestination = r == PlayerClan();
    int32_t n = amount;
    // The proposal page's buttons read Accept, Refuse, Arrest (button set 7,
    // whose first two words the envoy's page shares with its first answer
    // accepting); the decision is 1 accepted, 0 refused, 2 arrested.
    const int pageDecision = pageAnswer == 0 ? 1 : (pageAnswer == 1 ? 0 : pageAnswer);
    // Whether the destination is the player's is judged now, not when the page was posted. If it
    // is not, the button pressed is ignored and the receiving clan decides.
    const int answer = playersDestination ? pageDecision
                                          : diplo_DecideAnswer(clan_Data(r), destination, action, p, &n, prisoner);
    if (answer == 2) {
        // An arrest ends here, with no diplo_Apply and no report. Execute reads arrestedBy to
        // choose its text and the relation to lower.
        state = MESSENGER_ARRESTED;
        arrestedBy = r;
        return;
    }
    diplo_Apply(clan_Data(p), destination, home, nullptr, action, answer, amount, prisoner);
    if (playersDestination) {
        if (p == 1) PostReport(answer, amount);
        else PostReportClan1(answer, amount);
    }
}

// Everything needed is read from the info and the page before the info is deleted. The function
// owns the info from here on, and it returns 1 on every path.
int32_t CMessenger::OnProposalAnswer(int32_t answer, void* data) {
    auto* info = static_cast<CMessengerInfo*>(data);
    if (!info) return 1;
    CMessenger* m = info->messenger;
    int32_t amount = 0;
    if (event_type* page = info->page) {
        page->result = answer;
        amount = int32_t(page->value);
        // The page may stay in the queue a while: it no longer names the
        // info.
        if (page->data == info) page->data = nullptr;
    }
    delete info;
    // The messenger was deleted while its page waited, and ForgetMessenger cleared the pointer.
    if (!m) return 1;
    const CKernelPin pin(m);
    m->ApplyAnswer(answer, amount);
    // An arrest by the player takes effect at once instead of waiting for DailyStep. Execute
    // deletes m, so nothing may use it afterwards.
    if (m->state == MESSENGER_ARRESTED) m->Execute();
    else m->Return();
    return 1;
}

// Only the player is told, and only of his own messenger. The object is gone on return, so callers
// must not touch it again.
void CMessenger::Execute() {
    const int by = arrestedBy;
    if (clan == PlayerClan()) {
        gMessage.location = home;
        const char* text;
        if (by == 1) {
            text = textDb_Format(kDeathByClan1Text, kDeathByClan1Form);
        } else {
            gMessage.clan = by;
            text = textDb_Format(kDeathText, kDeathTextForm);
        }
        event_Post(text, kDeathPageCategory, kDeathPageKind, kReportButtons, nullptr, nullptr, 0);
    }
    // Keeps the index by - 1 inside the relation table. A messenger nobody arrested has arrestedBy
    // 0 and changes no relation.
    if (by >= CLAN_FIRST && by <= CLAN_LAST)
        if (clan_record* own = clan_Get(clan)) {
            float& v = own->relation[by - 1];
            // Takes off a hundredth of the present value, so 50 becomes 49.5. The record changed
            // is that of the messenger's own clan.
            v = v - v * kDeathRelationShare;
        }
    Remove(this);
}

// The busy mark is cleared before any test, so it goes even when data is null.
int32_t CMessenger::OnCaughtAnswer(int32_t answer, void* data) {
    gBattleList.ClearBusy();
    auto* a = static_cast<army*>(data);
    if (!a) return 1;
    // An army's encounter may be something other than a messenger; the cast then gives null and
    // nobody is put to death.
    auto* m = dynamic_cast<CMessenger*>(a->encounter);
    // Cleared whatever the answer, which leaves the army free for another encounter. Only answer 0
    // leads to the execution.
    a->encounter = nullptr;
    if (m && answer == 0) m->Execute();
    return 1;
}

// Messengers are deleted wherever they are and are not counted back into the home, unlike those
// that return in DailyStep.
void CMessenger::RemoveWithHome(clan_MessengerList* list, const loc_eco* location) {
    if (!list) return;
    for (CMessenger* m = list->head; m;) {
        CMessenger* after = m->next;
        if (m->home == location) {
            // Detached from the list that was passed in, so the walk does not rely on the
            // destructor finding the same list through the clan.
            Detach(list, m);
            delete m;
        }
        m = after;
    }
}

// ---- the proposal page's data ----------------------------------------------

CMessengerInfo::CMessengerInfo(event_type* p, CMessenger* m) : page(p), messenger(m) {}

void CMessengerInfo::Relocate(const KernelRelocation& r) { r.Move(messenger); }

// ---- a battle's caravans ---------------------------------------------------

CCaravanReference::CCaravanReference(caravan* c) : caravanRecord(c), next(nullptr), prev(nullptr) {}

void CCaravanReference::Relocate(const KernelRelocation& r) {
    r.Move(caravanRecord);
    r.Move(next);
    r.Move(prev);
}

// The reference does not own its caravan: deleting it leaves the caravan as it is.
CCaravanReference* CCaravanReference::Append(List* list, caravan* c) {
    if (!list) return nullptr;
    // The allocation below may compact the heap before the new reference has stored c.
    const CKernelPin pinCaravan(c);
    auto* ref = new CCaravanReference(c);
    ref->prev = list->tail;
    if (list->tail) list->tail->next = ref;
    else list->head = ref;
    list->tail = ref;
    return ref;
}

void CCaravanReference::DeleteAll(List* list) {
    if (!list) return;
    for (CCaravanReference* r = list->head; r;) {
        CCaravanReference* after = r->next;
        delete r;
        r = after;
    }
    // Reset at the end, as both would otherwise point at deleted references.
    list->head = list->tail = nullptr;
}

// ---- what the rest of the campaign calls -----------------------------------

void CClanData::AddMessenger(CMessenger* messenger) {
    // Adding a messenger twice has no effect; a second Append would overwrite its links and break
    // the chain.
    if (messenger && !InList(&messengers, messenger)) Append(&messengers, messenger);
}

// For a clan without a record nothing happens, and the messenger stays in no list.
void clan_AddMessenger(int clan, CMessenger* messenger) {
    if (CClanData* data = clan_Data(clan)) data->AddMessenger(messenger);
}

// The cast is unchecked, so the pointer must really be a CMessenger. The result points into the
// object and is good only until that is moved or deleted.
int32_t* CMessenger_MessageKind(void* messenger) { return &static_cast<CMessenger*>(messenger)->action; }

void CMessenger_DailyStep(clan_MessengerList* list) { CMessenger::DailyStep(list); }

void messenger_RegisterClasses() {
    // Lets the function be called repeatedly while each class is registered once.
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CMessenger>(0x41470003, "CMessenger");
    kernel_RegisterClass<CMessengerInfo>(0x41470004, "CMessengerInfo");
    kernel_RegisterClass<CCaravanReference>(0x41470005, "CCaravanReference");
}
