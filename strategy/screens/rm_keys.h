// rm_keys.h -- the strategic game's keys: the ones every screen shares, the
// map screens', the workforce and town screens', and the shell's state keys
// that the pass reads after its frame.  Keys are polled from keyState once a
// frame and debounced one of four ways: held keys (zoom, scroll) act on every
// frame they are down; pressed keys act on the frame they go down, once a
// press however long they are held; waited keys act once and then read the
// keyboard until the key is up, holding the frame; the shell's keys act once
// a press.
#pragma once

#include <cstdint>

// Every location, army and caravan shown whatever the player's clan knows;
// the diplomacy list offers every action.  0 at program start, not saved.
extern int16_t gShowAll;
// Set while the map keys pull the view toward the cursor: the map's hover
// waits meanwhile.
extern uint8_t gMapFollowCursor;
// The building panel's other picture of automatic management.
extern int16_t gAutomanageFractal;
// The shell key that fired and has not been seen up since (F9, F10), 0 none.
extern uint8_t gShellKeyLatch;

// Steps of the player's clock speed, and its bounds.
constexpr float RM_CLOCK_STEP = 0.2f;
constexpr float RM_CLOCK_MAX = 90.0f;

void rmScreen_GlobalKeys();
// cmap, ctrade, cmessage, ttrade, and tmilitar while its map is open.
void rmScreen_MapKeys();
void rmScreen_TworkersKeys();
void rmScreen_TmainKeys();
// The pass's state keys, after its frame, also while pages show.
void rm_ShellKeys();

// Reads the keyboard until the key is up (each read pumps the host's
// events, so a closed window ends the wait too).
void rmScreen_WaitKeyUp(int key);
// The clan after or before this one in the campaign's range, wrapping.
int rmScreen_NextClan(int clan, int step);
// Page Up and Page Down: the clan becomes the player's with only its major
// flags, turn table and known mask rebuilt (what it has conquered and the
// names it has given stay), its first location current and the screen
// entered anew.
void rmScreen_SwitchPlayerClan(int clan);
// Renames go through a buffer of the keys' own, copied into the record as
// the typing goes: the record may move in the heap meanwhile.  Called by
// the frame after each frame of typing.
void rmScreen_RenameStore();
// How Ctrl+X leaves: the standard exit unless a test puts its own; null
// puts the standard exit back.
using rmScreen_ExitFn = void (*)(int status);
void rmScreen_SetExit(rmScreen_ExitFn exitFn);
// Forgets the latch and any rename (new campaign, load, tests).
void rmScreen_ResetKeys();
// The frame's keys become the ones the next frame's presses are told from;
// the frame calls it once at its end, whatever it read.
void rmScreen_KeysFrameEnd();
// Down on this frame and up on the frame before.
bool rmScreen_KeyPressed(int key);
