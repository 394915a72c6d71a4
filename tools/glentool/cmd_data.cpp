// cmd_data.cpp -- "glentool data build FOLDER [SOURCE]" makes a data folder;
// "glentool data check FOLDER" lists every picture in it that is still
// unfinished (a numbered box, an empty or flat frame, a checker or flat land
// texture) and fails when it lists any.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/databuild/art_check.h"
#include "tools/databuild/databuild.h"
#include "tools/glentool/commands.h"

#ifndef GLEN_DEFAULT_DATA_SOURCE
#define GLEN_DEFAULT_DATA_SOURCE "data"
#endif

namespace {

int Check(const char* folder) {
    std::vector<std::string> findings;
    std::string error;
    if (!artCheck_Folder(folder, &findings, &error)) {
        fprintf(stderr, "glentool data check: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& line : findings) printf("%s\n", line.c_str());
    if (!findings.empty()) {
        fprintf(stderr, "glentool data check: %zu unfinished pictures\n", findings.size());
        return 1;
    }
    return 0;
}

}  // namespace

int glentool_Data(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "check") == 0) return Check(argv[1]);
    if (argc < 2 || strcmp(argv[0], "build") != 0) {
        fprintf(stderr, "usage: glentool data build FOLDER [SOURCE]\n"
                        "       glentool data check FOLDER\n");
        return 2;
    }
    std::string source = argc >= 3 ? argv[2] : GLEN_DEFAULT_DATA_SOURCE;
    std::string error;
    if (!databuild_Build(argv[1], source, &error)) {
        fprintf(stderr, "glentool data build: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
