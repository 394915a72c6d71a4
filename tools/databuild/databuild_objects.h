// databuild_objects.h -- the 3D object of every building and vehicle type
// of "AIModels": "Objects\Buildings\<name>" (vehicles, styles 6 and 7, in
// "Objects\Vehicles\<name>") with the states Construct0, Default and
// Destruct0 (the Great Hall also Construct1 and Destruct1), each in
// "Summer" and for a few types "Winter" too, two levels of detail.  The
// finest level's first object is the shell, its base Width x Depth and
// centred; a second holds the floor the AI walks: floor tiles behind a door
// whose outer corners dip below the base, or a vehicle's crew stations
// (walls have none).  The AI model files are regenerated from these objects
// as a battle would regenerate them.
#pragma once

#include <string>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "tools/databuild/databuild_aimodels.h"
#include "tools/databuild/databuild_models.h"

// The animation set a siege engine's model names ("Catapult", "Ram",
// "Tower"), or null for every other type.  Its shell's part 0 stays the
// unanimated root and the set's bones follow it as parts 1 on.
const char* databuild_VehicleSet(const ModelTypeRecord& record);
// Where the loader looks for that set beside each vehicle that names it:
// a model's set folder is named from two folders above the model's own
// (the state and season folders), so inside the vehicle's folder:
// "Objects\Vehicles\Catapult\Catapult".  Types as loaded in gModelTypes.
std::vector<std::string> databuild_VehicleSetFolders(const std::string& set);
// The type's object folder in the archive, "Objects\Buildings\Cottage".
std::string databuild_ObjectFolder(const ModelTypeRecord& record);
// The few types that have a winter look too.
bool databuild_ObjectHasWinter(const ModelTypeRecord& record);
// The state models of a type's object as plain descriptions.
std::vector<ShapeModel> databuild_ObjectShapes(int type, const ModelTypeRecord& record);
// The files of every defined type's object (gModelTypes as loaded).
bool databuild_ObjectFiles(std::vector<DataFile>* files, std::string* error);
// What the AI reads from the type's object in a battle: the object loaded
// by the object database, scaled to width and depth and aligned as the AI
// binds it, then its footprint points, floor and bounds.
bool databuild_ObjectNodes(int type, const ModelTypeRecord& record, SyntheticModelNodes* nodes,
                           std::string* error);
