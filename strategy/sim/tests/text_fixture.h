// text_fixture.h -- small text databases made in memory, and a strategic
// world with the headless host (whose boxes record the warnings).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "strategy/sim/tests/world_fixture.h"
#include "strategy/sim/text_db.h"
#include "testsupport/test_env.h"

struct TextDbBytes {
    std::vector<uint8_t> pool;
    std::vector<uint8_t> offsets;
};

// Entries 0 to count - 1, those not given empty; entry 1928 "LAST_ENTRY"
// when the database reaches it and the caller did not set it.
inline TextDbBytes MakeTextDb(std::map<int, std::string> texts, int count = 1929) {
    if (count > 1928 && !texts.count(1928)) texts[1928] = "LAST_ENTRY";
    TextDbBytes db;
    db.pool.push_back(0);
    std::vector<uint32_t> offsets(size_t(count), 0);
    for (const auto& [id, text] : texts) {
        if (id >= count || text.empty()) continue;
        offsets[size_t(id)] = uint32_t(db.pool.size());
        db.pool.insert(db.pool.end(), text.begin(), text.end());
        db.pool.push_back(0);
    }
    for (uint32_t o : offsets)
        for (int b = 0; b < 4; ++b) db.offsets.push_back(uint8_t(o >> (8 * b)));
    return db;
}

inline void LoadTextDb(const TextDbBytes& db) {
    textDb_LoadBytes(db.pool.data(), uint32_t(db.pool.size()), db.offsets.data(), uint32_t(db.offsets.size()));
}

class TextWorld : public StratWorld {
protected:
    TextWorld() { textDb_Reset(); }
    ~TextWorld() override {
        textDb_Reset();
        gMessage = {};
    }
    // Warning boxes shown since the test began.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const char* box : hostHeadless_Boxes())
            if (std::string(box).rfind("Warning", 0) == 0) out.push_back(box);
        return out;
    }
    HeadlessHostScope mHost;
    TempDataDir mDir;
};
