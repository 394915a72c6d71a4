// script_bench.cpp -- parsing speed of the AI script language on a large
// generated script (structures, enumerators, lists, comments and keyword
// calls), reported in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "ai/runtime/script.h"
#include "game/boot.h"

static std::string GeneratedScript(int groups) {
    std::string text =
        "/* generated */\n"
        "enumerator Facing { North, East, South, West };\n"
        "structure TItem { integer Count = 1; float Weight = 2.5; string Label = \"item\"; Facing Face = North; };\n";
    for (int g = 0; g < groups; ++g) {
        std::string n = std::to_string(g);
        text += "// group " + n + "\n";
        text += "TItem List" + n + "[] = [\n";
        for (int i = 0; i < 20; ++i) {
            std::string m = std::to_string(i);
            text += "  Item" + m + " = (" + m + ", " + m + ".25, \"label " + m + "\", East)";
            text += i < 19 ? ",\n" : "\n";
        }
        text += "];\n";
        text += "namespace Space" + n + " = { integer a = 0x1F; float b = -1.5e2; string c = \"text\"; };\n";
        text += "Script_Tracing(0);\n";
    }
    return text;
}

static void BM_ScriptParse(benchmark::State& state) {
    // Through the one boot sequence: every other benchmark in this process
    // may have registered the keywords already, and a second registration
    // of a keyword is fatal.
    boot_RegisterAll();
    std::string text = GeneratedScript(int(state.range(0)));
    for (auto _ : state) {
        CScript script;
        script.ExecuteText("bench", text.data(), text.size());
        benchmark::DoNotOptimize(script.LastMember());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScriptParse)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
