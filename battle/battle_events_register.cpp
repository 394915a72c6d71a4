// battle_events_register.cpp -- puts the "events" printer in "battle play"'s
// registry, collecting from the first frame on.
#include "battle/battle_events_print.h"
#include "battle/battle_play.h"

bool battleEvents_Register() {
    battleEvents_Collect(1);
    return battlePlay_AddPrinter("events", battleEvents_Print);
}
