// Fuzz target: the "glentool run" script reader on arbitrary text.  Every
// accepted script must name only events the headless host knows, at passes
// it can reach, and shots with a file name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/runscript/run_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    RunScript script;
    int badLine = 0;
    std::string why;
    if (!runScript_Parse(text, &script, &badLine, &why)) {
        if (badLine < 1 || why.empty()) abort();
        return 0;
    }
    for (const RunEvent& e : script.events)
        if (e.pass > script.lastPass || e.event.kind > HEADLESS_JOY_BUTTON) abort();
    for (const RunShot& s : script.shots)
        if (s.file.size() < 5 || s.pass > script.lastPass) abort();
    return 0;
}
