// strat_text_register.cpp -- one registration call for the text database,
// the calendar's names, the news log and the map planes.
#include "strategy/sim/calendar.h"
#include "strategy/sim/news.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/strat_text.h"
#include "strategy/sim/text_db.h"

void stratText_Register() {
    news_RegisterClasses();
    textDb_RegisterPointers();
    calendar_RegisterPointers();
    news_RegisterPointers();
    screenLink_RegisterPointers();
}
