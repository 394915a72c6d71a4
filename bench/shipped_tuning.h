// shipped_tuning.h -- a battle harness on the shipped tuning values, for the
// battle benchmarks.  The harness reads the tuning from the current folder,
// so it is made in a folder of its own holding them (made once), and the
// current folder is put back after.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/scratch_folder.h"

inline std::unique_ptr<CAIBattleHarness> bench_ShippedTuningHarness(AIBattleConfig config) {
    namespace fs = std::filesystem;
    static const ScratchFolder scratch("glen_battle_bench");
    static const std::string folder = [] {
        if (!scratch.Made()) abort();
        const fs::path made = scratch.Path();
        fs::create_directories(made / "corvelai" / "data");
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      made / "corvelai" / "data" / "aistat.txt");
        return scratch.Path();
    }();
    config.shippedTuning = true;
    const fs::path was = fs::current_path();
    fs::current_path(folder);
    auto harness = std::make_unique<CAIBattleHarness>(config);
    fs::current_path(was);
    return harness;
}
