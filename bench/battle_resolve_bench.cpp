// The arithmetic battle: 100 units against 100 (ten armies of ten slots a
// side, mixed troop types and ranks) gathered and fought to the end,
// against as many draws of the C library generator as the fight makes (one
// for the defenders' start and two a duel): what the duels cost beyond
// their random numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "kernel/crand.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_resolve.h"

namespace {

constexpr int kUnits = 100;
constexpr uint32_t kSeed = 2024;

using Side = std::array<army_TroopSlot, kUnits>;

Side MakeSide(int offset) {
    Side side{};
    for (int i = 0; i < kUnits; ++i) {
        army_TroopSlot& s = side[size_t(i)];
        s.men = int16_t(5 + (i * 7 + offset) % 21);
        s.troopType = uint8_t((i * 5 + offset) % 24);
        s.rank = float((i * 3 + offset) % 10) / 10.0f;
        s.loyalty = 0.5f;
    }
    return side;
}

const Side kAttackers = MakeSide(0);
const Side kDefenders = MakeSide(11);

// Fights copies of the two sides from the seed; answers the duels fought
// (each leaves exactly one more unit without men).
int Fight(Side& a, Side& d) {
    a = kAttackers;
    d = kDefenders;
    battle_Units ua{}, ud{};
    for (army_TroopSlot& s : a) ua.unit[ua.count++] = &s;
    for (army_TroopSlot& s : d) ud.unit[ud.count++] = &s;
    crand_Seed(kSeed);
    battle_FightUnits(&ua, &ud);
    int dead = 0;
    for (const army_TroopSlot& s : a) dead += s.men == 0;
    for (const army_TroopSlot& s : d) dead += s.men == 0;
    return dead;
}

int DrawsOfOneFight() {
    Side a, d;
    return 1 + 2 * Fight(a, d);
}

void BM_AutoResolve100v100(benchmark::State& state) {
    Side a, d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Fight(a, d));
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = double(DrawsOfOneFight());
}
BENCHMARK(BM_AutoResolve100v100);

void BM_CrandDrawsOfAutoResolve100v100(benchmark::State& state) {
    const int draws = DrawsOfOneFight();
    for (auto _ : state) {
        crand_Seed(kSeed);
        double sum = 0.0;
        for (int i = 0; i < draws; ++i) sum += crand_Fraction();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["draws"] = double(draws);
}
BENCHMARK(BM_CrandDrawsOfAutoResolve100v100);

}  // namespace
