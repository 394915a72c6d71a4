// databuild_textdb.cpp -- the text database from data/textdb.txt into the
// archive.
#include "tools/databuild/databuild_textdb.h"

#include "strategy/sim/text_db.h"
#include "tools/databuild/textdb_source.h"

bool databuild_TextDb(DataBuild& build, std::string* error) {
    TextDbFiles files;
    if (!textDbSource_BuildFile(build.sourceDir + "/textdb.txt", &files, error)) return false;
    build.AddToArchive(kTextDbPoolPath, std::string(files.pool.begin(), files.pool.end()));
    build.AddToArchive(kTextDbOffsetsPath, std::string(files.offsets.begin(), files.offsets.end()));
    return true;
}
