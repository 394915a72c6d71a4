// prisoner.h -- the leaders a location holds captive.  Each location's
// prisoner list (loc_lists.h) holds one entry per captive; the captor's clan
// is the clan of the list's location, the prisoner's clan that of his home.
// Mistreating a prisoner angers his clan: at once when it has a spy at the
// prison, otherwise when he is set free.
#pragma once

#include <cstdint>

#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "strategy/sim/loc_lists.h"

struct leaders_type;
class loc_eco;

constexpr int32_t PRISONER_LIST_VALUE = 5;
constexpr int32_t PRISONER_DAY_SECONDS = 86400;

class CPrisoner : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);
    CPrisoner() = default;

public:
    // Taken now, nothing counted against his captors yet.
    explicit CPrisoner(leaders_type* leader);
    void Relocate(const KernelRelocation& relocation) override;
    ~CPrisoner() override = default;
    using CKernelObject::operator new;

    // Whole days since his capture.
    int32_t DaysHeld() const;
    // The clan of his home location (0 when he has none).
    int Clan() const;
    // His place in the leader array plus 1, as messages name leaders.
    int Number() const;

    int32_t captureTime;  // game seconds
    leaders_type* leader;
    int32_t count;        // mistreatments his clan does not know of yet
    CPrisoner* next;
    CPrisoner* prev;
};

// The fame of the prisoner's leader (a ransom's price).
float CPrisoner_Fame(const CPrisoner* prisoner);

// When the location holds more prisoners than its finished prisons take,
// its first prisoner is put to death or set free (one per call).
void loc_PrisonOverflow(loc_eco* location);

void prisoner_RegisterClasses();
