// script_keyword.h -- the program-wide registry of AI script keywords: names
// that call a module's handler instead of declaring a value.  Each module
// registers its keywords from its one registration function (boot.cpp);
// handlers read their own arguments from the script being read.
#pragma once

#include <cstdint>
#include <string>

class CScript;

using ScriptKeywordHandler = void (*)(CScript* script);

struct ScriptKeyword {
    uint32_t id;
    ScriptKeywordHandler handler;
    // 0 optional; 1 required and not called yet; 2 called.
    int required;
    ScriptKeyword* next;
    std::string name;
};

// The id of a keyword name.
uint32_t aiScript_KeywordHash(const char* name);
// Registers a keyword and returns its id; an id already registered is fatal.
uint32_t aiScript_CreateKeyword(const char* name, ScriptKeywordHandler handler, int required);
ScriptKeyword* aiScript_FindKeyword(uint32_t id);
// The keyword of that exact name, or null.
ScriptKeyword* aiScript_FindKeywordByName(const char* name);
// The registry, newest first.
ScriptKeyword* aiScript_FirstKeyword();

// The script language's own keywords: "Script_Tracing", "Script_Dump", "with".
void aiScript_RegisterKeywords();
void aiScript_With(CScript* script);

// The script trace switch, set by "Script_Tracing".
extern int gScriptTracing;
