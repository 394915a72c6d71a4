// ai3d_fire_lights.cpp -- the fire lights of burning objects: each flares
// while its fire burns, fades once it is out, flickers and lights the
// terrain round its object.
#include "engine3d/ai3d_services.h"
#include "engine3d/terrain_lod.h"
#include "engine3d/timed_event.h"
#include "kernel/crand.h"

// The terrain light finds the levels of its instance itself: the level
// count the scene passes has no use here.
void ai3D_UpdateFireLights(int) {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (!w.fireLightCount || !w.fireLight || !w.removeFireLight) return;
    for (int i = 0; i < w.fireLightCount();) {
        Ai3dFireLight* light = w.fireLight(i);
        if (light->active) {
            light->intensity += 0.024f;
            if (light->intensity > 6.0f) light->intensity = 6.0f;
        } else {
            light->intensity -= 0.02f;
            if (light->intensity <= 0.0f) {
                // The last entry takes its place and is looked at next.
                w.removeFireLight(i);
                continue;
            }
        }
        const float flicker = 2.0f * float(crand_Next()) / 32768.0f;
        if (light->instance) terrain_ApplyLight(light->instance, light->intensity + flicker);
        ++i;
    }
}
