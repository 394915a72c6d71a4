// ai_data.h -- the AI data bootstrap: once per run, before the first game
// state, the model type definitions, the stronghold layouts and the tuning
// values are read through the script language into program-wide tables.
#pragma once

// The kernel's boot step: the model types, the strongholds, the tuning.
void ai_Startup();
// The kernel's exit step.
void ai_Shutdown();
// Fills the model type table from "Common\Data\AIModels" and the stronghold
// tables from the five stronghold scripts.
void ai_LoadModelTypes();
class CScript;
// Fills the model type table from a script that has read the model
// definitions ("_Structure.TModel" and the list "Models").
void ai_FillModelTypes(CScript* script);
// Runs "CorvelAI\Data\AIStat" and converts the distances and speeds.
void ai_LoadTuning();
// The same, then refuses a script that leaves out a value a battle reads:
// fatal, naming the file and the values (every one in the trace).  The
// boot step and the tools that fight load the tuning this way.
void ai_LoadBattleTuning();
// The program's credit line, ending with the build identifier.
const char* ai_FormatCreditLine();
// The module's script keywords (the stronghold statements).
void aiData_Register();
