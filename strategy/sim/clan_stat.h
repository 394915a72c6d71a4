// clan_stat.h -- the "clan_stat" script statement: per-clan troop shares,
// weapon codes and a percentage come from a data script, not from code.
//
//   clan_stat ( position , a , b , c , w1 , ... , w8 , p ) ;
//
// fills the clan at position (clan n sits at n - 1) with the shares a, b, c
// over a + b + c, the weapon codes named in the script's enumeration
// "weapon_num", and p / 100.  Without a clan table (a tool checking the
// script) the statement is read and checked but writes nothing.
#pragma once

class CScript;

// The statement's handler, called by the script language at the keyword.
void rm_ClanStatStatement(CScript* script);
// Runs the data script "hollo\data\2dman" into the clan table.
void rm_RunScreenDataScript();
// Registers the keyword, as required (a script run without it is warned of).
void clan_RegisterStatKeyword();
