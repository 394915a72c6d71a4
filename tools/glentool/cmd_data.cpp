// cmd_data.cpp -- "glentool data build FOLDER [SOURCE]".
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/databuild/databuild.h"
#include "tools/glentool/commands.h"

#ifndef GLEN_DEFAULT_DATA_SOURCE
#define GLEN_DEFAULT_DATA_SOURCE "data"
#endif

int glentool_Data(int argc, char** argv) {
    if (argc < 2 || strcmp(argv[0], "build") != 0) {
        fprintf(stderr, "usage: glentool data build FOLDER [SOURCE]\n");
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
