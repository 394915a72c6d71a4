// r3d_sprites.cpp -- the sprite pages and "gfx.txd": loading, sizes and
// the states a sprite's flags ask for.
#include <cstring>

#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/sprite_draw.h"
#include "kernel/dad.h"
#include "kernel/trace.h"

// A definition's page field is the link between these two tables. r3d_LoadSprites fills both,
// sprite_Def checks a sprite number and its page against their bounds, and sprite_TexCoords and
// sprite_ApplyFlags work from the definition it returns.
SpriteDef gSprite_defs[kSpriteCount];
TexHandle gSprite_pages[kSpritePageCount];

namespace {

// The page name's last character is 48 + n; past 255 no name is left.
constexpr int32_t kNamedPages = 256 - '0';

// When the open fails, the definitions stay as they were. Records past the table's end and a
// partial record at the file's end are dropped with a warning, and the whole ones before them
// still load.
void ReadDefinitions() {
    const int handle = dad_Open("gfx.txd");
    if (handle < 0) return;
    const uint32_t size = dad_FileSize(handle);
    uint32_t records = size / kSpriteDefBytes;
    if (records > uint32_t(kSpriteCount) || size % kSpriteDefBytes != 0) {
        if (records > uint32_t(kSpriteCount)) records = kSpriteCount;
        trace_Warning("gfx.txd holds %u bytes: only its first %u whole sprite records are read", size,
                      records);
    }
    uint8_t bytes[kSpriteCount * kSpriteDefBytes];
    // The clamp on records keeps this read inside the fixed stack buffer.
    if (records > 0) dad_Read(handle, int(records * kSpriteDefBytes), bytes);
    dad_Close(handle);
    for (uint32_t n = 0; n < records; ++n) {
        int32_t field[5];
        for (int f = 0; f < 5; ++f) {
            const uint8_t* b = bytes + n * kSpriteDefBytes + f * 4;
            // Putting the bytes together low first makes the result independent of the machine's
            // byte order: 78 56 34 12 becomes 0x12345678.
            field[f] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        }
        gSprite_defs[n] = SpriteDef{field[0], field[1], field[2], field[3], field[4]};
    }
}

}  // namespace

// buffer needs room for five bytes, the terminator included. Page numbers past 9 run on through
// the character set: page 12 gives character 60, so "gfx<".
void r3d_SpritePageName(int32_t page, char* buffer) {
    memcpy(buffer, "gfx0", 5);
    buffer[3] = char(uint8_t('0' + page));
}

void r3d_LoadSprites() {
    if (dad_TryChangeDir("SPRITES") != 0) {
        trace_Warning("No SPRITES folder: the battle has no sprites");
        return;
    }
    // A page of an earlier battle is gone with its texture.
    memset(gSprite_pages, 0, sizeof gSprite_pages);
    for (int32_t n = 0; n < kSpritePageCount && n < kNamedPages; ++n) {
        char name[5];
        r3d_SpritePageName(n, name);
        const TexHandle page = tex_LoadSprite3df(name);
        // Pages are numbered without gaps, so the first one that fails to load ends the list and
        // the later entries stay zero.
        if (tex_IsNone(page)) break;
        gSprite_pages[n] = page;
    }
    ReadDefinitions();
    // Undoes the change into SPRITES above; the early return needs no such step because the folder
    // was not entered.
    core3d_ChangeDir("..");
}

int32_t r3d_SpriteWidth(int32_t sprite) {
    return sprite >= 0 && sprite < kSpriteCount ? gSprite_defs[sprite].width : 0;
}

int32_t r3d_SpriteHeight(int32_t sprite) {
    return sprite >= 0 && sprite < kSpriteCount ? gSprite_defs[sprite].height : 0;
}

const SpriteDef* sprite_Def(int32_t sprite) {
    if (sprite < 0 || sprite >= kSpriteCount) return nullptr;
    const SpriteDef* def = &gSprite_defs[sprite];
    // With the page checked here, sprite_ApplyFlags can index gSprite_pages directly. The page may
    // still have failed to load, which is tested there.
    if (def->page < 0 || def->page >= kSpritePageCount) return nullptr;
    return def;
}

// For x = 64 and width = 32, s runs from 63.5 / 255 = 0.249 to 95.45 / 255 = 0.374.
void sprite_TexCoords(const SpriteDef& def, float st[4]) {
    const float px = float(def.x), py = float(def.y);
    st[0] = (px - 0.5f) / 255.0f;
    st[1] = (py - 0.5f) / 255.0f;
    st[2] = (px + float(def.width) - 0.55f) / 255.0f;
    st[3] = (py + float(def.height) - 0.55f) / 255.0f;
}

void sprite_ApplyFlags(const SpriteDef* def, int32_t flags, bool blendAlphaTests) {
    const TexHandle page = gSprite_pages[def->page];
    if (!tex_IsNone(page)) r3d_BindTexture(reinterpret_cast<TextureRecord*>(page));
    // Both branches set the state, so a sprite does not inherit the culling choice of the one
    // drawn before it.
    if (flags & SPRITE_NO_CULL) gGl.Disable(GL_CULL_FACE);
    else gGl.Enable(GL_CULL_FACE);
    const bool blend = (flags & (SPRITE_BLEND | SPRITE_BLEND2)) != 0;
    r3d_SetBlend(blend);
    r3d_SetAlphaTest((flags & SPRITE_ALPHA_TEST) != 0 || (blend && blendAlphaTests));
}
