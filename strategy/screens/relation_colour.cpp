// relation_colour.cpp -- the colour of a relation between two clans.
#include "gfx2d/colour.h"
#include "strategy/screens/rm_map.h"
#include "strategy/sim/clan_types.h"

uint16_t pix16_RelationColour(int a, int b) {
    const clan_record* ca = clan_Get(a);
    // A clan number from a record that is not a clan indexes nothing.
    if (!ca || b < 1 || b > CLAN_LAST) return 0;
    if (a == b) return pix16_OwnClanColour();
    return pix16_RelationBlend(ca->relation[b - 1]);
}
