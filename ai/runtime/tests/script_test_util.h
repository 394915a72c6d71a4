// script_test_util.h -- running script text in tests and capturing dumps.
#pragma once

#include <string>
#include <vector>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "game/boot.h"

// Collects what Dump writes, one line each, indented by two spaces a level.
class DumpCapture {
public:
    DumpCapture() { sLines = &mLines, mPrevious = script_SetDumpOutput(Collect); }
    ~DumpCapture() { script_SetDumpOutput(mPrevious), sLines = nullptr; }
    const std::vector<std::string>& Lines() const { return mLines; }
    std::string Text() const {
        std::string all;
        for (const std::string& l : mLines) all += l + "\n";
        return all;
    }

private:
    static void Collect(int level, const char* line) {
        if (sLines) sLines->push_back(std::string(size_t(level) * 2, ' ') + line);
    }
    static inline std::vector<std::string>* sLines = nullptr;
    std::vector<std::string> mLines;
    ScriptDumpOutput mPrevious;
};

// Every keyword, registered once by the program's own boot sequence.
inline void RegisterScriptKeywordsOnce() { boot_RegisterAll(); }

inline void RunText(CScript& script, const std::string& text) {
    RegisterScriptKeywordsOnce();
    script.ExecuteText("test", text.data(), text.size());
}

inline std::string DumpOf(CVariant* v) {
    DumpCapture capture;
    v->Dump();
    return capture.Text();
}
