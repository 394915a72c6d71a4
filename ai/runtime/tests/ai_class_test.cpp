// The AI class registry: ids, lookups and its fixed size.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/tests/script_test_util.h"
#include "game/boot.h"
#include "testsupport/test_env.h"

// Follows a class from its name to a hashed id, from the id to a table entry, and from the entry
// to its creator, then fills the table past its limit. The registry is shared by the tests of one
// process, so each test that reads it calls boot_RegisterAll first and must cope with classes
// already being there. The last test runs short scripts that set a global switch, and puts the
// switch back to 0.
TEST(AIClassHash, FollowsTheFormulaAndIsCaseSensitive) {
    // "A": h = 65, id = (1 XOR 65 x 256) mod 34833.
    EXPECT_EQ(aiClass_Hash("A"), 16641u);
    // The empty name hashes to 0, which is also the id an unknown name gets, so an id of 0 stands
    // for no class.
    EXPECT_EQ(aiClass_Hash(""), 0u);
    EXPECT_NE(aiClass_Hash("CAIObject"), aiClass_Hash("caiobject"));
    // The length takes part: a trailing NUL-free suffix changes the id.
    EXPECT_NE(aiClass_Hash("CAIPlayer"), aiClass_Hash("CAIPlayerX"));
    // The last name is made of bytes above 127, which are negative where plain char is signed; the
    // id must still come out below the modulus.
    for (const char* name : {"CAIObject", "CAIPlayer", "CKnightShield", "\xA3\xFF"})
        EXPECT_LT(aiClass_Hash(name), kAIClassHashModulus) << name;
}

TEST(AIClassRegistry, UnknownNamesGiveIdZeroAndNoObject) {
    boot_RegisterAll();
    EXPECT_EQ(aiClass_GetId("CNoSuchClass"), 0u);
    EXPECT_EQ(aiClass_CreateByName("CNoSuchClass"), nullptr);
    EXPECT_EQ(aiClass_FindByName("CNoSuchClass"), nullptr);
    EXPECT_EQ(aiClass_FindCreator("CNoSuchClass"), nullptr);
    EXPECT_EQ(aiClass_IsName("CNoSuchClass"), 0);
}

TEST(AIClassRegistry, RegisteredClassesAreFoundByNameIdCreatorAndHandle) {
    boot_RegisterAll();
    const AIClassEntry* entry = aiClass_FindByName("CAIObject");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "CAIObject");
    EXPECT_EQ(entry->id, aiClass_Hash("CAIObject"));
    EXPECT_EQ(aiClass_GetId("CAIObject"), entry->id);
    EXPECT_EQ(aiClass_FindById(entry->id), entry);
    EXPECT_EQ(aiClass_FindCreatorById(entry->id), &CAIObject::Create);
    EXPECT_EQ(aiClass_IsCreator(&CAIObject::Create), 1);
    EXPECT_EQ(aiClass_IsHandle(entry), 1);
    // This passes the address of the local pointer, not of a table entry: a valid address alone
    // does not make a handle.
    EXPECT_EQ(aiClass_IsHandle(&entry), 0);
    EXPECT_EQ(CAIObject::sClassEntry, entry);
}

// Lookups take the first entry with a hash, so two registered names with one
// id could not be told apart.
TEST(AIClassRegistry, EveryRegisteredClassHasADistinctId) {
    boot_RegisterAll();
    std::set<uint32_t> ids;
    std::set<std::string> names;
    for (int i = 0; i < aiClass_Count(); ++i) {
        const AIClassEntry* entry = aiClass_At(i);
        EXPECT_TRUE(ids.insert(entry->id).second) << entry->name << " shares its id";
        EXPECT_TRUE(names.insert(entry->name).second) << entry->name << " registered twice";
        // Getting the same entry back for its own id shows that no earlier entry has that id.
        EXPECT_EQ(aiClass_FindById(entry->id), entry);
    }
    EXPECT_GE(aiClass_Count(), 1);
}

TEST(AIObjectRegistration, SeedsTheGameRandomStateAndRegistersCAIObject) {
    boot_RegisterAll();
    EXPECT_EQ(gGameRandomState[1], 123456789);  // the seeding step's second word
    EXPECT_EQ(aiClass_GetId("CAIObject"), aiClass_Hash("CAIObject"));
    for (const char* name : {"CAISelectionSet", "CAIPlayer", "CAITimeBomb", "CAIActor", "CAIAgent",
                             "CAICommand", "CAISequencer"})
        EXPECT_NE(aiClass_FindByName(name), nullptr) << name;
}

TEST(AIClassRegistryDeathTest, RegistrationPastTheTableIsFatal) {
    // The statement runs in a child process, so the filler classes never reach the registry the
    // other tests use. The loop starts at the current count, fills the table exactly, and only the
    // registration after that must end the process with code 1.
    EXPECT_EXIT(
        {
            boot_RegisterAll();
            static char names[kAIClassCapacity][24];  // "CFill" and any int
            for (int i = aiClass_Count(); i < kAIClassCapacity; ++i) {
                snprintf(names[i], sizeof names[i], "CFill%d", i);
                aiClass_Register(names[i], nullptr);
            }
            EXPECT_EQ(aiClass_Count(), kAIClassCapacity);
            aiClass_Register("COneTooMany", nullptr);
        },
        ::testing::ExitedWithCode(1), "Too many AI classes");
}

TEST(AIObjectRegistration, MemoryTracingKeywordSetsTheSwitch) {
    TempDataDir dir;
    CScript script;
    RunText(script, "Memory_Tracing(3);\n");
    EXPECT_EQ(gMemoryTracing, 3);
    CScript bad;
    EXPECT_FATAL(RunText(bad, "Memory_Tracing();\n"), "integer");
    gMemoryTracing = 0;
}
