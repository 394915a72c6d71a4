// raid.h -- a computer clan's daily raid: each of its small idle armies
// marches on a location of the first clan the dice say it dislikes.  A
// clan outside the clan turn table keeps one raid pending from the
// strategic start until it is destroyed; each firing schedules the next.
#pragma once

#include "strategy/sim/rm_events.h"

constexpr int RM_RAID_PRIORITY = 2;
constexpr int RAID_MAX_MEN = 9;  // armies of more fighting men stay home

class CRaid : public CRMEvent {
public:
    CRaid() = default;
    CRaid(float time, int clan);
    // Present for completeness; nothing copies a raid.  The copy is not in
    // any queue.
    CRaid(const CRaid& other);
    CRaid& operator=(const CRaid&) = delete;
    void Relocate(const KernelRelocation& relocation) override;
    ~CRaid() override;
    int GetPriority() const override;
    void Destroy() override;
    void FreeBlock() override;
    void Fire(CRMEventList* list) override;
    void Reschedule(CRMEventList* list) override;
    // Sends the army against a location of the first clan, in clan order,
    // that passes the test; false when none did.
    bool PickTarget(army* a);
};

void raid_RegisterClasses();
