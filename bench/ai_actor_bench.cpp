// Actors and agents: every human of a field perceiving over the cells
// against a naive pass over every actor with a sort, the same in a crowd as
// dense as a melee's, and the agents' sorts of 400 members.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "bench/ai_bench_world.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "game/boot.h"
#include "kernel/kernel.h"

namespace {

constexpr int kFieldHumans = 432;
constexpr float kSight = 4.1f;

class CBenchSoldier : public CAIActor {
    AI_CLASS(CBenchSoldier, CAIActor)
public:
    CBenchSoldier() { SetKind(ARTEFACT_HUMAN); }
    int JoinAgent(CAIAgent* g) override {
        SetAgent(this, g, g->AddMember(this));
        return 1;
    }
    float GetRating() const override { return 1.0f; }
};

void RegisterBenchClasses() {
    static bool done = false;
    if (!done) CBenchSoldier::RegisterClass();
    done = true;
}

void InstallFlatGround() { ai3DGround_InstallFlat(10.0f); }

// A battle's AI with its map over a flat ground and two enemy players.
struct ActorWorld : AIBenchWorld {
    ActorWorld() : AIBenchWorld(InstallFlatGround, RegisterBenchClasses) {
        new CAIPlayer();
        new CAIPlayer();
        ai_Tick();
    }
};

// 432 humans of two sides on a square field (40 x 40: a quarter of the
// cells hold one; 20 x 20: a melee's crowd, some 50 in each one's sight),
// the same every run.
std::vector<CAIActor*> Field(float side) {
    std::vector<CAIActor*> humans;
    uint32_t s = 4242;
    auto next = [&s, side] {
        s = s * 1103515245u + 12345u;
        return static_cast<float>((s >> 16) & 32767u) / 32768.0f * side;
    };
    for (int i = 0; i < kFieldHumans; ++i) {
        auto* a = new CBenchSoldier();
        a->owner = i & 1;
        a->actorFlags |= ACTOR_SEES_ENEMY;  // awake: perception schedules nobody
        const float x = 100.0f + next(), y = 100.0f + next();
        a->SetPositionXY(0, x, y);
        humans.push_back(a);
    }
    return humans;
}

struct NaiveRow {
    CAIArtefact* a;
    float dx, dy, distance;
};

}  // namespace

static void PerceiveField(benchmark::State& state, float side) {
    ActorWorld world;
    std::vector<CAIActor*> humans = Field(side);
    // A first pass settles every sees-an-enemy flag and wakes the idle, so
    // the runs measure perception alone.
    for (CAIActor* a : humans) CAIActor::Perceive(a, kSight);
    for (auto _ : state) {
        for (CAIActor* a : humans) {
            CAIActor::Perceive(a, kSight);
            benchmark::DoNotOptimize(ai_kernel.perception.rowCount);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFieldHumans);
}
static void BM_PerceiveField432(benchmark::State& state) { PerceiveField(state, 40.0f); }
BENCHMARK(BM_PerceiveField432);
static void BM_PerceiveCrowd432(benchmark::State& state) { PerceiveField(state, 20.0f); }
BENCHMARK(BM_PerceiveCrowd432);

// The same perceptions by a pass over every actor: distances, then a sort.
static void NaivePerceiveField(benchmark::State& state, float side) {
    ActorWorld world;
    std::vector<CAIActor*> humans = Field(side);
    std::vector<NaiveRow> rows;
    rows.reserve(kFieldHumans);
    const float r2 = kSight * kSight;
    for (auto _ : state) {
        for (CAIActor* a : humans) {
            rows.clear();
            int enemies = 0;
            for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
                CAIActor* o = ai_kernel.actors[i];
                if (o == a) continue;
                const float dx = o->x - a->x, dy = o->y - a->y, d2 = dx * dx + dy * dy;
                if (d2 > r2) continue;
                rows.push_back({o, dx, dy, std::sqrt(d2)});
                if (o->owner != a->owner) enemies += 1;
            }
            std::stable_sort(rows.begin(), rows.end(),
                             [](const NaiveRow& l, const NaiveRow& r) { return l.distance < r.distance; });
            benchmark::DoNotOptimize(rows.data());
            benchmark::DoNotOptimize(enemies);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFieldHumans);
}
static void BM_NaivePerceiveField432(benchmark::State& state) { NaivePerceiveField(state, 40.0f); }
BENCHMARK(BM_NaivePerceiveField432);
static void BM_NaivePerceiveCrowd432(benchmark::State& state) { NaivePerceiveField(state, 20.0f); }
BENCHMARK(BM_NaivePerceiveCrowd432);

// 400 members of one agent sorted along and across alternately, so that
// every sort has work to do.
static void BM_AgentSort400Members(benchmark::State& state) {
    ActorWorld world;
    auto* g = new CAIAgent();
    g->AllocateMembers(400, 0);
    uint32_t s = 99;
    for (int i = 0; i < 400; ++i) {
        s = s * 1103515245u + 12345u;
        auto* a = new CBenchSoldier();
        a->x = float((s >> 16) & 63u);
        a->y = float((s >> 8) & 63u);
        a->JoinAgent(g);
    }
    const float origin[2] = {0.0f, 0.0f};
    for (auto _ : state) {
        g->SortMembersAlong(origin, 1.0f, 0.0f);
        g->SortMembersAcross(origin, 1.0f, 0.0f);
    }
    state.SetItemsProcessed(state.iterations() * 2 * 400);
}
BENCHMARK(BM_AgentSort400Members);
