// ai_artefact.h -- CAIArtefact, the base of every AI object with a place on
// the battlefield.  For now it carries its fields and the state word that
// the tick, the messages and the selections read; its moves, damage and map
// bookkeeping arrive with the AI map.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

// State word fields.
constexpr uint32_t kArtefactConditionMask = 0x0000000Fu;  // 0 active, 1 dying, 2 on the dying list, 3 dead
constexpr uint32_t kArtefactKindShift = 16;
constexpr uint32_t kArtefactMarkBit = 1u << 25;
constexpr uint32_t kArtefactMinimapBit = 1u << 27;
constexpr uint32_t kArtefactKeepBit = 1u << 28;
constexpr uint32_t kArtefactLeaderBit = 1u << 31;
enum : uint32_t { ARTEFACT_HUMAN = 1, ARTEFACT_MODEL = 3, ARTEFACT_VEHICLE = 4 };

class CAIArtefact : public CAIObject {
    AI_CLASS(CAIArtefact, CAIObject)
public:
    CAIArtefact();

    uint32_t Condition() const { return state & kArtefactConditionMask; }
    void SetCondition(uint32_t c) { state = (state & ~kArtefactConditionMask) | (c & 15u); }
    uint32_t Kind() const { return (state >> kArtefactKindShift) & 15u; }
    void SetKind(uint32_t kind) {
        state = (state & ~(15u << kArtefactKindShift)) | ((kind & 15u) << kArtefactKindShift);
    }
    bool IsMarked() const { return (state & kArtefactMarkBit) != 0; }

    float x = 0.0f, y = 0.0f;
    float groundHeight = -1.0f;
    int32_t facing = 0;
    CAIArtefact* nextInCell = nullptr;
    void* cell = nullptr;
    void* floor = nullptr;
    int32_t owner = -1;
    int32_t object3D = -1;
    int32_t blip = -1;
    float health = 0.0f;
    float radius = 0.0f;
    float bodyHeight = 0.0f;
    float strength = 0.0f;
    uint32_t state = 0;
    uint32_t lowFlags = 0;
};

// Registers CAIArtefact (from the boot sequence).
void aiArtefact_RegisterClasses();
