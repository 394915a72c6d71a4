// databuild_step.h -- one step of the data builder and what a step may do.
//
// The builder runs a fixed list of steps (databuild_steps.cpp), each adding
// files: to the archive "DAD.IO" through `archive`, or to the data folder
// through WriteFile.  A generator of new binary files is one more step in
// that list.  Steps must be deterministic: the same bytes on every build.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/dad_builder.h"

struct DataBuild {
    std::string outDir;     // the data folder being made
    std::string sourceDir;  // the project's data/
    CDadBuilder archive;    // written as "DAD.IO" after the last step

    // Writes a file below the data folder at a program path ("CorvelAI\Data\X.txt"),
    // spelled on disk as the game looks for it, making its folders.
    bool WriteFile(const char* programPath, const void* bytes, size_t size, std::string* error);
    // Adds a file to the archive at an archive path; false when already there.
    bool AddToArchive(const char* archivePath, const std::string& bytes);
};

using DataStepRun = bool (*)(DataBuild& build, std::string* error);

struct DataStep {
    const char* name;
    DataStepRun run;
};

// The steps in the order they run.
const DataStep* databuild_Steps(int* count);

// The text sources: data/dad/ goes into the archive at its own path, every
// other folder of data/ is copied into the data folder at its own path.
bool databuild_Sources(DataBuild& build, std::string* error);
