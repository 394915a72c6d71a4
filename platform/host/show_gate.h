// show_gate.h -- what the window last showed of the 2D images, so that a
// frame whose pixels are the ones already on show is not sent again.
//
// A 2D screen redraws itself every pass, but a still menu or map draws the
// same pixels pass after pass; sending them through the window's renderer
// is what costs (a software GL under a virtual display spends most of a
// core on it).  The SDL back end asks the gate before each show.
#pragma once

#include "platform/host/host.h"

// True when the rectangle of the image must go to the window: its pixels
// differ from the last ones shown, it is another image, size or format, or
// the window lost what it showed (hostShow_Invalidate).  Remembers the
// pixels it lets through.
bool hostShow_Changed(const HostImage* image, bool is555, const HostRect& rect);
// The window no longer holds the last shown pixels: it was uncovered, the
// renderer was made anew or the battle's GL drew over it.
void hostShow_Invalidate();
// Forgets the remembered pixels and their memory.
void hostShow_Reset();
