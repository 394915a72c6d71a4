// relation_text.cpp -- the words for how one clan stands toward another.
#include "strategy/sim/clan.h"
#include "strategy/sim/text_db.h"

const char* textDb_RelationText(int a, int b) {
    constexpr int kRelationTexts = 609;  // levels 0 to 5
    int level = clan_RelationLevelBetween(a, b);
    if (level < 0 || level > 5) return "ooops";
    return textDb_Text(kRelationTexts + level);
}
