// ai_battle_scenes.cpp -- the harness's built-in scenes.  Distances are AI
// map units on the shipped tuning: a soldier's sight at the lowest rank
// reaches 4.096, a claymore or broadsword 0.128 to 0.576, a longbow 0.768
// to 3.84; files of a formation stand 0.192 apart and ranks 0.32.
#include "ai/world/harness/ai_battle_scenes.h"

#include <cstring>
#include <iterator>

#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"

namespace {

// Equipment codes of the battle game file.
constexpr int32_t kBroadSword = 2, kShortSpear = 5, kLongBow = 12;
constexpr int32_t kTarge = 1;
constexpr int32_t kChainMail = 1, kLeather = 2;

constexpr float kMiddle = 128.0f;
constexpr float kFileSpacing = 0.192f;
constexpr float kRankSpacing = 0.32f;
constexpr int32_t kEast = 0, kWest = 2048;

// The fighting scenes start with the enemy already close, so their humans
// have seen it coming (aiHarness_SeenComing).

// Two equal swordsmen 2.5 apart, face to face, each in the other's sight.
void Duel(CAIBattleHarness& h, const AISceneOptions&) {
    const AIHarnessHuman swordsman{kBroadSword, kTarge, kLeather, 0.0f, false};
    aiHarness_SeenComing(h.Human(0, swordsman, kMiddle - 1.25f, kMiddle, kEast));
    aiHarness_SeenComing(h.Human(1, swordsman, kMiddle + 1.25f, kMiddle, kWest));
}

// Five raw longbowmen without shields facing a block of spearmen four ranks
// deep whose front stands 3.2 off, inside the bows' reach.  The spearmen
// keep their ranks (as a formation holds them), so they stand and take the
// arrows rather than charge.
void Archers(CAIBattleHarness& h, const AISceneOptions&) {
    const AIHarnessHuman bowman{kLongBow, 0, 0, 0.0f, false};
    const AIHarnessHuman spearman{kShortSpear, kTarge, kLeather, 0.0f, false};
    const float archersX = kMiddle - 1.6f;
    for (int i = 0; i < 5; ++i) aiHarness_SeenComing(h.Human(0, bowman, archersX, kMiddle + float(i - 2) * 0.4f, kEast));
    for (int rank = 0; rank < 4; ++rank)
        for (int file = 0; file < 6; ++file) {
            CAIHuman* s = h.Human(1, spearman, archersX + 3.2f + float(rank) * kRankSpacing,
                                  kMiddle + (float(file) - 2.5f) * kFileSpacing, kWest);
            aiHarness_SeenComing(s)->humanFlags |= HUMAN_KEEPING_RANKS;
        }
}

const AIScene kBasicScenes[] = {
    {"duel", "two equal swordsmen facing each other", Duel},
    {"archers", "raw longbowmen facing a block of spearmen four ranks deep", Archers},
};
const AISceneTable kBasic = {kBasicScenes, int(std::size(kBasicScenes))};

}  // namespace

// Each topic's table, in the order the usage text lists them.
const AISceneTable* const kTables[] = {
    &kBasic,
    &aiScenes_Walkers,
    &aiScenes_Formations,
    &aiScenes_Attacks,
    &aiScenes_Retreats,
    &aiScenes_Dramas,
    &aiScenes_Siege,
    &aiScenes_Caravans,
};

int aiScene_Count() {
    int n = 0;
    for (const AISceneTable* t : kTables) n += t->count;
    return n;
}

const AIScene& aiScene_At(int i) {
    for (const AISceneTable* t : kTables) {
        if (i < t->count) return t->scenes[i];
        i -= t->count;
    }
    return kBasicScenes[0];
}

const AIScene* aiScene_Find(const char* name) {
    if (!name) return nullptr;
    for (const AISceneTable* t : kTables)
        for (int i = 0; i < t->count; ++i)
            if (strcmp(t->scenes[i].name, name) == 0) return &t->scenes[i];
    return nullptr;
}

void aiScene_Armies(CAIBattleHarness& h, int perSide, float gap) {
    const AIHarnessHuman soldier{kBroadSword, kTarge, kChainMail, 0.0f, false};
    constexpr int kFiles = 20;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < perSide; ++i) {
            const int rank = i / kFiles, file = i % kFiles;
            const float x = kMiddle + sign * (gap * 0.5f + float(rank) * kRankSpacing);
            const float y = kMiddle + (float(file) - float(kFiles - 1) * 0.5f) * kFileSpacing;
            h.Human(side, soldier, x, y, side == 0 ? kEast : kWest);
        }
    }
}
