// script_keyword.cpp -- the keyword registry and the language's own keywords.
#include "ai/runtime/script_keyword.h"

#include <cstring>
#include <new>
#include <unordered_map>

#include "ai/runtime/script.h"
#include "kernel/trace.h"

int gScriptTracing = 0;

static ScriptKeyword* gKeywords = nullptr;
static std::unordered_map<uint32_t, ScriptKeyword*>& KeywordIndex() {
    static std::unordered_map<uint32_t, ScriptKeyword*> index;
    return index;
}

uint32_t aiScript_KeywordHash(const char* name) {
    const uint32_t kModulus = 8945937u;
    uint32_t h = 0;
    uint32_t length = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p, ++length)
        h = (uint32_t(*p) ^ (h * 256u)) % kModulus;
    return (length ^ (h * 256u)) % kModulus;
}

uint32_t aiScript_CreateKeyword(const char* name, ScriptKeywordHandler handler, int required) {
    uint32_t id = aiScript_KeywordHash(name);
    if (aiScript_FindKeyword(id)) trace_Error("Duplicate tokens for %s", name);
    ScriptKeyword* node = new (std::nothrow) ScriptKeyword{id, handler, required, gKeywords, name};
    if (!node) trace_Error("Cannot create script keyword %s", name);
    gKeywords = node;
    KeywordIndex()[id] = node;
    return id;
}

ScriptKeyword* aiScript_FindKeyword(uint32_t id) {
    auto it = KeywordIndex().find(id);
    return it == KeywordIndex().end() ? nullptr : it->second;
}

ScriptKeyword* aiScript_FindKeywordByName(const char* name) {
    // Ids are hashes: a name that only shares its id with a keyword must not
    // call that keyword's handler.
    ScriptKeyword* k = aiScript_FindKeyword(aiScript_KeywordHash(name));
    return k && k->name == name ? k : nullptr;
}

ScriptKeyword* aiScript_FirstKeyword() { return gKeywords; }

// "with a b { statements };": the statements are read with the scope moved
// by each name in turn; the scope comes back afterwards.
void aiScript_With(CScript* script) {
    CNameSpace* saved = script->CurrentScope();
    while (script->MoreIdentifiers()) {
        script->Identifier();
        script->Scope(script->Token());
    }
    script->Punctuation("{");
    CNameSpace* inner = script->CurrentScope();
    script->SetScope(saved);
    script->ParseBlock(inner);
}

static void ScriptTracing(CScript* script) { script->IntegerArgs(&gScriptTracing, 1); }

static void ScriptDump(CScript* script) {
    script->IntegerArgs(nullptr, 0);
    script->Dump();
}

void aiScript_RegisterKeywords() {
    aiScript_CreateKeyword("Script_Tracing", ScriptTracing, 0);
    aiScript_CreateKeyword("Script_Dump", ScriptDump, 0);
    aiScript_CreateKeyword("with", aiScript_With, 0);
}
