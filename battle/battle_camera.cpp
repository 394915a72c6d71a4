// battle_camera.cpp -- whom the battle camera follows at the start (the 3D
// character of the local human's centre actor; the engine asks through the
// query installed here, as it knows nothing of the AI), and the displayed
// camera's glide after the target camera.
#include "battle/battle_camera.h"

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_site.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/frame3d.h"

namespace {

Vector3 sLookTarget{}, sLookPoint{};

// The centre soldier of a player, or -1.
int32_t CentreCharacterOf(CAIPlayer* p) {
    if (!p || !CPlayer::sClassEntry || !p->IsKindOf(CPlayer::sClassEntry->id)) return -1;
    const CAIActor* centre = static_cast<CPlayer*>(p)->GetCentreActor();
    return centre ? centre->GetObject3D() : -1;
}

// The village or stronghold the battle is fought round, when it has one.
void AddSite(CameraSubject* subject) {
    if (gBattleSite.kind != SITE_STRONGHOLD && gBattleSite.buildingCount <= 0) return;
    subject->site = true;
    ai3D_AIToWorldXZ(gBattleSite.x, gBattleSite.z, &subject->siteX, &subject->siteZ);
}

CameraSubject SubjectAndSite() {
    CAIPlayer* human = ai_HumanPlayer();
    if (!human) {
        // A battle between computer sides has no soldier of the watcher's
        // own: the camera follows the first side's centre soldier, so the
        // opening view shows the fight, not the map's start point (which
        // can lie hundreds of units off it). No player is named as local.
        for (int i = 0; i < kAIMaxPlayers; ++i) {
            const int32_t n = CentreCharacterOf(ai_kernel.players[i]);
            if (n >= 0) return {n, -1};
        }
        return {-1, -1};
    }
    return {CentreCharacterOf(human), human->index};
}

CameraSubject LocalCentreCharacter() {
    CameraSubject subject = SubjectAndSite();
    AddSite(&subject);
    return subject;
}

// The followed character's place, or the free look point without one,
// moved by the camera's ground offsets.
Vector3 LookTarget() {
    Vector3 p = gCamera.savedPoint;
    const int n = gCamera.camSubject;
    if (n >= 0 && n < ai3D_ActorCount()) math3d_FrameGetPosition(&ai3D_GetCharacterInstance(n)->frame, &p);
    p.x += gCamera.trackOffsetX;
    p.z += gCamera.trackOffsetZ;
    return p;
}

float Toward(float from, float to, float g) { return from + (to - from) * g; }

}  // namespace

void battle_InstallCameraSubject() { camera_SetSubjectQuery(&LocalCentreCharacter); }

void camera_StartDisplayed() {
    gCamera.display = gCamera.target;
    sLookTarget = LookTarget();
    sLookPoint = sLookTarget;
}

void camera_Glide(float g) {
    Matrix4& shown = gCamera.display.frame;
    const Matrix4& target = gCamera.target.frame;
    for (int i = 0; i < 3; ++i) shown.m[3][i] = Toward(shown.m[3][i], target.m[3][i], g);
    // The interface holds the look-at where it is while it steers the camera.
    if (!gCamera.camLock) sLookTarget = LookTarget();
    if (gCamera.camMode == CAMERA_TRACK) {
        sLookPoint = {Toward(sLookPoint.x, sLookTarget.x, g), Toward(sLookPoint.y, sLookTarget.y, g),
                      Toward(sLookPoint.z, sLookTarget.z, g)};
        math3d_FrameLookAt(&shown, &sLookPoint, 0);
    } else {
        sLookPoint = sLookTarget;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) shown.m[r][c] = target.m[r][c];
    }
}

int camera_FollowedCharacter() { return gCamera.camSubject; }
