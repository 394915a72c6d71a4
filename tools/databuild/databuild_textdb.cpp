// databuild_textdb.cpp -- the text database from data/textdb.txt into the
// archive.
#include "tools/databuild/databuild_textdb.h"

#include <filesystem>

#include "strategy/sim/text_db.h"
#include "tools/databuild/textdb_source.h"

bool databuild_TextDb(DataBuild& build, std::string* error) {
    const std::string path = build.sourceDir + "/textdb.txt";
    std::error_code ec;
    // A source tree without the file asks for no database.
    if (!std::filesystem::exists(path, ec)) return true;
    TextDbFiles files;
    if (!textDbSource_BuildFile(path, &files, error)) return false;
    build.AddToArchive(kTextDbPoolPath, std::string(files.pool.begin(), files.pool.end()));
    build.AddToArchive(kTextDbOffsetsPath, std::string(files.offsets.begin(), files.offsets.end()));
    return true;
}
