// Fuzz target for the battle description reader: any bytes as the text of a
// description.  The reader answers a description or "line N: ..." and never
// faults, reads off its text or its tables, or hangs; an accepted one is
// within the limits the set-up file's writer relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "battle/battle_description.h"
#include "kernel/game_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BattleDescription d;
    std::string error;
    if (!battleDesc_Parse(reinterpret_cast<const char*>(data), size, &d, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (d.sides.empty() || int(d.sides.size()) > kBattleDescMaxSides) std::abort();
    for (const BattleDescSide& s : d.sides) {
        if (s.player.empty() || s.player.size() >= size_t(kBlockTextSize)) std::abort();
        if (s.clan.empty() || s.clan.size() >= size_t(kBlockTextSize)) std::abort();
        int total = 0;
        for (const BattleDescSoldiers& g : s.soldiers) total += g.count;
        if (total > kBattleDescMaxSoldiers) std::abort();
    }
    return 0;
}
