// ai_scenes_dramas.cpp -- scenes that the strategy planner and its drama
// run by themselves: a pitched battle between two computer armies, a
// peaceful village, and a covert party's site with or without the alarm.
// Every printed tick adds the planner's state, each player's fronts and
// goals, and what the drama did since the last print.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ai/agents/ai_patrol.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_front.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"


namespace {

constexpr int32_t kBroadSword = 2, kLongBow = 12;
constexpr int32_t kTarge = 1, kLeather = 2;
constexpr float kMiddle = 128.0f;
constexpr int32_t kEast = 0, kWest = 2048;
constexpr int32_t kCottage = 1;
const AIHarnessHuman kFoot{kBroadSword, kTarge, kLeather, 0.0f, false};
const AIHarnessHuman kBow{kLongBow, 0, kLeather, 0.0f, false};

// The drama events printed so far.
uint32_t gEventsSeen = 0;

const char* EventName(int32_t kind) {
    static const char* const kNames[] = {"none",     "line_up", "scout",    "scout_back", "scouted",
                                         "policy",   "goal",    "villager", "gather",     "gathered",
                                         "guard",    "lights_off", "sod_off", "patrol",   "caravan"};
    return kind >= 0 && kind < int32_t(std::size(kNames)) ? kNames[kind] : "unknown";
}

// A block of `n` of the kind for side in a unit of its own, two ranks deep,
// centred on (x, y) and facing `facing`.
void Block(CAIBattleHarness& h, int side, const AIHarnessHuman& kind, int n, float x, float y, int32_t facing) {
    CUnit* unit = h.NewUnit(side);
    for (int i = 0; i < n; ++i) {
        const float across = (float(i / 2) - float(n / 2 - 1) * 0.5f) * 0.4f;
        const float back = float(i % 2) * 0.4f * (side == 0 ? -1.0f : 1.0f);
        h.Human(side, kind, x + back, y + across, facing, unit);
    }
}

// Two computer armies 12 apart, each three blocks of foot and one of bows
// of ten; side 0's clan is English, so it lines up facing the other's
// front before they meet.
void Battle(CAIBattleHarness& h, const AISceneOptions& o) {
    gEventsSeen = 0;
    ai_SetDrama(1);
    h.Clan(0)->SetName("English");
    const int n = o.members > 0 ? o.members : 10;
    for (int side = 0; side < 2; ++side) {
        const float x = kMiddle + (side == 0 ? -6.0f : 6.0f);
        const int32_t facing = side == 0 ? kEast : kWest;
        for (int u = 0; u < 3; ++u) Block(h, side, kFoot, n, x, kMiddle + float(u - 1) * 2.5f, facing);
        Block(h, side, kBow, n, x + (side == 0 ? -1.5f : 1.5f), kMiddle, facing);
    }
}

// Shipped cottages need the model types; the first of a battle loads them.
CAIBuilding* Cottage(CAIBattleHarness& h, float x, float y, int32_t rank) {
    if (aiModel_Count() == 0) {
        ai_LoadModelTypes();
        aiModel_ResetTypes();
    }
    CAIBuilding* b = h.Building(kCottage, x, y, 0);
    b->blockValue = rank;
    return b;
}

// A village of four cottages and twelve villagers of side 0, and a lone
// stranger of side 1 (the local player) far off so that the battle goes on.
void Pastoral(CAIBattleHarness& h, const AISceneOptions& o) {
    gEventsSeen = 0;
    ai_SetDrama(3);
    for (int i = 0; i < 4; ++i) Cottage(h, kMiddle - 6.0f + 4.0f * float(i), kMiddle + (i % 2 ? 4.0f : -4.0f), 0);
    const int n = o.members > 0 ? o.members : 12;
    for (int i = 0; i < n; ++i)
        h.Human(0, kFoot, kMiddle - 3.0f + 0.6f * float(i % 6), kMiddle + 0.6f * float(i / 6), 0);
    h.Human(1, kFoot, kMiddle + 40.0f, kMiddle + 40.0f, kWest);
    h.Side(1)->SetControl(AI_CONTROL_LOCAL);
    ai_SetHumanPlayer(h.Side(1)->index);
}

// A site of side 0 with three cottages of rank 3, 2 and 1 and seven
// defenders, and a raiding party of side 1 a little off.  --alarm raises
// the alarm before the drama's first turn: the defenders light up and
// guard the cottages, best first; otherwise they go about the site.
void Covert(CAIBattleHarness& h, const AISceneOptions& o) {
    gEventsSeen = 0;
    ai_SetDrama(4);
    Cottage(h, kMiddle - 5.0f, kMiddle, 1);
    Cottage(h, kMiddle, kMiddle + 5.0f, 3);
    Cottage(h, kMiddle + 5.0f, kMiddle, 2);
    gAiDramaSiteClan = int32_t(h.Clan(0)->tableIndex);
    // The patrol walks round the site.
    gAiMapCircles[kPatrolCircle] = AIMapCircle{kMiddle, kMiddle, 8.0f};
    const int n = o.members > 0 ? o.members : 7;
    for (int i = 0; i < n; ++i)
        h.Human(0, kFoot, kMiddle - 1.0f + 0.5f * float(i % 4), kMiddle - 1.0f + 0.5f * float(i / 4), 0);
    for (int i = 0; i < 3; ++i) h.Human(1, kFoot, kMiddle + 20.0f, kMiddle - 20.0f + 0.5f * float(i), kWest);
    h.Side(1)->SetControl(AI_CONTROL_LOCAL);
    ai_SetHumanPlayer(h.Side(1)->index);
    // A new drama starts without an alarm: the planner makes it at the
    // first tick, and the alarm goes up after that, before its first turn.
    if (o.alarm) {
        h.Tick();
        aiDrama_RaiseAlarm();
    }
}

void PrintFronts(FILE* out, const CAIStrateejomat* p, int32_t player) {
    for (const CAIFront* f = p->frontLists[player]; f; f = f->nextFront) {
        int groups = 0;
        for (const CAIMnemePtr* g = f->groupList; g; g = g->nextInFront) ++groups;
        fprintf(out, "front\tplayer=%d\tcentre=%.3f,%.3f\tgroups=%d\tmembers=%u", player, double(f->centreX),
                double(f->centreY), groups, f->memberCount);
        for (int32_t s = 0; s < int32_t(ai_kernel.playerCount) && s < kFrontOutlines; ++s) {
            if (s == player) continue;
            const AIFrontPoint* q = f->outlines[s];
            fprintf(out, "\toutline%d=%.2f,%.2f;%.2f,%.2f;%.2f,%.2f;%.2f,%.2f", s, double(q[0].x), double(q[0].y),
                    double(q[1].x), double(q[1].y), double(q[2].x), double(q[2].y), double(q[3].x), double(q[3].y));
        }
        fputc('\n', out);
    }
}

CAIGoal* Goal(CAIObject* o) { return o && o->IsKindOf(CAIGoal::sClassEntry->id) ? static_cast<CAIGoal*>(o) : nullptr; }

void PrintGoals(FILE* out, const CAIStrateejomat* p, int32_t player) {
    for (CAIGoal* g = Goal(p->GetGoalList(player)); g; g = g->nextGoal) {
        fprintf(out, "goal\tplayer=%d\tclass=%s\tstatus=%d\town=", player, g->GetClassName(), g->status);
        for (uint32_t i = 0; i < g->ownGroupCount; ++i) {
            const CAIMnemePtr* o = g->ownGroups[i];
            fprintf(out, "%s%u@%.2f,%.2f", i ? ";" : "", o->currentCount, double(o->centreX), double(o->centreY));
        }
        if (const CAIMnemePtr* t = g->target)
            fprintf(out, "\ttarget=%d:%u@%.2f,%.2f", t->team, t->currentCount, double(t->centreX), double(t->centreY));
        fputc('\n', out);
    }
}

void PrintDrama(FILE* out) {
    const CAIStrateejomat* p = ai_kernel.planner;
    if (p) {
        fprintf(out, "planner\tstate=%d\trest_until=%d\n", p->pipelineState, p->restUntil);
        for (int32_t i = 0; i < int32_t(ai_kernel.playerCount) && i < kPlannerPlayers; ++i) {
            PrintFronts(out, p, i);
            PrintGoals(out, p, i);
        }
    }
    const uint32_t count = aiDrama_EventCount();
    for (; gEventsSeen < count; ++gEventsSeen) {
        const aiDrama_Event* e = aiDrama_EventAt(gEventsSeen);
        if (!e) continue;
        fprintf(out, "drama\t%u\tevent=%s\tplayer=%d\ta=%d\tb=%d\n", e->tick, EventName(e->kind), e->player, e->a,
                e->b);
    }
}

// Each front's outlines in its owner's colour, and each goal an arrow from
// its own group to its target.
void MarkDrama(AISceneCanvas& c) {
    const CAIStrateejomat* p = ai_kernel.planner;
    if (!p) return;
    for (int32_t i = 0; i < int32_t(ai_kernel.playerCount) && i < kPlannerPlayers; ++i) {
        // Side 0 blue, the others red; goals yellow.
        const uint8_t r = i == 0 ? 80 : 230, green = i == 0 ? 160 : 70, b = i == 0 ? 230 : 70;
        for (const CAIFront* f = p->frontLists[i]; f; f = f->nextFront) {
            c.Dot(f->centreX, f->centreY, 3, r, green, b);
            for (int32_t s = 0; s < int32_t(ai_kernel.playerCount) && s < kFrontOutlines; ++s) {
                if (s == i) continue;
                const AIFrontPoint* q = f->outlines[s];
                for (int k = 0; k < 4; ++k) c.Line(q[k].x, q[k].y, q[(k + 1) % 4].x, q[(k + 1) % 4].y, r, green, b);
            }
        }
        for (CAIGoal* g = Goal(p->GetGoalList(i)); g; g = g->nextGoal) {
            if (!g->target || g->ownGroupCount == 0) continue;
            const CAIMnemePtr* own = g->ownGroups[0];
            const float x0 = own->centreX, y0 = own->centreY, x1 = g->target->centreX, y1 = g->target->centreY;
            c.Line(x0, y0, x1, y1, 255, 220, 0);
            // The head: two strokes of 0.8 back from the target.
            const float length = std::sqrt((x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1));
            if (length == 0.0f) continue;
            const float dx = 0.8f * (x0 - x1) / length, dy = 0.8f * (y0 - y1) / length;
            c.Line(x1, y1, x1 + dx - 0.5f * dy, y1 + dy + 0.5f * dx, 255, 220, 0);
            c.Line(x1, y1, x1 + dx + 0.5f * dy, y1 + dy - 0.5f * dx, 255, 220, 0);
        }
    }
}

const AIScene kDramaScenes[] = {
    {"battle", "two computer armies (one English) of three foot blocks and a bow block each, 12 apart (--members)",
     Battle, PrintDrama, MarkDrama},
    {"pastoral", "a village's people go about their errands and gather now and then (--members)", Pastoral,
     PrintDrama, MarkDrama},
    {"covert", "a site's defenders go about it, or with --alarm light up and guard its cottages (--members)",
     Covert, PrintDrama, MarkDrama},
};

}  // namespace

const AISceneTable aiScenes_Dramas = {kDramaScenes, int(std::size(kDramaScenes))};
