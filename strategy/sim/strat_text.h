// strat_text.h -- registration of the strategic texts, calendar and news.
#pragma once

// Registers the news classes' keys and, for state 6, the text database's
// blocks, the calendar's name pointers, the news log and the map layers.
void stratText_Register();
