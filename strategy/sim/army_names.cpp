// army_names.cpp -- the names an army goes by: on the screens (cut to a
// width), in messages and battle files, and its order's name.
#include <cstdio>
#include <cstring>

#include "strategy/sim/army.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/news.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int kShortestCut = 4;  // a cut name keeps more than this many characters

const char* HomeName(const army* a) { return a->home ? a->home->name : ""; }
}  // namespace

const char* army_DisplayName(const army* a, int font, int width, char* buffer, int size) {
    if (!buffer || size <= 0) return "";
    buffer[0] = 0;
    if (!a) return buffer;
    std::snprintf(buffer, size_t(size), "%d%s %s %s", a->number, rm_OrdinalSuffix(a->number), HomeName(a),
                  textDb_Text(army_OrderWordText(a->order)));
    if (width <= 0 || size < 2 || screenLink_TextWidth(buffer, font) <= width) return buffer;
    // The apostrophe is measured with the name it ends: the cut name keeps
    // to its width whole, clear of whatever stands after it (the military
    // panel's upkeep stands 3 pixels on).  A space is not left before it.
    size_t n = std::strlen(buffer);
    do {
        --n;
        while (n > size_t(kShortestCut) && buffer[n - 1] == ' ') --n;
        buffer[n] = '\'';
        buffer[n + 1] = 0;
    } while (n > size_t(kShortestCut) && screenLink_TextWidth(buffer, font) > width);
    return buffer;
}

// The name the pages and the battle are given is the one the screens show,
// whole ("1st Skye Warband"), so the player knows his army wherever it is
// named: the number bare and the word drawn when the army was raised ("1
// Skye Explorers") named another army than the screens'.
void army_FileName(const army* a, char* buffer, int size) { army_DisplayName(a, 0, 0, buffer, size); }

const char* army_OrderName(int code) {
    static const char* const kNames[] = {"Idle",     "Raiding",  "Diplomacy", "Patrol",  "Garrison",
                                         "Guard",    "Militia",  "Battling",  "Sieging"};
    constexpr int kCount = int(sizeof kNames / sizeof kNames[0]);
    return code >= 0 && code < kCount ? kNames[code] : "Nobbed in the style of big";
}

int army_OrderStatusText(int order) {
    if (order >= ARMY_IDLE && order < ARMY_TRAINING) return ARMY_STATUS_TEXT_FIRST + order;
    if (order >= ARMY_TRAINING && order <= ARMY_STATIONED) return ARMY_STATUS_TEXT_LATE + order - ARMY_TRAINING;
    return ARMY_UNKNOWN_ORDER_TEXT;
}

int army_OrderWordText(int order) {
    return order >= ARMY_IDLE && order <= ARMY_STATIONED ? ARMY_ORDER_TEXT_FIRST + order : ARMY_UNKNOWN_ORDER_TEXT;
}
