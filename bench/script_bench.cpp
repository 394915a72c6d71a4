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

// Parses the script of range(0) groups range(1) times per iteration, so the
// small script run ten times reads as many bytes as the large one run once:
// their times compare directly, and equal times mean parsing stays linear.
static void BM_ScriptParse(benchmark::State& state) {
    // Through the one boot sequence: every other benchmark in this process
    // may have registered the keywords already, and a second registration
    // of a keyword is fatal.
    boot_RegisterAll();
    std::string text = GeneratedScript(int(state.range(0)));
    const int64_t runs = state.range(1);
    for (auto _ : state) {
        for (int64_t run = 0; run < runs; ++run) {
            CScript script;
            script.ExecuteText("bench", text.data(), text.size());
            benchmark::DoNotOptimize(script.LastMember());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * runs * int64_t(text.size()));
}
BENCHMARK(BM_ScriptParse)
    ->ArgNames({"namespaces", "runs"})
    ->Args({200, 10})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);
