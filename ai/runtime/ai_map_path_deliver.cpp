// ai_map_path_deliver.cpp -- the answer of a route request handed to the
// object that asked for it.
#include "ai/runtime/ai_map_path_deliver.h"

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_root.h"

void aiMap_DeliverPath(CAIObject* owner, float* points, int32_t n) {
    if (owner && owner->IsKindOf(CAIArtefact::sClassEntry->id)) {
        // Only actors keep paths; a plain artefact has nowhere to put one.
        if (owner->IsKindOf(CAIActor::sClassEntry->id)) {
            static_cast<CAIActor*>(owner)->SetPath(points, n);
            return;
        }
    } else if (owner && owner->IsKindOf(CAIAgent::sClassEntry->id)) {
        static_cast<CAIAgent*>(owner)->PathReady(points, n);
        return;
    }
    if (points) aiRoot_Free(points);
}
