// Fuzz target for the AI script lexer and parser, with the keywords of the
// tuning table, the strongholds and the strategic game's "clan_stat" (read
// and checked only: there is no clan table): any bytes as a script's text.  A
// malformed script must end in the language's fatal error, never a hang, a
// crash or a bad read.
#include <cstddef>
#include <cstdint>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "strategy/sim/clan_stat.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = false;
    if (!registered) {
        aiScript_RegisterKeywords(), aiData_Register(), clan_RegisterStatKeyword();
        registered = true;
    }
    // The stronghold keywords keep their state between calls, as between
    // the scripts of one start-up; every input starts afresh.
    aiStronghold_Reset();
    ScopedFatalCatch catcher;
    try {
        CScript script;
        script.ExecuteText("fuzz", reinterpret_cast<const char*>(data), size);
        script.Dump();
    } catch (const FatalErrorCaught&) {
    }
    return 0;
}
