// databuild_aiscripts.cpp -- the AI boot scripts: the text sources step
// copies them from data/; this step checks that every one arrived, so that a
// missing or misnamed script fails the build rather than the program's start.
#include "tools/databuild/databuild_aiscripts.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/path.h"
#include "tools/databuild/databuild_tuning.h"

const char* const kAiBootScripts[7] = {
    "Common\\Data\\AIModels",   "Common\\Data\\AIStockade", "Common\\Data\\AICastle_sm",
    "Common\\Data\\AICastle_md", "Common\\Data\\AICastle_lg", "Common\\Data\\AIFortress",
    "CorvelAI\\Data\\AIStat",
};

bool databuild_AiScripts(DataBuild& build, std::string* error) {
    namespace fs = std::filesystem;
    for (const char* script : kAiBootScripts) {
        std::string file = path_ToHost((std::string(script) + ".txt").c_str());
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(build.outDir) / file, ec)) {
            *error = "AI script " + file + " is missing from " + build.sourceDir;
            return false;
        }
    }
    // The tuning must leave every weapon, shield and armour usable: a value
    // that stops its carrier fighting is refused here, not met in a battle.
    const std::string tuning = path_ToHost("CorvelAI\\Data\\AIStat.txt");
    std::ifstream in(fs::path(build.outDir) / tuning, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (!databuild_CheckTuning(text.str(), &why)) {
        *error = tuning + ": " + why;
        return false;
    }
    return true;
}
