// ai_world_player.h -- CPlayer, a battle side: the AI player extended with
// the order state that the command stream fills unit by unit before an
// order is given.  The top of its clan tree (its clans and the counts the
// census keeps) is the census's side record of the player's index
// (aiWorld_GetSide), so that the census counts any player alike.
//
// Every operation that a command packet reaches takes what a packet
// carries (unit and army indexes, AI heap offsets, world coordinates) and
// checks it: a bad value is traced as a warning and changes nothing.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_player.h"

#include "ai/world/ai_world.h"

class CAIActor;
class CAIArtefact;

constexpr int kPlayerTargetRoom = 16;

class CPlayer : public CAIPlayer {
    AI_CLASS(CPlayer, CAIPlayer)
public:
    CPlayer();
    ~CPlayer() override;

    // May mark members so that this round of the order leaves them out.
    const AIClassEntry* ChooseAgentClass(const AIClassEntry* requested, CAISelectionSet* members,
                                         CAISelectionSet* targets) override;
    // Also hands every clan of the list this player's index.
    void SetControl(int32_t type) override;

    // The unit's mask loses the bits at and above its roster count, then
    // takes `bits` by exclusive or.
    void ToggleUnitMembers(int32_t unitIndex, uint32_t bits);
    void SelectUnit(int32_t unitIndex);
    void DeselectUnit(int32_t unitIndex);
    // The artefact at that AI heap offset leaves the target list when it is
    // in it (the last target takes its place), else it joins a list with
    // room.
    void ToggleTarget(uint32_t offset);
    void ClearSelection();
    // World x, z and heading (0x7FFF for none); a coordinate of 0 or less,
    // or one that is not finite, is not given (-1.0).
    void SetOrderPoint(float worldX, float worldZ, int32_t heading);
    void GiveOrder(const AIClassEntry* agentClass, int queued);
    // The first actor in play of the first clan in play that has one.
    CAIActor* GetCentreActor() const;
    // The id of the class "CAI" + word, 0 when there is none.
    static uint32_t ClassIdForOrderWord(const char* word);
    void ToggleArmy(int32_t armyIndex);

    // A bit per army index; only the army toggle sets one.
    uint32_t armySelection = 0;
    // Bit j selects the soldier at roster position j of the unit.
    uint32_t unitMembers[kAiMaxUnits] = {};
    CAIArtefact* targets[kPlayerTargetRoom] = {};
    uint32_t targetCount = 0;
    float orderPointX = -1.0f, orderPointZ = -1.0f;
    int32_t orderHeading = kNoFacing;
    int32_t lastWord = 1;

private:
    void GiveLeaveModelOrder(const AIClassEntry* agentClass);
    void RemoveTargetAt(uint32_t i);
};

// The live artefact whose object block lies at an AI heap offset, or none.
CAIArtefact* aiWorld_ArtefactAtOffset(uint32_t offset);

// Enters CPlayer in the class registry (once), from the boot after the
// world's other classes.
void aiWorld_RegisterPlayerClass();
