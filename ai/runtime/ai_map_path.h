// ai_map_path.h -- routes over the AI map, asked for and answered later.
//
// An actor or an agent asks with aiMap_RequestPath; requests wait in a
// first-in first-out queue and are served one at a time, at most 1000 cell
// expansions per AI tick in all, so that many requests never stall a tick.
// The answer reaches the owner during aiMap_ProcessPaths: an actor through
// CAIActor::SetPath, an agent through CAIAgent::PathReady, as (points, n),
// the points on the AI heap from the goal (index 0) to the start's cell, the
// receiver's to keep and free; (null, -1) when there is no route.  Any
// other owner receives nothing.
//
// The owner keeps the request while it waits and may cancel it between
// ticks by setting its state to AIPATH_CANCELLED.  Once the answer has been
// delivered the request is no longer the owner's: the pool hands it out
// again, so the owner must forget it and never touch it afterwards.  An
// owner that is destroyed with a request pending cancels it
// (aiMap_CancelPaths) so that nothing is ever delivered to freed memory.
//
// A request whose start and goal each lie within a cell of the last
// search's is answered from that search's tree, whatever its cost kind and
// owner: a covert request may get a plain path.
#pragma once

#include <cstdint>

class CAIObject;

enum : int32_t {
    AIPATH_CANCELLED = 0,
    AIPATH_QUEUED = 1,
    AIPATH_SEARCHING = 2,
    AIPATH_NO_PATH = 3,
    AIPATH_FOUND = 4,
    AIPATH_STRAIGHT = 5,  // answered without a search
    AIPATH_REUSE = 6,     // answered from the kept request's search
};

// Step-cost kinds: height, flat, covert (avoids cells the local player's
// troops see), covert avoiding building zones too.
enum : int32_t { AIPATH_COST_HEIGHT = 0, AIPATH_COST_FLAT = 1, AIPATH_COST_COVERT = 2, AIPATH_COST_COVERT_ZONE = 3 };

struct aiMap_PathRequest {
    CAIObject* owner;
    float fromX, fromY;
    float toX, toY;
    int32_t startCellX, startCellY;  // after clipping to the grid
    int32_t goalCellX, goalCellY;
    int32_t startOffsetX, startOffsetY;  // start cell - trunc(from)
    int32_t goalOffsetX, goalOffsetY;    // goal cell - trunc(to)
    int32_t costKind;
    int32_t pathCells;  // cells of the found path, goal and start included
    aiMap_PathRequest* next;
    int32_t state;
};

// The pool holds this many returned requests.
constexpr int32_t kAiPathPoolSize = 256;
// Expansions a tick, for every search together.
constexpr int32_t kAiPathBudget = 1000;
// A request point further off the grid than this, or not a number, gets
// (null, -1) without a search.
constexpr float kAiPathMaxOffGrid = 1024.0f;

// From aiMap_Init: the search queue emptied, a new pool (any pool and
// requests left from before given back first).
void aiMap_InitPaths();
// Queues a request (state 1) and hands it to the caller.
aiMap_PathRequest* aiMap_RequestPath(CAIObject* owner, const float* from, const float* to, int32_t costKind);
// From aiMap_Tick, once per AI tick.
void aiMap_ProcessPaths();
// Cancels every request of owner that is still waiting or being searched.
void aiMap_CancelPaths(const CAIObject* owner);
// Gives back every request (queued, current, kept) and the pool.
void aiMap_FreePaths();

// The steps of the processing, open for the tests.
void aiMap_StartNextPath();
int32_t aiMap_PathLength();
void aiMap_TracePath(float* points, int32_t n);
aiMap_PathRequest* aiMap_CurrentPath();
aiMap_PathRequest* aiMap_KeptPath();
// Requests waiting in the queue, cancelled ones included.
int32_t aiMap_QueuedPaths();
