// battle_play_camera.cpp -- "battle play --print camera": the camera as a
// frame leaves it, one line a frame.
#include "battle/battle_play.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/frame3d.h"
#include "engine3d/terrain.h"

namespace {

const char* ModeName(int32_t mode) {
    switch (mode) {
    case CAMERA_FREE: return "free";
    case CAMERA_UNIT_EYE: return "eye";
    case CAMERA_UNIT_BEHIND: return "behind";
    case CAMERA_TRACK: return "track";
    default: return "none";
    }
}

}  // namespace

void battlePlay_PrintCamera(FILE* out, uint32_t frame) {
    const Matrix4& t = gCamera.target.frame;
    const Matrix4& d = gCamera.display.frame;
    const float ground = terrain_HeightAt(t.m[3][0], t.m[3][2]);
    const uint16_t fov = gCamera.target.fov;
    // What the camera keeps in view: its subject's feet, or the point it
    // was left on.
    Vector3 look = gCamera.savedPoint;
    if (gCamera.camSubject >= 0 && gCamera.camSubject < ai3D_ActorCount())
        math3d_FrameGetPosition(&ai3D_GetCharacterInstance(gCamera.camSubject)->frame, &look);
    fprintf(out,
            "%u\tcamera\tmode %d %s\tsubject %d\ttarget %.3f %.3f %.3f\tdisplay %.3f %.3f %.3f\tground %.3f"
            "\tfov %u (%.1f deg)\tparameter %.2f\tlook %.3f %.3f %.3f\tfacing %.4f %.4f %.4f\n",
            unsigned(frame), int(gCamera.camMode), ModeName(gCamera.camMode), int(gCamera.camSubject),
            double(t.m[3][0]), double(t.m[3][1]), double(t.m[3][2]), double(d.m[3][0]), double(d.m[3][1]),
            double(d.m[3][2]), double(ground), unsigned(fov), double(fov) * 360.0 / 4096.0,
            double(gCamera.trackParameter), double(look.x), double(look.y), double(look.z), double(d.m[2][0]),
            double(d.m[2][1]), double(d.m[2][2]));
}
