// net_traffic_bench.cpp -- what a networked battle puts on the wire, both
// ways, frames included, measured on a two-machine session in one process:
// a player who selects and orders once a second, and one who fills a whole
// packet every tick.  Bytes a second per machine against a 28.8 kbit/s
// modem's 3,600: the first should stay under a quarter of it.  The
// benchmark's time is the lock-step's own cost of a battle minute.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "battle/battle_commands.h"
#include "battle/battle_net.h"
#include "battle/net_memory_hub.h"

namespace {

constexpr int kTicksPerSecond = 20;
constexpr int kSeconds = 60;
constexpr double kModemBytesPerSecond = 3600.0;

// Every machine's player sends `payload` bytes of commands every `every` ticks.
void Traffic(benchmark::State& state, int payload, int every) {
    double hostRate = 0.0, joinerRate = 0.0;
    for (auto _ : state) {
        cmd_ResetRing();
        NetMemoryHub hub;
        std::vector<std::unique_ptr<NetLockstep>> machines;
        int tick = 0;
        for (uint32_t id = 1; id <= 2; ++id) {
            NetLockstep::Battle battle;
            battle.pack = [&tick, payload, every](int player, command_packet* packet) {
                packet->player = uint8_t(player);
                if (tick % every != 0) {
                    packet->count = 0, packet->size = 16;
                    return 0;
                }
                // Clear-selection commands: one byte each, any count fills exactly.
                memset(packet->payload, CMD_CLEAR_SELECTION, size_t(payload));
                packet->count = payload;
                packet->size = payload + 16;
                return payload;
            };
            battle.execute = [](const command_packet&) { return true; };
            battle.check = nullptr;  // no world here for the packets to name
            battle.hash = [] { return 0u; };
            machines.push_back(std::make_unique<NetLockstep>(hub.Add(id), int(id - 1), 2, std::vector<int>{0, 1}, battle));
        }
        for (auto& m : machines) m->StartHandshake();
        for (int round = 0; round < 3; ++round)
            for (auto& m : machines) m->PollHandshake();
        const uint64_t hostBefore = hub.At(1).SentBytes(), joinerBefore = hub.At(2).SentBytes();
        for (tick = 0; tick < kTicksPerSecond * kSeconds; ++tick) {
            for (auto& m : machines) {
                m->Receive();
                if (!m->MayTick()) continue;
                m->Tick(uint32_t(tick - 1));
                m->AfterTick(uint32_t(tick));
            }
        }
        hostRate = double(hub.At(1).SentBytes() - hostBefore) / kSeconds;
        joinerRate = double(hub.At(2).SentBytes() - joinerBefore) / kSeconds;
    }
    state.counters["host B/s"] = hostRate;
    state.counters["joiner B/s"] = joinerRate;
    state.counters["modem share"] = (hostRate > joinerRate ? hostRate : joinerRate) / kModemBytesPerSecond;
}

// A selection (2 bytes) and an order (12 bytes) a second.
void BM_NetTrafficOrderASecond(benchmark::State& state) { Traffic(state, 14, kTicksPerSecond); }
BENCHMARK(BM_NetTrafficOrderASecond)->Unit(benchmark::kMillisecond);

// A whole 64-byte payload every tick from each player.
void BM_NetTrafficFullPacketEachTick(benchmark::State& state) { Traffic(state, kCmdRingSize, 1); }
BENCHMARK(BM_NetTrafficFullPacketEachTick)->Unit(benchmark::kMillisecond);

}  // namespace
