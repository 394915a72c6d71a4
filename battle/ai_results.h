// ai_results.h -- the end of a battle: the last outcomes are settled, the
// game file "Results" is written from the battle world, every AI module's
// end-of-battle hook runs and the AI heap goes.
#pragma once

// Runs once per battle, after the 3D teardown and before the motion and
// timed-event pools are released.  Afterwards the AI world no longer exists.
void aiSetup_WriteResults();

// The losses of an abandoned battle (game result -2): the local human's
// units lose soldiers by their leaders' third ability, and every player still
// undecided gets an outcome (1 for the local human, 4 for the rest).
void aiResults_MarkAbandonLosses();

// Every battle module's end in order, the AI heap last but for the 3D
// objects, the ordnance and the music (what the writer runs after the file).
void aiResults_RunEndHooks();
