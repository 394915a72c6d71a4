// ai_map_hooks.cpp -- the sight module's parts of the map's lifetime, until
// that module exists: no sight table to build beyond emptying the cell rings
// and the minimap.
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"

void aiMap_BuildSightTable() {
    gAiEnterRing.read = gAiEnterRing.write = 0;
    gAiLeaveRing.read = gAiLeaveRing.write = 0;
    gAiBlipCount = 0;
}

void aiMap_ProcessCellQueues() {}
