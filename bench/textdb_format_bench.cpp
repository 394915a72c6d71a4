// textdb_format_bench.cpp -- a two-argument message through the checked
// formatter against snprintf of the same message: every event page pays
// the formatter once, so it should stay within a few snprintf calls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

namespace {

constexpr int kTextId = 1078;
constexpr int kClan = 5;
const char kMessage[] = "Our messenger from %s was seized and hanged by the %s.";

// A kernel of the benchmark's own with a database holding the message and
// the clans' names, and a location to name.
struct MessageWorld {
    MessageWorld() : kernel(4u << 20, kKernelAnyBase) {
        previous = kernel_SetGlobal(&kernel);
        std::vector<std::string> texts(1929);
        texts[kTextId] = kMessage;
        texts[179 + kClan] = "MacAlpin";
        texts[1928] = "LAST_ENTRY";
        std::vector<uint8_t> pool, offsets;
        for (const std::string& t : texts) {
            uint32_t at = uint32_t(pool.size());
            for (int b = 0; b < 4; ++b) offsets.push_back(uint8_t(at >> (8 * b)));
            pool.insert(pool.end(), t.begin(), t.end());
            pool.push_back(0);
        }
        textDb_LoadBytes(pool.data(), uint32_t(pool.size()), offsets.data(), uint32_t(offsets.size()));
        place = new loc_eco("Dunmore", 0, 1, loc_Position{0, 0, 1}, 100, 0, loc_TradeExperience{}, nullptr);
        gMessage.location = place;
        gMessage.clan = kClan;
    }
    ~MessageWorld() {
        gMessage = {};
        rm_FreeTextAndLeaders();
        strat_ResetState();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous;
    loc_eco* place;
};

void BM_TextDbFormat(benchmark::State& state) {
    MessageWorld world;
    for (auto _ : state) {
        const char* out = textDb_Format(kTextId, 10);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextDbFormat);

void BM_SnprintfMessage(benchmark::State& state) {
    MessageWorld world;
    char buffer[kMessageBufferSize];
    const char* format = textDb_Text(kTextId);
    for (auto _ : state) {
        int n = snprintf(buffer, sizeof buffer, format, world.place->name, textDb_Text(179 + kClan));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnprintfMessage);

}  // namespace
