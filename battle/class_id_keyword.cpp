// class_id_keyword.cpp -- "CreateClassIDs": scripts name AI classes through
// an enumeration whose members this keyword fills with class ids.
#include <string>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "battle/equipment_codes.h"

namespace {

// A registered class, or one the battle file's equipment codes stand for
// (their ids are hashes of their names, so they hold before the equipment
// classes themselves are registered); 0 for any other name.
uint32_t ClassIdOf(const std::string& className) {
    uint32_t id = aiClass_GetId(className.c_str());
    if (id != 0) return id;
    uint32_t hash = aiClass_Hash(className.c_str());
    if (aiSetup_OffenceCodeOfId(hash) >= 0 || aiSetup_DefenceCodeOfId(hash) >= 0 ||
        aiSetup_ArmourCodeOfId(hash) >= 0)
        return hash;
    return 0;
}

}  // namespace

void aiSetup_CreateClassIds(CScript* script) {
    script->Punctuation("(");
    script->Identifier();
    std::string name = script->Token();
    CNameSpace* enumerators = script->Enumerators();
    CVariant* enumeration = enumerators ? enumerators->FindMember(name.c_str()) : nullptr;
    // A name that is no enumeration would leave nothing to fill: say so
    // rather than carry on as if the ids were set.
    if (!enumeration || enumeration->Kind() != VARIANT_NAMESPACE) script->Expected("enumerator");
    for (CVariant* member = enumeration->FirstMember(); member; member = member->Next()) {
        if (member->Kind() != VARIANT_INTEGER) continue;
        member->SetInteger(int(ClassIdOf(std::string("C") + member->GetName())));
    }
    script->Punctuation(")");
}

void aiSetup_RegisterClassIdKeyword() {
    aiScript_CreateKeyword("CreateClassIDs", aiSetup_CreateClassIds, 0);
}
