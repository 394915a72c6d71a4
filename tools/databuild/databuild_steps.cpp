// databuild_steps.cpp -- the data builder's steps, in the order they run.
// Sources first, so that a hand-written file wins over a generated one of
// the same archive path.
#include "tools/databuild/databuild_aimodels.h"
#include "tools/databuild/databuild_animations.h"
#include "tools/databuild/databuild_aiscripts.h"
#include "tools/databuild/battle_portraits.h"
#include "tools/databuild/databuild_campaign_maps.h"
#include "tools/databuild/databuild_frontend.h"
#include "tools/databuild/gfx_sprites.h"
#include "tools/databuild/databuild_media.h"
#include "tools/databuild/databuild_military.h"
#include "tools/databuild/databuild_models.h"
#include "tools/databuild/databuild_palettes.h"
#include "tools/databuild/databuild_screens.h"
#include "tools/databuild/databuild_soldiers.h"
#include "tools/databuild/databuild_sounds.h"
#include "tools/databuild/databuild_step.h"
#include "tools/databuild/databuild_terrain.h"
#include "tools/databuild/databuild_spritebanks.h"
#include "tools/databuild/databuild_textdb.h"
#include "tools/databuild/databuild_timeofday.h"

#include <iterator>

namespace {

// Holds the data builder's steps as one constant table, each row a readable name with the function
// that does the work, and hands that table out with its length. Nothing is run here: a caller gets
// the rows and walks them from the front. The place of a row therefore decides which other steps
// have run before it, so a new step has to be put in with that in mind.
const DataStep kSteps[] = {
    {"text sources", databuild_Sources},
    {"sprite banks and fonts", databuild_SpriteBanks},
    {"AI boot scripts", databuild_AiScripts},
    {"AI model data", databuild_AiModels},
    {"text database", databuild_TextDb},
    {"palettes", databuild_Palettes},
    {"battle sprite pages", databuild_GfxSprites},
    {"battle leader portraits", databuild_BattlePortraits},
    {"time of day tables", databuild_TimeOfDay},
    {"campaign maps", databuild_CampaignMaps},
    {"battle terrain", databuild_Terrain},
    {"3D models", databuild_Models},
    {"soldier models", databuild_Soldiers},
    {"animation timings", databuild_Animations},
    {"screen backgrounds", databuild_ScreenBackgrounds},
    {"leader portraits", databuild_Military},
    {"front-end pictures and banks", databuild_FrontEnd},
    {"CD tracks and their table", databuild_CdAudio},
    {"movies", databuild_Movies},
    {"sound samples", databuild_Sounds},
};

}  // namespace

// The length goes out through count, which is written without a test and so must point at an int.
// It is taken from the array, so a new row needs no second edit.
const DataStep* databuild_Steps(int* count) {
    *count = int(std::size(kSteps));
    // The array has static storage: the pointer stays good for the whole run and is not the
    // caller's to free.
    return kSteps;
}
