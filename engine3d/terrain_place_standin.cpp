// terrain_place_standin.cpp -- the terrain's cell lists until they exist: a
// moving instance is only put at its point on the ground.
#include "engine3d/ai3d_services.h"
#include "engine3d/instance3d.h"
#include "engine3d/terrain.h"

void terrain_PlaceObject(Instance3D* instance, float x, float z, int) {
    instance_SetX(instance, x);
    instance_SetZ(instance, z);
    instance_SetY(instance, ai3D_GetGroundHeight(x, z));
}
