// clan_data.cpp -- the clan records, their table and the small operations
// on a clan's memory of the others.
#include "strategy/sim/clan_data.h"

#include "kernel/kernel.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/rm_events.h"

// Clan records are reached by clan number through one heap-held table, and each keeps a clan's
// tallies about the others in arrays indexed by that number. Creation drops the earlier table,
// fills a new one, then makes the location and army lists and resets the live count and turn
// cursors. When the kernel moves the heap, table and records each have their own pointers
// adjusted.
clan_DataTable* gClanDataTable = nullptr;
int32_t gClanLiveCount = CLAN_LIVE_AT_START;

namespace {
bool ClanIndex(int clan) { return clan >= 0 && clan < CLAN_DATA_ENTRIES; }
}  // namespace

CClanData::CClanData()
    : posture(0), spies{0, nullptr, nullptr}, scouts{0, nullptr, nullptr}, messengers{0, nullptr, nullptr},
      lastReview(0), range(CLAN_DEFAULT_RANGE), maxArmies(0), maxTroops(0), reserved{0, 0, 0}, clan(0),
      reviewPeriod(1), active(1) {
    for (int k = 0; k < CLAN_DATA_ENTRIES; ++k) {
        threat[k] = 0.0f;
        // The order must hold each clan number once, so it starts as the identity: order[5] is 5.
        order[k] = k;
        trust[k] = 1.0f;
        hostileActs[k] = 0;
        lastHostileAct[k] = 0;
        payments[k] = 0;
        lastRefusal[k] = 0;
        refusals[k] = 0;
        shortfalls[k] = 0;
        strength[k] = 0;
    }
}

// Only the list ends point into the heap here; a pointer member added to the record must be moved
// here too.
void CClanData::Relocate(const KernelRelocation& relocation) {
    relocation.Move(spies.head);
    relocation.Move(spies.tail);
    relocation.Move(scouts.head);
    relocation.Move(scouts.tail);
    relocation.Move(messengers.head);
    relocation.Move(messengers.tail);
}

void CClanData::CountHostileAct(int k) {
    // A number outside 0 to 68 is ignored, so no write lands beyond the arrays.
    if (!ClanIndex(k)) return;
    ++hostileActs[k];
    lastHostileAct[k] = int32_t(rm_Now());
}

void CClanData::CountRefusal(int k) {
    if (!ClanIndex(k)) return;
    ++refusals[k];
    lastRefusal[k] = int32_t(rm_Now());
}

void CClanData::AddPayment(int k, int32_t n) {
    if (ClanIndex(k)) payments[k] += n;
}

void CClanData::SubtractPayment(int k, int32_t n) {
    if (ClanIndex(k)) shortfalls[k] -= n;
}

void clan_DataTable::Relocate(const KernelRelocation& relocation) {
    for (CClanData*& entry : entries) relocation.Move(entry);
}

clan_DataTable::~clan_DataTable() {
    for (CClanData*& entry : entries) {
        delete entry;
        entry = nullptr;
    }
}

CClanData* clan_Data(int clan) {
    if (!gClanDataTable || !ClanIndex(clan)) return nullptr;
    return gClanDataTable->entries[clan];
}

void clan_CreateAll() {
    clan_FreeAll();
    // The parentheses zero the entries, so a relocation during the filling finds null rather than
    // garbage in the slots still to come.
    gClanDataTable = new clan_DataTable();
    for (int c = 0; c < CLAN_DATA_ENTRIES; ++c) {
        // The table may move while a record is made: it is read again.
        CClanData* data = new CClanData();
        gClanDataTable->entries[c] = data;
    }
    clan_CreateLocationLists();
    clan_CreateArmyLists();
    gClanLiveCount = CLAN_LIVE_AT_START;
    clan_ResetTurnCursors();
}

void clan_FreeAll() {
    // The table's destructor deletes the records; a null table is harmless, so a repeated call
    // does nothing.
    delete gClanDataTable;
    gClanDataTable = nullptr;
}

void clan_ClearAllLists() {
    for (int c = 0; c < CLAN_DATA_ENTRIES; ++c)
        if (CClanLocationsList* list = clan_LocationList(c)) list->DeleteAll();
    clan_ClearArmyLists();
}

void clanData_RegisterClasses() {
    // Later calls return at once, so each class key is registered once per run.
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<CClanData>(0x434C0010, "CClanData");
    kernel_RegisterClass<clan_DataTable>(0x434C0011, "clan_DataTable");
    kernel_RegisterClass<DiplomacyInfo>(0x434C0012, "DiplomacyInfo");
}
