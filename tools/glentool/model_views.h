// model_views.h -- a model level drawn as a wire frame from the top, the
// front and the side, three panels side by side, for the tools that show
// models and objects.
#pragma once

#include <cstdint>

struct ModelObject;

// The level's first object; each face edge drawn in the colour its object's
// number (0 for the first) picks; the panels scaled to the box lo-hi.
// False, with the reason printed under the tool's name, when OUT cannot be
// written.
bool glentool_WriteModelViews(const ModelObject* first, const float lo[3], const float hi[3],
                              const uint8_t* (*colourOf)(int object), const char* out, const char* tool);
