// camera_clearance.h -- what keeps the following cameras' view of the
// soldier open: buildings hold the camera back (it comes in along its line
// to him), and the trees in the way are left out of the picture.
#pragma once

#include "engine3d/math3d.h"

struct Camera;
struct Instance3D;
struct Model;
struct PartBounds;

// An upright column round a placed object: its centre on the ground plane,
// its radius (for any heading) and the heights of its foot and top.
struct CameraColumn {
    float x, z, radius, low, high;
};

// The bounds of every part of a model's finest level together (a tree's
// trunk and its crown, a house's walls and roof); false for a model with
// none.
bool camera_ModelExtent(const Model* model, PartBounds* out);
// The column round an active instance with a model that has bounds.
bool camera_ObjectColumn(const Instance3D& instance, CameraColumn* out);
// True when p lies within the column round an object instance, with half a
// unit to spare.
bool camera_InsideObject(const Instance3D& instance, const Vector3& p);
// True for what holds the camera back: neither scenery nor a character or
// vehicle.
bool camera_Obstacle(const Instance3D* instance);
// True when no obstacle listed in the terrain quads round p, other than
// those round the subject's point, has p inside it.
bool camera_PointClear(const Vector3& p, const Vector3& subject);

// True when the column crosses the sight line from eye to head, stands
// within two units of the eye (a crown the camera is in, or nearly in, fills
// the view), or rises over the head within four units of it (a crown round
// the soldier fills the view over and behind him).
bool camera_ColumnInTheWay(const CameraColumn& column, const Vector3& eye, const Vector3& head);
// True when the column crosses the line between the two points.
bool camera_ColumnAcrossLine(const CameraColumn& column, const Vector3& from, const Vector3& to);
// Chooses the trees left out of this frame's picture: those in the way
// between the shown camera and the head of the soldier (or point) it
// follows, or right round either, and those that hide the village or
// stronghold the battle is set round when the view faces it.  Only the tracking and behind views follow; for any other mode,
// or a camera other than the display camera, nothing is left out, except
// that the soldier whose eyes the view is leaves out his own body.  Called
// by the scene render once the rings round the camera are in place.
void camera_UpdateCutaway(const Camera* shown);
// True for a tree (or the viewing soldier's body) left out of this frame's picture.
bool camera_CutAway(const Instance3D* instance);
// How many trees this frame leaves out.
int camera_CutawayCount();
