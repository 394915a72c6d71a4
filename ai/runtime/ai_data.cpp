// ai_data.cpp -- the AI data bootstrap: model types, strongholds, tuning.
#include "ai/runtime/ai_data.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/runtime/script.h"
#include "kernel/path.h"
#include "kernel/trace.h"
#include "platform/display/display.h"

ModelTypeRecord gModelTypes[kModelTypeCount];

namespace {

const char* const kStrongholdScripts[] = {
    "Common\\Data\\AIStockade", "Common\\Data\\AICastle_sm", "Common\\Data\\AICastle_md",
    "Common\\Data\\AICastle_lg", "Common\\Data\\AIFortress",
};

void FillRecord(ModelTypeRecord& r, CVariant* definition) {
    r.object = MODEL_TYPE_UNBOUND;
    snprintf(r.name, sizeof r.name, "%s", definition->GetName());
    r.geometry = definition->FindPath("Geometry")->IndexInParent();
    r.style = definition->FindPath("Style")->IndexInParent();
    r.width = definition->FindPath("Width")->GetFloat();
    r.depth = definition->FindPath("Depth")->GetFloat();
    r.origin[0] = definition->FindPath("OriginX")->GetFloat();
    r.origin[1] = definition->FindPath("OriginY")->GetFloat();
    r.facing = definition->FindPath("Facing")->IndexInParent();
    const char* const values[MODEL_DEF_COUNT] = {"Type", "Duration", "Timber", "Stone",
                                                 "Strength", nullptr, "Capacity", "Tech"};
    for (int i = 0; i < MODEL_DEF_COUNT; ++i)
        if (values[i]) r.definition[i] = int16_t(definition->FindPath(values[i])->GetInteger());
}

void ResetModelTypes() {
    memset(gModelTypes, 0, sizeof gModelTypes);
    for (ModelTypeRecord& r : gModelTypes) r.object = MODEL_TYPE_UNDEFINED;
}

}  // namespace

void ai_LoadModelTypes() {
    ResetModelTypes();
    auto script = std::make_unique<CScript>();
    script->Execute("Common\\Data\\AIModels");
    ai_FillModelTypes(script.get());

    aiStronghold_Reset();
    for (const char* name : kStrongholdScripts) {
        script->Execute(name);
        // A layout left open would keep its last group unmarked and its
        // extents at 0.
        if (int open = aiStronghold_OpenType())
            script->SyntaxError("Stronghold %s has no EndStronghold()", aiStronghold_Name(open));
    }
}

void ai_FillModelTypes(CScript* script) {
    ResetModelTypes();

    CVariant* model = script->FindPath("_Structure.TModel");
    CVariant* models = script->FindPath("Models");
    for (CVariant* m = models->FirstMember(); m; m = m->Next()) {
        if (m->IsHidden()) continue;
        // Every named member counts in the positions, a TModel or not.
        int type = m->IndexInParent() + 1;
        if (m->GetType() != model) continue;
        if (type >= kModelTypeCount)
            script->SyntaxError("Too many model definitions: %s would be type %d, at most %d", m->GetName(), type,
                                kModelTypeCount - 1);
        FillRecord(gModelTypes[type], m);
        trace_Print("Model type %d: %s", type, gModelTypes[type].name);
    }
}

// The file the last tuning script was read from, as the disk names it.
static std::string sTuningFile;

void ai_LoadTuning() {
    aiStat_ApplyFallbacks();
    aiStat_ForgetSet();
    auto script = std::make_unique<CScript>();
    script->Execute("CorvelAI\\Data\\AIStat");
    sTuningFile = script->FileName();
    script.reset();
    aiStat_Convert();
}

void ai_LoadBattleTuning() {
    ai_LoadTuning();
    // A value left out would stay 0: a man with no reach or no speed never
    // lands a blow, and his battle runs to its end undecided.
    const char* names[kAiStatCount];
    const int missing = aiStat_MissingForBattle(names, kAiStatCount);
    if (missing == 0) return;
    for (int i = 0; i < missing; ++i) trace_Print("%s is not set by %s", names[i], sTuningFile.c_str());
    // The message names as many as fit it.
    std::string list;
    int listed = 0;
    const size_t room = 90;
    for (; listed < missing; ++listed) {
        const std::string next = (listed ? ", " : "") + std::string(names[listed]);
        if (list.size() + next.size() > room) break;
        list += next;
    }
    if (listed < missing) list += " and " + std::to_string(missing - listed) + " more";
    trace_Error("The tuning script \"%s\" leaves out %d of the values a battle needs: %s", sTuningFile.c_str(),
                missing, list.c_str());
}

void ai_Startup() {
    // There is no COM on this host; the display goes to the desktop mode
    // (nothing happens before the display has its mode table).
    trace_Enter("AI startup");
    gDisplay.SetModeIndex(0);
    ai_LoadModelTypes();
    ai_LoadBattleTuning();
    trace_Leave("AI startup");
}

void ai_Shutdown() {}

const char* ai_FormatCreditLine() {
    static char line[96];
    snprintf(line, sizeof line, "Glenmorven - Build ID %s", kBuildId);
    return line;
}

void aiData_Register() {
    aiStat_Register();
    aiStronghold_Register();
}
