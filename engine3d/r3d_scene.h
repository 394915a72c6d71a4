// r3d_scene.h -- the battle's 3D view: the frame set-up and terrain walk
// (r3d_scene.cpp, r3d_terrain.cpp) and the model drawer (r3d_models.cpp),
// which the terrain's vertex pass calls for the objects of each drawn cell.
//
// Both halves project, light and clip the same way, so the shared point
// rules live here: a point in front of the near limit (camera depth above
// 0.01) becomes pixels with q = 0.01 / zc; one at or behind it keeps its
// camera-space x and y with q = zc - 0.02, negative, so that clipping can
// find it again.
#pragma once

#include <cstdint>

#include "engine3d/camera.h"
#include "engine3d/math3d.h"
#include "engine3d/viewport.h"

struct Instance3D;
struct LodCell;
struct CellObjectNode;
struct Model;

// A projected point: the layout of the terrain cell's vertex and of every
// entry of the screen point list.  colour: byte 0 blue, byte 1 green,
// byte 2 red (through the intensity ramp), byte 3 spare or light stamp.
struct ScreenPoint {
    float x, y, q;
    uint8_t colour[4];
};
static_assert(sizeof(ScreenPoint) == 16);

// Light factors with two channels packed in 16-bit lanes of one word.
struct PackedLight {
    uint32_t a02, a1;  // ambient
    uint32_t s02, s1;  // sun (or a fire light at night)
};

// What the set-up computes once a frame and the passes read.
struct SceneFrame {
    const Viewport* viewport;
    const Camera* camera;
    Matrix4 view;           // inverse of the camera frame
    float centreX, centreY;  // viewport centre, pixels
    float f;                // focal length, pixels
    float k;                // f / 0.01
    float cosA, invSinA;    // the view cone's half-diagonal
    PackedLight light;
    float fogD;             // gFog_distance at the set-up
};

// ---- Shared point rules (r3d_scene.cpp) -------------------------------------
// Camera-space point to screen point, as above.
void r3d_ProjectPoint(const SceneFrame& frame, const Vector3& cameraSpace, ScreenPoint* out);
// Packs the frame's ambient and a light colour word (bytes 0-2) as the
// vertex and cell lighting read them.
PackedLight r3d_PackLight(uint32_t ambientColour, uint32_t lightColour);
// Colour word of a vertex lit by factor m (0 when facing away).
uint32_t r3d_LightColour(const PackedLight& light, int32_t m);
// Sends one triangle of three points in the convention of r3d.h, clipping
// at the near limit: an edge from a point behind to one in front is cut at
// camera depth 0.02 and the cut point gets q = cutQ (0.5, or 0.55 for a
// biased face), with colour bytes and texture coordinates interpolated.  A
// triangle wholly behind sends nothing.  st: (s, t) for each point.  The
// points are passed as projected: a biased face (cutQ 0.55) has the q of
// its corners in front multiplied by 1.1 here, as they are sent.  A point
// whose q is not a number sends nothing.
void r3d_SendTriangle(const SceneFrame& frame, const ScreenPoint* p[3], const float st[3][2],
                      float cutQ);

// ---- Frame and terrain (r3d_scene.cpp, r3d_terrain.cpp) ---------------------
// The battle frame's 3D view; the third argument is not used.
int32_t r3d_RenderScene(const Viewport* viewport, const Camera* camera, int32_t unused);
// Set by the battle interface's move tool: draw the order marker this frame.
extern bool gOrder_marker_request;
// The terrain frame number: raised at every r3d_RenderScene, stored in each
// projected cell (the ground pick reads it).  The terrain's own counter
// (gTerrainFrame), under the renderer's name: there is one.
extern int32_t& gTerrain_frame;
// Where the label pass leaves a character's label point and size (pixels,
// size 0 when not on screen) among its Character3D's own words.
constexpr int kCharacterLabelX = 1;
constexpr int kCharacterLabelY = 2;
constexpr int kCharacterLabelSize = 3;

// ---- Models (r3d_models.cpp) -------------------------------------------------
// Screen point list capacity; a model level with more vertices is refused
// when it loads.
constexpr int kScreenPointCount = 1500;
// The sky (objects\skybox) and the order marker; null until the models load.
extern Instance3D* gSky_instance;
extern Instance3D* gMarker_instance;
// The model lists' start points both at records holding the sky box and the
// arrow, and their shut-down (null models) back at null.
void r3d_SetFixedModels(Model* sky, Model* arrow);
// Marked pending by the frame set-up, cleared when drawn.
extern bool gSky_pending;
extern bool gMarker_pending;
// Moves every texture coordinate of the sky's finest faces by 0.007.
void r3d_AnimateSky();
// The objects of one drawn cell (the pending sky and marker first), each
// bracketed by batch end and begin and the object fog density.
void r3d_DrawCellObjects(const SceneFrame& frame, CellObjectNode* list);
// One instance through level choice, cone test, lighting, vertices and
// faces.  isSky / isMarker: heading-only frame; the sky skips the cone.
void r3d_DrawInstance(const SceneFrame& frame, Instance3D* instance, bool headingOnly, bool always);
