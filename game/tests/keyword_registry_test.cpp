// Every script keyword the program registers has its own id, and is found
// by its name: two names that hashed alike would call the wrong handler.
#include <gtest/gtest.h>

#include <set>

#include "ai/runtime/script_keyword.h"
#include "game/boot.h"
#include "strategy/sim/clan_stat.h"

namespace {

TEST(KeywordRegistry, EveryRegisteredKeywordHasADistinctId) {
    boot_RegisterAll();
    std::set<uint32_t> ids;
    std::set<std::string> names;
    int count = 0;
    for (ScriptKeyword* k = aiScript_FirstKeyword(); k; k = k->next, ++count) {
        EXPECT_TRUE(ids.insert(k->id).second) << k->name;
        EXPECT_TRUE(names.insert(k->name).second) << k->name;
        EXPECT_EQ(k->id, aiScript_KeywordHash(k->name.c_str())) << k->name;
        EXPECT_EQ(aiScript_FindKeywordByName(k->name.c_str()), k) << k->name;
    }
    EXPECT_GE(count, 3);
    for (const char* builtIn : {"Script_Tracing", "Script_Dump", "with"})
        EXPECT_NE(aiScript_FindKeywordByName(builtIn), nullptr) << builtIn;
}

TEST(KeywordRegistry, TheClanStatisticsStatementIsRegisteredAsRequired) {
    boot_RegisterAll();
    ScriptKeyword* k = aiScript_FindKeywordByName("clan_stat");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->handler, rm_ClanStatStatement);
    EXPECT_GE(k->required, 1);  // 2 once a script has called it
}

}  // namespace
