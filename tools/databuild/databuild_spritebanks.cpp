// databuild_spritebanks.cpp -- generated sprite banks into the archive.
#include "tools/databuild/databuild_spritebanks.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/databuild/spritegen.h"

bool databuild_ManifestBanks(const DataBuild& build, std::vector<GeneratedBank>* banks, std::string* error) {
    banks->clear();
    std::string manifestPath = build.sourceDir + "/sprite_banks.txt";
    std::error_code ec;
    // A source tree without a manifest asks for no banks.
    if (!std::filesystem::exists(manifestPath, ec)) return true;
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        *error = "cannot read " + manifestPath;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return spriteGen_Banks(text.str(), banks, error);
}

bool databuild_SpriteBanks(DataBuild& build, std::string* error) {
    std::vector<GeneratedBank> banks;
    if (!databuild_ManifestBanks(build, &banks, error)) return false;
    // A bank already in the archive came from data/dad by hand and wins.
    for (const GeneratedBank& b : banks)
        build.AddToArchive(b.path.c_str(), std::string(b.bytes.begin(), b.bytes.end()));
    return true;
}
