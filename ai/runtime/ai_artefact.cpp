// ai_artefact.cpp -- CAIArtefact's construction.
#include "ai/runtime/ai_artefact.h"

CAIArtefact::CAIArtefact() {
    // Shown on the minimap, relation 3 until the owner is set; bit 28 is kept
    // from whatever was there (the AI heap hands out zeroed blocks).
    state = (state & kArtefactKeepBit) | kArtefactMinimapBit | (3u << 12);
}

void aiArtefact_RegisterClasses() { CAIArtefact::RegisterClass(); }
