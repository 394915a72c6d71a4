// databuild_textdb.cpp -- the text database from data/textdb.txt into the
// archive.
#include "tools/databuild/databuild_textdb.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "strategy/sim/text_db.h"
#include "tools/databuild/textdb_source.h"

bool databuild_TextDb(DataBuild& build, std::string* error) {
    const std::string path = build.sourceDir + "/textdb.txt";
    std::error_code ec;
    // A source tree without the file asks for no database.
    if (!std::filesystem::exists(path, ec)) return true;
    TextDbFiles files;
    if (!textDbSource_BuildFile(path, &files, error)) return false;
    // The table of the texts the game uses: none of them may be left empty.
    const std::string usesPath = build.sourceDir + "/textdb_uses.txt";
    if (std::filesystem::exists(usesPath, ec)) {
        std::vector<TextDbEntry> entries;
        std::vector<TextDbUse> uses;
        std::ifstream source(path, std::ios::binary), usesIn(usesPath, std::ios::binary);
        std::stringstream text, usesText;
        text << source.rdbuf();
        usesText << usesIn.rdbuf();
        if (!usesIn) {
            *error = "cannot read " + usesPath;
            return false;
        }
        if (!textDbSource_Parse(text.str(), &entries, error)) return false;
        if (!textDbSource_ParseUses(usesText.str(), &uses, error)) return false;
        if (!textDbSource_CheckUses(uses, entries, error)) return false;
    }
    build.AddToArchive(kTextDbPoolPath, std::string(files.pool.begin(), files.pool.end()));
    build.AddToArchive(kTextDbOffsetsPath, std::string(files.offsets.begin(), files.offsets.end()));
    return true;
}
