// ai_map_hooks.cpp -- the path and sight modules' parts of the map's
// lifetime, until those modules exist: no paths to trace, and no sight
// table to build beyond emptying the cell rings and the minimap.
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"

void aiMap_InitPaths() {}

void aiMap_BuildSightTable() {
    gAiEnterRing.read = gAiEnterRing.write = 0;
    gAiLeaveRing.read = gAiLeaveRing.write = 0;
    gAiBlipCount = 0;
}

void aiMap_ProcessPaths() {}

void aiMap_ProcessCellQueues() {}
