// text_entry.h -- a one-line editor that types into the caller's buffer from
// the polled key array, one call a frame.  The strategic game renames with
// it and the battle's interface types its own text with the same calls; one
// entry is active at a time.
#pragma once

#include <cstdint>

// Characters that are not typed but edit: delete the last, finish.
constexpr uint8_t TEXT_ENTRY_DELETE = 254;
constexpr uint8_t TEXT_ENTRY_FINISH = 255;
// Frames a held key waits before its first repeat, and between repeats.
constexpr uint8_t TEXT_ENTRY_FIRST_REPEAT = 14;
constexpr uint8_t TEXT_ENTRY_REPEAT = 4;

enum textEntry_Mode : uint8_t {
    TEXT_ENTRY_MIXED = 0,     // both cases, the shifted number row of a UK keyboard
    TEXT_ENTRY_CAPITALS = 1,  // capitals, space, delete and finish only
};

struct textEntry_State {
    char* buffer;
    int16_t maxLength;  // characters, not counting the terminator
    uint8_t cursor;     // characters typed
    uint8_t mode;
    uint8_t typed;      // a character was applied this frame
    uint8_t lastChar;   // 255 after a start, 0 while no key gives one
    uint8_t repeat;     // frames to the held key's next repeat
};
extern textEntry_State gTextEntry;
// Set by the start and cleared by Enter; callers read it to know when the
// typing has ended.
extern uint8_t gTextEntryActive;

// The buffer must hold maxLength + 1 bytes; its old text is cleared.  A
// length outside 0 to 255 is kept within it (the cursor counts in a byte).
void rmScreen_TextEntryBegin(char* buffer, int16_t maxLength, uint8_t mode);
// One frame of typing: the lowest key down, its character by the mode, the
// repeat of a held key, then delete, finish or append.
void rmScreen_TextEntryKey();
// Reads the keyboard into keyState and answers the lowest key code down,
// Shift keys left out; 0 when none.
int rmScreen_FirstKeyDown();
// The character a key gives: 0 none, TEXT_ENTRY_DELETE or _FINISH.
uint8_t textEntry_Character(int key, uint8_t mode, bool shift);
// Called when Enter ends an entry: the owner redraws its whole screen.
// Null forgets the hook.
using textEntry_Hook = void (*)();
void textEntry_SetFinishHook(textEntry_Hook hook);
// Forgets any entry (a new campaign, a load, tests).
void textEntry_Reset();
