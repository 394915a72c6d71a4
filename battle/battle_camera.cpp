// battle_camera.cpp -- whom the battle camera follows at the start: the 3D
// character of the local human's centre actor.  The engine asks through
// the query installed here, as it knows nothing of the AI.
#include "battle/battle_camera.h"

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_world_player.h"
#include "engine3d/camera.h"

namespace {

CameraSubject LocalCentreCharacter() {
    CAIPlayer* human = ai_HumanPlayer();
    if (!human) return {-1, -1};
    if (!CPlayer::sClassEntry || !human->IsKindOf(CPlayer::sClassEntry->id)) return {-1, human->index};
    auto* player = static_cast<CPlayer*>(human);
    const CAIActor* centre = player->GetCentreActor();
    return {centre ? centre->GetObject3D() : -1, player->index};
}

}  // namespace

void battle_InstallCameraSubject() { camera_SetSubjectQuery(&LocalCentreCharacter); }
