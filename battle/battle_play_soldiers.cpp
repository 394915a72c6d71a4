// battle_play_soldiers.cpp -- the "soldiers" printer of "battle play": where
// every soldier is once a simulated second, and where each building stands
// at the first frame, so a scripted battle can be planned against the map.
#include "battle/battle_play.h"

#include "ai/runtime/ai_artefact.h"
#include "ai/world/ai_world_player.h"
#include "engine3d/ai3d_bridge.h"
#include "platform/host/headless.h"

namespace {

constexpr uint32_t kFramesASecond = 60;

void PrintBuildings(FILE* out, uint32_t frame) {
    for (int g = 0; g < kAi3dBuildingGroups; ++g) {
        const BuildingGroup* group = ai3D_Group(g);
        for (int i = 0; i < group->count && i < kAi3dGroupBuildings; ++i) {
            const BuildingSlot& s = group->slots[i];
            const CAIArtefact* a = aiWorld_ArtefactAtOffset(s.aiObject);
            if (!a) continue;
            fprintf(out, "%u\tbuilding\t%d\t%.1f\t%.1f\tradius=%.1f\thealth=%.0f\tside=%d\n", frame, i | g << 16,
                    double(a->x), double(a->y), double(a->radius), double(a->health), int(a->owner));
        }
    }
}

void PrintSoldiers(FILE* out, uint32_t frame) {
    if (frame == 0) PrintBuildings(out, frame);
    if (frame % kFramesASecond != 0) return;
    // The host's pass too: a script's lines count passes, not frames.
    fprintf(out, "%u\tpass\t%u\n", frame, unsigned(hostHeadless_Pass()));
    for (int n = 0; n < ai3D_CharacterCount(); ++n) {
        const CAIArtefact* a = aiWorld_ArtefactAtOffset(ai3D_Character(n)->aiObject);
        if (!a) continue;
        fprintf(out, "%u\tsoldier\t%d\tside=%d\tcondition=%u\t%.1f\t%.1f\thealth=%.0f\tinside=%d\n", frame, n,
                int(a->owner), unsigned(a->Condition()), double(a->x), double(a->y), double(a->health),
                int(a->IsInside()));
    }
}

}  // namespace

bool battlePlay_RegisterSoldiers() { return battlePlay_AddPrinter("soldiers", PrintSoldiers); }
