// ai_map_path_deliver.h -- how a route's answer reaches its owner.
#pragma once

#include <cstdint>

class CAIObject;

// An actor takes (points, n) through CAIActor::SetPath, an agent through
// CAIAgent::PathReady; the points become theirs.  Any other owner (or none)
// receives nothing, and the points go back to the AI heap.
void aiMap_DeliverPath(CAIObject* owner, float* points, int32_t n);
