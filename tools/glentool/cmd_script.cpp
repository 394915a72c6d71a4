// cmd_script.cpp -- "glentool script dump FILE..." and "glentool script
// check FILE...": AI scripts by hand.
//
// The files are host paths to script sources, read in order into one
// script, as the game reads several files into one tree.  The text goes
// through the game's own lexer and parser with every keyword the game
// registers, so an error here is the error the game would stop with; the
// tool reads the text from memory and so never writes a scrambled copy
// into the source tree.  dump prints the tree as Dump writes it to the
// trace log; check prints nothing when the files are sound.  Once the files
// read so far hold the model definitions, the model types are filled as the
// game fills them, so that stronghold scripts given after the model file
// can be checked too.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/script.h"
#include "game/boot.h"
#include "tools/glentool/commands.h"

namespace {

void PrintLine(int level, const char* line) { printf("%*s%s\n", level * 2, "", line); }

}  // namespace

int glentool_Script(int argc, char** argv) {
    bool dump = argc >= 2 && strcmp(argv[0], "dump") == 0;
    bool check = argc >= 2 && strcmp(argv[0], "check") == 0;
    if (!dump && !check) {
        fprintf(stderr, "usage: glentool script dump FILE...\n"
                        "       glentool script check FILE...\n");
        return 2;
    }
    boot_RegisterAll();
    CScript script;
    aiStronghold_Reset();
    bool modelsFilled = false;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            fprintf(stderr, "glentool script: cannot read \"%s\"\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        // Errors are the language's own fatal messages, with status 1.
        script.ExecuteText(argv[i], bytes.data(), bytes.size());
        if (!modelsFilled && script.LookupPath("_Structure.TModel") && script.LookupPath("Models")) {
            ai_FillModelTypes(&script);
            modelsFilled = true;
        }
    }
    if (dump) {
        script_SetDumpOutput(PrintLine);
        script.Dump();
    }
    return 0;
}
