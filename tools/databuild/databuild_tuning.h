// databuild_tuning.h -- the check of the battle's tuning script: every
// weapon, shield and armour must leave its carrier able to fight.
#pragma once

#include <string>

// Reads the tuning script's "aiStat_Name(value);" lines and refuses values
// that would stop a carrier from fighting: for each named weapon a speed
// above 0 and a far range above its near range (near 0 or more), for each
// bow a rate of fire above 0 and at least one arrow, for each shield and
// armour a speed above 0.  A value missing (the optional ones excepted:
// they are checked at their fallbacks), given twice or not a number is
// refused too.  False, with the line and name in *error, on the first fault.
bool databuild_CheckTuning(const std::string& text, std::string* error);
