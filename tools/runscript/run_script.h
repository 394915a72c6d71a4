// run_script.h -- the scripts of "glentool run": what the person at the
// keyboard does, pass by pass, and when to take a picture of the screen.
//
//   PASS key NAME down|up|tap|press  NAME as the key constants without KEY_
//   PASS mouse X Y                 the cursor to pixel (X, Y) of the image
//   PASS button left|right|middle down|up
//   PASS wheel N                   N notches, up positive
//   PASS clock MS                  the clock moves on MS milliseconds
//   PASS shot FILE.png             the last frame shown by the end of PASS
//   PASS overlay FILE.txt          the battle's last overlay list, as drawn
//   PASS close                     the window is closed
//
// Blank lines and text after '#' are ignored.  A tap is down on PASS and up
// on the next pass.  A press is down on PASS and up as soon as the program,
// within PASS, reads the keyboard again: the release that a key's handler
// waits for before the pass goes on.  A script without a close line closes the window on the
// pass after the last one it names, so that every run ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless.h"

struct RunEvent {
    uint32_t pass;
    HeadlessEvent event;
    // Comes with the program's next read within the pass, not at its start.
    bool duringPass = false;
};

struct RunShot {
    uint32_t pass;
    std::string file;
    bool overlay = false;  // the overlay list instead of a picture
};

struct RunScript {
    std::vector<RunEvent> events;
    std::vector<RunShot> shots;
    bool closes = false;   // some line closes the window
    uint32_t lastPass = 0; // the highest pass a line names (a tap's up counts)
};

// Reads the whole text.  On a bad line returns false with its number
// (from 1) and what is wrong with it.
bool runScript_Parse(const std::string& text, RunScript* script, int* badLine, std::string* why);
