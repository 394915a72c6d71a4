// ai_cheat.h -- the battle's typed text compared with the cheat codes.
#pragma once

// The tick's cheat step, run while typed text is waiting.  The codes arrive
// with the battle's cheat input; until then the text is simply consumed.
void ai_CheckTypedText();
