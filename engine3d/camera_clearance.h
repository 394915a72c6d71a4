// camera_clearance.h -- what keeps the tracking camera out of trees and
// buildings: the objects the terrain quads list round a point.
#pragma once

#include "engine3d/math3d.h"

struct Instance3D;

// True when p lies within the upright column round an object instance (its
// model's bounds, scaled, with half a unit to spare).
bool camera_InsideObject(const Instance3D& instance, const Vector3& p);
// True when no object listed in the terrain quads round p, other than those
// round the subject's point, has p inside it.
bool camera_PointClear(const Vector3& p, const Vector3& subject);
