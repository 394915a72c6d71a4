// rm_day_standins.h -- STAND-INS: the two steps of the world's day whose
// modules are not built yet.  Each does nothing; each is replaced whole by
// the real one, and this file goes when the last is.
#pragma once

// One clan's turn: a minor clan's army pass, every clan's agents, then the
// decisions of the next clan of the turn table.
void clan_DailyTurn();
