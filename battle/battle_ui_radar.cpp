// battle_ui_radar.cpp -- the radar's dots round the view.  A local player's
// radar is the AI's blip table: his own side, and the enemies his soldiers
// see.  A battle of computer sides has nobody to relate the soldiers to, so
// its blip table holds the buildings only: a watcher sees every soldier,
// coloured by his side's standing with the side the camera follows.
#include "battle/battle_ui_radar.h"

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_world_player.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/camera.h"
#include "engine3d/overlay.h"

namespace {

// The radar's overlay layer, as the engine's blips use.
constexpr float kRadarLayer = 0.15f;
// No more dots than a local player's blip table holds.
constexpr int kMostDots = kAiMaxBlips;

// The AI's human behind character n, or null.
const CAIArtefact* HumanOf(int32_t n) {
    if (n < 0 || n >= ai3D_CharacterCount()) return nullptr;
    const CAIArtefact* a = aiWorld_ArtefactAtOffset(ai3D_Character(n)->aiObject);
    return a && a->Kind() == ARTEFACT_HUMAN ? a : nullptr;
}

bool PlayerValid(int32_t p) { return p >= 0 && p < kAIMaxPlayers && ai_kernel.players[p]; }

// Queues one soldier's dot when it falls inside the radar; false once the
// radar holds all it may.
bool QueueSoldier(const Matrix4* viewer, const CAIArtefact* a, int32_t watcher, int* dots) {
    if (*dots >= kMostDots) return false;
    if (!a || a->object3D < 0 || a->Condition() != ARTEFACT_ALIVE || !PlayerValid(a->owner)) return true;
    const uint32_t relation = uint32_t(ai_kernel.relations[watcher][a->owner]) & 15u;
    const int32_t colour = aiMap_BlipColour(a, relation);
    const Matrix4* frame = aiMap_BlipFrame(a);
    float x, y;
    if (colour == 0 || !frame || !ai3D_RadarPoint(viewer, frame, &x, &y)) return true;
    r3d_QueueMarker(x, y, colour);
    ++*dots;
    return true;
}

}  // namespace

int32_t battleUi_RadarWatcher() {
    for (const int32_t n : {gCamera.camSubject, gCamera.camRemembered}) {
        const CAIArtefact* a = HumanOf(n);
        if (a && PlayerValid(a->owner)) return a->owner;
    }
    for (int32_t n = 0; n < ai3D_CharacterCount(); ++n) {
        const CAIArtefact* a = HumanOf(n);
        if (a && a->Condition() == ARTEFACT_ALIVE && PlayerValid(a->owner)) return a->owner;
    }
    return -1;
}

void battleUi_DrawRadar(const Matrix4* viewer) {
    // The blip table's dots (and the zoom keys) in every battle.
    ai3D_DrawRadar(viewer);
    if (ai_HumanPlayer()) return;
    const int32_t watcher = battleUi_RadarWatcher();
    if (watcher < 0) return;
    r3d_SetOverlayLayer(kRadarLayer);
    int dots = 0;
    for (int32_t n = 0; n < ai3D_CharacterCount(); ++n)
        if (!QueueSoldier(viewer, HumanOf(n), watcher, &dots)) return;
}
