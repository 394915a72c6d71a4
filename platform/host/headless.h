// headless.h -- the scripted back end used by tests and by runs without
// output.  A test schedules input for given passes of the program's loop;
// the loop marks each pass with host_BeginPass, and the events of pass N are
// applied at the first pump of that pass.  The clock moves only when told.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

enum HeadlessEventKind {
    HEADLESS_KEY_DOWN,     // a = key code
    HEADLESS_KEY_UP,       // a = key code
    HEADLESS_MOUSE_MOVE,   // a = x, b = y
    HEADLESS_BUTTON_DOWN,  // a = 0 left, 1 right, 2 middle
    HEADLESS_BUTTON_UP,
    HEADLESS_WHEEL,        // a = steps, up positive
    HEADLESS_CLOSE,        // the user closes the window
    HEADLESS_ACTIVATE,     // a = 1 active, 0 inactive
    HEADLESS_CLOCK,        // a = milliseconds to advance
};

struct HeadlessEvent {
    HeadlessEventKind kind;
    int32_t a = 0;
    int32_t b = 0;
};

// Only meaningful while the headless back end is current.
void hostHeadless_At(uint32_t pass, HeadlessEvent event);
void hostHeadless_KeyTap(uint32_t pass, int code);   // down on pass, up on pass + 1
void hostHeadless_SetClock(uint32_t ms);
void hostHeadless_AdvanceClock(uint32_t ms);
// Milliseconds added to the clock at the start of every pass.
void hostHeadless_SetClockPerPass(uint32_t ms);
// Passes begun so far (the pass now running is this minus one).
uint32_t hostHeadless_Pass();

// The presented frames: how many, and the last one as 16-bit pixels.
uint32_t hostHeadless_PresentCount();
const std::vector<uint16_t>& hostHeadless_Front(int* width, int* height, bool* is555);
// Texts that message boxes would have shown ("caption: text").
const std::vector<const char*>& hostHeadless_Boxes();
