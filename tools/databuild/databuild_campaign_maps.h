// databuild_campaign_maps.h -- the step that writes both campaigns' map
// images, resource layers and territory files into the archive.
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_CampaignMaps(DataBuild& build, std::string* error);
