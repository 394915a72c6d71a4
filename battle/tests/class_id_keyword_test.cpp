// "CreateClassIDs": enumeration members become class ids.
#include <gtest/gtest.h>

#include <cstring>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "battle/equipment_codes.h"
#include "game/boot.h"
#include "testsupport/test_env.h"

namespace {

// The program's boot registers the keyword once a process; registered here
// before it, the boot of a later test in the same process would find it
// taken and stop the run.
void RegisterOnce() { boot_RegisterAll(); }

int Member(CScript& script, const char* enumeration, const char* member) {
    CVariant* e = script.Enumerators()->FindMember(enumeration);
    CVariant* m = e ? e->FindMember(member) : nullptr;
    return m ? m->GetInteger() : -12345;
}

TEST(CreateClassIds, KnownClassesGetTheirIdsAndOthersZero) {
    TempDataDir dir;
    RegisterOnce();
    CScript script;
    const char* text =
        "enumerator Weapons { Claymore, Spoon = 7, Targe, Plate };\n"
        "enumerator Other { Claymore = 3 };\n"
        "CreateClassIDs(Weapons);\n";
    ASSERT_EQ(script.ExecuteText("test", text, strlen(text)), 1);
    EXPECT_EQ(Member(script, "Weapons", "Claymore"), int(aiClass_Hash("CClaymore")));
    EXPECT_EQ(Member(script, "Weapons", "Spoon"), 0);
    EXPECT_EQ(Member(script, "Weapons", "Targe"), int(aiClass_Hash("CTarge")));
    EXPECT_EQ(Member(script, "Weapons", "Plate"), int(aiClass_Hash("CPlate")));
    EXPECT_EQ(Member(script, "Other", "Claymore"), 3);  // only the named enumeration
}

TEST(CreateClassIds, ARegisteredClassGivesItsRegistryId) {
    TempDataDir dir;
    RegisterOnce();
    if (!aiClass_FindByName("CGlenTestWidget")) aiClass_Register("CGlenTestWidget", nullptr);
    CScript script;
    const char* text = "enumerator Things { GlenTestWidget, Nothing };\nCreateClassIDs(Things);\n";
    ASSERT_EQ(script.ExecuteText("test", text, strlen(text)), 1);
    EXPECT_EQ(Member(script, "Things", "GlenTestWidget"), int(aiClass_Hash("CGlenTestWidget")));
    EXPECT_EQ(Member(script, "Things", "Nothing"), 0);
}

TEST(CreateClassIds, NamingNoEnumerationIsASyntaxError) {
    TempDataDir dir;
    RegisterOnce();
    CScript script;
    const char* text = "CreateClassIDs(Missing);\n";
    EXPECT_FATAL(script.ExecuteText("test", text, strlen(text)), "enumerator");
}

}  // namespace
