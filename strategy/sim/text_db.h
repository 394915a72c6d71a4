// text_db.h -- the text database and the strategic messages.
//
// Every text the strategic game and the front end show, except format
// strings and fixed labels, is a numbered entry of one database: a pool of
// zero-terminated 8-bit texts and a table of u32 offsets into it, read
// whole from the archive into the kernel heap.  A message is an entry with
// placeholders, filled by textDb_Format from the global message parameters
// by a form number that says which parameters it passes, in which order.
#pragma once

#include <cstdint>

#include "strategy/sim/msg_format.h"

class loc_eco;
class army;

constexpr const char* kTextDbPoolPath = "hollo\\data\\bins\\english\\gamedata.bin";
constexpr const char* kTextDbOffsetsPath = "hollo\\data\\bins\\english\\gameoffs.bin";
constexpr int kTextDbLastEntry = 1928;  // must hold "LAST_ENTRY"
constexpr int kMessageBufferSize = 272;
constexpr int kMessageFormCount = 43;
constexpr int kMessageMaxArgs = 6;

// The database in the kernel heap (both blocks registered for state 6).
extern char* gTextDbPool;
extern uint32_t* gTextDbOffsets;

// Reads both files from the archive, pool first, freeing any database
// loaded before.  Damaged files are fatal; a database whose entry 1928 is
// not "LAST_ENTRY" (or that is shorter) is used after a warning.
void textDb_Load();
// The same into the two blocks a strategic heap image brought back, when
// they hold the files; else as textDb_Load.  A loaded game leaves no dead
// copy of the texts behind, and what points into them stays good.
void textDb_Reload();
// The same over bytes in memory (tests, fuzzing, the tools).
void textDb_LoadBytes(const void* pool, uint32_t poolSize, const void* offsets, uint32_t offsetsSize);
// Entries in the database, 0 when none is loaded.
int textDb_Count();
// Text of an id; an id outside the database gives "" (with one warning per
// load).
const char* textDb_Text(int id);
// Frees the database and the leader array.
void rm_FreeTextAndLeaders();

// The global message parameters that callers set before formatting.
struct textDb_MessageParams {
    int32_t clan;
    int32_t leader;       // 1-based
    int32_t leader2;
    loc_eco* location;
    loc_eco* location2;
    army* armyRecord;
    int32_t clan2;
    int32_t number;
    int32_t number2;      // never printed
    const char* text;
    int32_t territory;    // 1-based
};
extern textDb_MessageParams gMessage;
extern char gMessageBuffer[kMessageBufferSize];

// The parameters a form passes, in placeholder order.
enum textDb_Param : uint8_t {
    MP_LOCATION, MP_LOCATION2, MP_LEADER, MP_LEADER2, MP_CLAN, MP_CLAN2,
    MP_ARMY, MP_NUMBER, MP_TEXT, MP_TERRITORY,
};
struct textDb_Form {
    int count;  // -1: the form formats nothing and leaves the buffer as it is
    textDb_Param params[kMessageMaxArgs];
};
// The form's parameters, or null for a number outside 1 to 43.
const textDb_Form* textDb_FormOf(int form);
// The kind (name or number) of a parameter.
msgArgKind textDb_ParamKind(textDb_Param param);

// The message buffer after formatting text(id) with the form's parameters.
// Forms 4, 28, 32, 41, 42 and numbers outside 1 to 43 leave it unchanged.
const char* textDb_Format(int id, int form);

// The text of clan a's relation level toward b: texts 609 (not met) to 614;
// "ooops" for any other level.
const char* textDb_RelationText(int a, int b);

// Registers the database's two pointers for the strategic heap image.
void textDb_RegisterPointers();
// Empties the module (tests): forgets the blocks without freeing them.
void textDb_Reset();
