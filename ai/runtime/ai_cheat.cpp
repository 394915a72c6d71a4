// ai_cheat.cpp -- the typed line and the tick's cheat step.
#include "ai/runtime/ai_cheat.h"

#include <cstring>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_player.h"
#include "kernel/trace.h"

namespace {

// The codes are game content, not credentials: they guard nothing, and they
// stay here, in one place.
constexpr const char* kSwitchCode = "ombralintozeck";
constexpr const char* kKillOwnCode = "ran cold harbour";
constexpr const char* kBurnCode = "pelmark";
constexpr const char* kInvincibleCode = "onion barrel";
constexpr const char* kResourcesCode = "copper fox";

// The own troops' death throe.
constexpr uint32_t kCheatDeathAction = 0x10000010u;
constexpr float kCheatDeathHit = 1000.0f;

// Null until a line is installed. ai_Reset leaves it alone, so an installed line carries over from
// battle to battle.
AICheatLineFn gCheatLine = nullptr;

// Whole-line comparison; only the letters A-Z fold to lower case.
bool SameLine(const char* typed, const char* code) {
    for (;; ++typed, ++code) {
        char c = *typed;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        // Only the typed side is folded, so the codes themselves must be in lower case. "Copper
        // Fox" matches; "copper foxes" fails where its 'e' meets the code's closing zero, and a
        // line that stops short fails the same way, so neither string is read past its end.
        if (c != *code) return false;
        if (!c) return true;
    }
}

bool KindOf(const CAIActor* a, const char* className) {
    // An unregistered class name has no entry and gives false.
    const AIClassEntry* entry = aiClass_FindByName(className);
    return entry && a->IsKindOf(entry->id);
}

// The typist's own side, or -1 when there is none to act on.
int32_t OwnSide() {
    const int32_t p = ai_kernel.typedTextPlayer;
    // ai_SetCheatText stores the index unchecked and ai_Reset sets it to -1, so the range is
    // tested here before it indexes a table.
    return p >= 0 && p < kAIMaxPlayers ? p : -1;
}

void KillOwnTroops() {
    const int32_t side = OwnSide();
    if (side < 0) return;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (!a || a->Condition() != ARTEFACT_ALIVE || !KindOf(a, "CAIHuman")) continue;
        const int32_t owner = a->owner;
        // The owner must be in range before it picks a column in the typist's row of relations.
        if (owner < 0 || owner >= kAIMaxPlayers || ai_kernel.relations[side][owner] != AI_RELATION_SELF) continue;
        a->Damage(kCheatDeathHit);
        const float here[2] = {a->x, a->y};
        a->PlayAction(kCheatDeathAction, here, a->facing, 0);
    }
}

// Asks for no side: living actors of every owner are offered to the SetBurning hook, and those it
// accepts are scheduled for the next tick.
void BurnBuildings() {
    const auto burn = aiModel_Calls().SetBurning;
    if (!burn) return;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (!a || a->Condition() != ARTEFACT_ALIVE) continue;
        // Its next update starts the fire.
        if (burn(a)) CAIActor::ScheduleAt(a, ai_kernel.tick + 1);
    }
}

void MakeInvincible() {
    const int32_t side = OwnSide();
    if (side < 0 || !ai_kernel.players[side]) return;
    ai_kernel.players[side]->SetDamageFactor(0.0f);
}

// The confirmation of an accepted line, or null.
const char* Check(const char* line) {
    if (!ai_kernel.cheatMode) {
        // While the mode is off, the other codes are refused like ordinary text.
        if (!SameLine(line, kSwitchCode)) return nullptr;
        ai_kernel.cheatMode = 1;
        return "AI CHEATS ENABLED";
    }
    // The same code switches the mode off again. The damage factor and the resources flag set
    // meanwhile stay as they are.
    if (SameLine(line, kSwitchCode)) {
        ai_kernel.cheatMode = 0;
        return "AI CHEATS DISABLED";
    }
    if (SameLine(line, kKillOwnCode)) {
        KillOwnTroops();
        return "ALL OWN DEAD";
    }
    if (SameLine(line, kBurnCode)) {
        BurnBuildings();
        return "ALL BUILDINGS BURNT";
    }
    if (SameLine(line, kInvincibleCode)) {
        MakeInvincible();
        return "ALL TROOPS INVINCIBLE";
    }
    if (SameLine(line, kResourcesCode)) {
        ai_kernel.resourcesTransferred = 1;
        return "ALL RESOURCES TRANSFERRED";
    }
    return nullptr;
}

}  // namespace

void ai_SetCheatText(const char* text, int32_t player) {
    if (!text) text = "";
    strncpy(ai_kernel.typedText, text, sizeof ai_kernel.typedText - 1);
    // strncpy writes no terminator when the text fills the room, so the last byte is set by hand.
    ai_kernel.typedText[sizeof ai_kernel.typedText - 1] = 0;
    ai_kernel.typedTextPlayer = player;
}

void ai_SetCheatLine(AICheatLineFn line) { gCheatLine = line; }

void ai_CheckCheats() {
    const char* confirmation = ai_kernel.typedText[0] ? Check(ai_kernel.typedText) : nullptr;
    // Emptied whether or not a code matched, so a line acts once. The confirmation is a string
    // literal and outlives this.
    ai_kernel.typedText[0] = 0;
    if (!confirmation) return;
    if (gCheatLine)
        gCheatLine(confirmation);
    else
        trace_Print("%s", confirmation);
}
