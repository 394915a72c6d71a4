// battle_ui_forces.h -- what the player sees of the own forces: the army
// tabs and the open army's page down the panel column, the strip of what
// is selected along the top, the leaders' portraits along the bottom, the
// health bars over the selected, and the camera subject's panel.  The
// leader portraits are textures of their own, drawn at once rather than
// through the overlay list.
//
// What these panels need of the AI beyond the selection's world comes
// through BattleUiForces, which the battle installs over its AI and the
// tests over tables of their own.
#pragma once

#include <cstdint>

#include "engine3d/tex_load.h"

// The behaviour code the AI gives a unit that has none to show.
constexpr int32_t kUiNoBehaviour = -1;
// The code shown for a unit none of whose soldiers follows a behaviour:
// it stands awaiting orders (the hourglass after the worry raids' three
// looks and entering a building, past the AI's own 24 codes).  Without it
// every unit of the player's side showed an empty slot until given an order.
constexpr int32_t kUiWaitingBehaviour = 28;

struct BattleUiForceArmy {
    const char* name;
    int32_t soldiers;
    int32_t leaderIndex;   // in the AI's leader table, -1 no leader
    int32_t leaderNumber;  // the leader's character number, -1 none
    int32_t centreActor;   // the character nearest the army's centre, -1 none
};

struct BattleUiForceSlot {
    int32_t kind;         // 0 empty, 1 a unit, 2 a vehicle
    int32_t behaviour;    // a unit's behaviour code, or kUiNoBehaviour
    int32_t vehicleType;
    int32_t soldiers;     // a unit's soldier count
    int32_t centre;       // a unit's centre soldier or the vehicle's number, -1 none
};

struct BattleUiForceActor {
    int32_t behaviour;    // a soldier's unit's behaviour code, or kUiNoBehaviour
    int32_t vehicleType;
    int32_t leaderIndex;  // -1 when not a leader
    float colourValue;    // 0 to below 1: the colour of its health bar
    int32_t crew, crewNeeded;  // a vehicle's mounted crew and the crew it takes
    float x, z;           // on the ground, world units
};

struct BattleUiForces {
    // The AI's leader table: its count and each leader's portrait number.
    int (*leaderCount)();
    int32_t (*leaderPortrait)(int leader);
    bool (*army)(const void* army, BattleUiForceArmy* out);
    bool (*slot)(const void* army, int slot, BattleUiForceSlot* out);
    bool (*actor)(int number, BattleUiForceActor* out);
};

// The battle's forces (the default) or a test's.
void battleUi_SetForces(const BattleUiForces* forces);
const BattleUiForces& battleUi_Forces();
// The battle's answers from the AI's tables and the bridge's records.
void battleUiForces_Install();
class CAIHuman;
// A human's health bar value for battleUi_HealthColour: green at ease, red
// fighting, light blue alert, blue routing.
float battleUiForces_HealthState(const CAIHuman* human);

// ---- Leader portraits ---------------------------------------------------------------

constexpr int kUiPortraitRoom = 64;
constexpr int kUiPortraitSide = 64;

struct PortraitEntry {
    TexHandle texture;
    int32_t width, height;
};
struct PortraitTable {
    PortraitEntry entries[kUiPortraitRoom];
    int32_t count;
    int32_t base;  // the count before this battle's leaders were loaded
};
extern PortraitTable gPortraits;

// "dsprites\leader00" with the portrait number less one in its last two
// digits; false (and nothing written) outside 1-60.  name holds 18 bytes.
bool battleUi_PortraitName(int32_t portrait, char* name);
void battleUi_ResetPortraits();
void battleUi_LoadPortraits();
// One textured rectangle, queued on the overlay layer of the given depth:
// a panel's picture, over the view and the markers standing in it (layer
// 1.0) and under the panels' buttons and text.  With a page texture the
// sprite's rectangle of its page at w x h; without, the portrait table's
// entry at its own size (nothing for an entry past the table).
void battleUi_DrawPortrait(int x, int y, int entry, int32_t flags, float depth, int w, int h, TexHandle page);

// ---- The panels -----------------------------------------------------------------------

// The army page state: open page 0 none, else 1 + the army's index in the
// army list; the page Space reopens; the digit whose tab Right Alt opened.
struct ArmyPageState {
    uint8_t open;
    uint8_t remembered;
    int16_t latchedKey;
};
extern ArmyPageState gArmyPage;

// The set-up: no page open, the first remembered, Space's page hook.
void battleUi_ResetArmyPage();
// The open page's army index, -1 none.
int battleUi_OpenArmyPage();
// Space with nothing selected: closes the open page (remembering it) or
// opens the remembered one.
void battleUi_ToggleArmyPage();

void battleUi_DrawArmyPanel();
void battleUi_DrawSelectionStrip();
void battleUi_DrawLeaderBar();
// The bars, four overlay items each, stop short of leaving fewer than
// kUiRoomAfterBars items free for what the frame queues after them.
constexpr int kUiRoomAfterBars = 128;
void battleUi_DrawHealthBars();
void battleUi_DrawSubjectPanel();

// The health bar's colour for a value of the AI (0x00RRGGBB).  The index
// is held to the table: a value the AI let run past 0..1 takes the nearer
// end.
int32_t battleUi_HealthColour(float value);
