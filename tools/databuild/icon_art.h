// icon_art.h -- the small pictures of the 2D screens, drawn in one style:
// shapes shaded from a light above and to the left, a dark outline round
// every shape, colours from one earthy palette.  The sprite bank manifest
// names a family and a count ("icons goods 45 18 14"); frame i of a family
// is the family's picture i, and no two pictures of a family are alike.
#pragma once

#include <string>
#include <vector>

#include "gfx2d/spritebank_writer.h"

// Known families: goods (the 45 goods types), goodslit (the same, lit as
// when picked), weapons (the 15 weapons, then shields, armour and siege
// engines), troops (a soldier with his weapon, by troop type), emblems
// (a symbol on a badge), tallies (a board with a pale cartouche for a
// number and the symbol small at each end), buttons (a button with a symbol in its plain,
// hovered and pressed looks by turn), gauge (a filled bar of sevenths), pips
// (a rating's gems, dull red to bright gold),
// faces (portraits), panels (a framed panel with a woven ground), arrows
// (previous / next, hovered, plain, held), listarrows (down / up, the
// same looks), ornaments.  False for an unknown family.
bool iconArt_Family(const std::string& family, int count, int width, int height, std::vector<SpriteArt>* out);

// One goods type's icon at the given size, lit or not.
SpriteArt iconArt_Goods(int goods, int width, int height, bool lit);

// A framed panel of width x height with a woven ground, for screens that
// draw their own content over it.
SpriteArt iconArt_Panel(int width, int height, int variant);

// A head-and-shoulders portrait; every number gives a different face.
SpriteArt iconArt_Face(int number, int width, int height);

// One named picture: lock, marker (a location pin), cell (a list row's
// ground), slot (a wanted goods slot), banner, people, food, soldiers,
// coins, purse, purselit, bag1-bag3 (small to large), letter, countframe (a
// framed picture with a dark strip at its foot for a count); the trade
// screen's buttons tabgoods, tabguard, taball, tabbuy, tabsell, autoon,
// autooff and its treasury, each chosen as NAMElit, its transports horses,
// cattle and onfoot, each greyed as NAMEgrey, and cart (an empty cart); the
// workforce screen's graph views view1-view9, each chosen as viewNlit,
// automatic management's corner switches manageon and manageoff (chosen
// NAMElit, hovered NAMEhover), its point's mark managemark and its panel
// automanage with both switches plain.  False when unknown.
bool iconArt_Single(const std::string& name, int width, int height, SpriteArt* out);
