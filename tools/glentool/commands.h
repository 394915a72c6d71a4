// commands.h -- glentool's subcommands.  Each takes the words after its own
// name and returns the process status; errors go to standard error.
#pragma once

#include <cstdint>
#include <vector>

int glentool_Ai(int argc, char** argv);
// anim timings: the animation timing table, one record a line.
int glentool_Anim(int argc, char** argv);
int glentool_AiOrdnance(int argc, char** argv);
// ai human; -1 when the words do not ask for it.
int glentool_AiHuman(int argc, char** argv);
// ai scene: the words after "scene".
int glentool_AiScene(int argc, char** argv);
// The battle AI stood up in the data folder here on its shipped tuning, with
// a fresh AI heap and the per-battle resets its objects need.  False, with
// the command's message on standard error, outside a data folder.
bool glentool_StartBattleAi(const char* command);
int glentool_Aimap(int argc, char** argv);
int glentool_Aimodel(int argc, char** argv);
int glentool_Battle(int argc, char** argv);
// battle site; -1 when the words have the wrong form.
int glentool_BattleSite(int argc, char** argv);
// battle make DESC FILE and battle run [--seed N] [--max-ticks N] FILE; -1
// when the words have the wrong form.
int glentool_BattleMake(int argc, char** argv);
int glentool_BattleRun(int argc, char** argv);
int glentool_BattleSoak(int argc, char** argv);
// battle play [--seed N] [--frames N] [--input SCRIPT] [--print NAME]... FILE; -1 when the words have the wrong form.
int glentool_BattlePlay(int argc, char** argv);
// battle frame [--seed N] [--ticks N] [--time HH:MM] [--at X Y Z --look X Y Z] [--pick SX SY] [--frames N --every K] FILE OUT.png; -1 when the words have the wrong form.
int glentool_BattleFrame(int argc, char** argv);
// battle test N TIME WEATHER [--seed S] OUT | --showcase OUT; -1 when the words have the wrong form.
int glentool_BattleTest(int argc, char** argv);
// battle fx [--weather W] [--fires N] [--frames N] [--frame-ms M] OUT.png; -1 when the words have the wrong form.
int glentool_BattleFx(int argc, char** argv);
int glentool_Cd(int argc, char** argv);
int glentool_Dad(int argc, char** argv);
int glentool_Data(int argc, char** argv);
int glentool_Fd(int argc, char** argv);
// fd demo state|write|apply: the demo campaign's records and battle files.
int glentool_FdDemo(int argc, char** argv);
// fd shot: one front-end screen as a PNG.
int glentool_FdShot(int argc, char** argv);
int glentool_Gamefile(int argc, char** argv);
int glentool_Gfx(int argc, char** argv);
int glentool_Gl(int argc, char** argv);
int glentool_Heap(int argc, char** argv);
int glentool_Model(int argc, char** argv);
int glentool_Movie(int argc, char** argv);
int glentool_Objdb(int argc, char** argv);
int glentool_Overlay(int argc, char** argv);
int glentool_Rle(int argc, char** argv);
int glentool_Run(int argc, char** argv);
// save info: a save slot's file field by field.
int glentool_Save(int argc, char** argv);
int glentool_Script(int argc, char** argv);
int glentool_Strat(int argc, char** argv);
int glentool_Sysinfo(int argc, char** argv);
// strat map, clans and leaders; -1 when the words ask for none of them.
int glentool_StratCampaign(int argc, char** argv);
// strat shot: one strategic screen of a new campaign as a PNG.
int glentool_StratShot(int argc, char** argv);
int glentool_Soldier(int argc, char** argv);
int glentool_Net(int argc, char** argv);
int glentool_Sound(int argc, char** argv);
int glentool_Sprites(int argc, char** argv);
// The campaign map with the land, the worked land and the locations, as a
// PNG; locations of a serial above `lastStartSerial` (founded ones) are
// marked apart; the overlay, when given, draws last into the 565 pixels
// (width, height, pixels a map cell).  False, with a message, when it
// cannot be written.
using glentool_MapOverlay = void (*)(std::vector<uint16_t>& pixels, int width, int height, int scale);
bool glentool_DrawCampaignMap(const char* out, const char* command, int lastStartSerial,
                              glentool_MapOverlay overlay = nullptr);
// strat armies; -1 when the words do not ask for it.
int glentool_StratArmies(int argc, char** argv);
// strat clans with options; -1 when the words do not ask for it.
int glentool_StratClans(int argc, char** argv);
// strat diplo; -1 when the words do not ask for it.
int glentool_StratDiplo(int argc, char** argv);
// strat agents; -1 when the words do not ask for it.
int glentool_StratAgents(int argc, char** argv);
// strat days; -1 when the words do not ask for it.
int glentool_StratDays(int argc, char** argv);
// "strat soak [--seeds N] [--days D] [--jobs J]": both campaigns on many seeds.
int glentool_StratSoak(int argc, char** argv);
// strat route; -1 when the words do not ask for it.
int glentool_StratRoute(int argc, char** argv);
// strat trade; -1 when the words do not ask for it.
int glentool_StratTrade(int argc, char** argv);
// strat battle; -1 when the words do not ask for it.
int glentool_StratBattle(int argc, char** argv);
// strat mapimage; -1 when the words do not ask for it.
int glentool_StratMapImage(int argc, char** argv);
int glentool_Terrain(int argc, char** argv);
// terrain lod|cell: the level-of-detail grid round a camera.
int glentool_TerrainLod(int argc, char** argv);
int glentool_Tex(int argc, char** argv);
int glentool_Textdb(int argc, char** argv);
