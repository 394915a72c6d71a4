// ai_missile.cpp -- the tick's flight step.
#include "ai/runtime/ai_missile.h"

void aiMissile_FlyAll() {
    // No launcher exists yet, so the table is always empty and nothing flies.
}
