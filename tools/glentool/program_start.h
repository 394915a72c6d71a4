// program_start.h -- how glentool's headless commands stand the program up
// in the data folder here, the same way for each.
#pragma once

// The program booted over a headless 800 x 600 image in the given pixel
// form, with the data archive open.  False, with the command's message on
// standard error, when the image cannot be made.
bool glentool_StartHeadlessImage(const char* command, bool is555);

// The data archive here open, with the model lists and an empty object
// database as the battle's 3D start leaves them, so that objects load by
// name.  False, with the command's message on standard error, when there
// is no archive here.  glentool_CloseObjects gives it all back.
bool glentool_OpenObjects(const char* command);
void glentool_CloseObjects();

// A day-runner command's count of days, from leastDays to a century; false
// after saying on standard error that the word is no such number.
bool glentool_ParseDays(const char* command, const char* text, long leastDays, long* days);

// The words "DAYS [--location NAME]" after a day-runner command's own name,
// DAYS from leastDays to a century.  Returns 0 with *days and *name (null
// when no location is named), -1 when the words have the wrong form (the
// command prints its usage), or 2 after saying the count is no number of
// days.
int glentool_ReadDayArgs(int argc, char** argv, const char* command, long leastDays, long* days, const char** name);

// Save slot N (0-9) of the data folder here loaded headless as the game's
// load page loads it: the slot checked, the load requested, and the
// strategic state's own start.  False after saying on standard error why
// the slot cannot be loaded.
bool glentool_LoadSlot(const char* command, int slot);

// Campaign one (0) or two (1), new, from the data folder here, under the
// day runner.
void glentool_StartDayRun(int campaign = 0);

// The kernel and the archive of the data folder here: false, with
// "glentool COMMAND: no DAD.IO here ...", when it holds none.
bool glentool_OpenDataFolder(const char* command);

// The battle's GL surface, headless, with the display mode set: false, with
// "glentool COMMAND: no GL surface: ..." on standard error, when there is none.
bool glentool_OpenHeadlessGl(const char* command);
