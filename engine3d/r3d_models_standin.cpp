// r3d_models_standin.cpp -- the model drawer's place until its own code
// comes: nothing is drawn, but a drawn cell still ends the sky's turn as
// the drawer would (its fog, the depth test back on), so the ground after
// it is drawn as it will be.
#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"

Instance3D* gSky_instance;
Instance3D* gMarker_instance;
bool gSky_pending;
bool gMarker_pending;

void r3d_AnimateSky() {}

void r3d_DrawCellObjects(const SceneFrame& frame, CellObjectNode* /*list*/) {
    if (!gSky_pending && !gMarker_pending) return;
    gSky_pending = gMarker_pending = false;
    gGl.End();
    gGl.Fogf(GL_FOG_DENSITY, frame.fogD * frame.fogD * frame.fogD * 60.0f);
    gGl.Enable(GL_DEPTH_TEST);
    gGl.Begin(GL_TRIANGLES);
}

void r3d_DrawInstance(const SceneFrame&, Instance3D*, bool, bool) {}
