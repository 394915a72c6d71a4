// overlay.cpp -- the overlay list, its flush at the frame end, and the
// scene's screen point block.
#include "engine3d/overlay.h"

#include <algorithm>
#include <cstdio>

#include <cstdlib>
#include <cstring>

#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/sprite_draw.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

// Queues the 2D items of a frame in one fixed list and draws them in a single pass when the frame
// ends. A caller first selects a layer by depth, then queues sprites, lines, rectangles, blips or
// pictures; NewItem stamps the current layer on the item and the queueing call fills in the rest.
// The flush copies the list for dumps if asked, sorts the layers from far to near, draws the items
// layer by layer and empties the list. All of this shares gOverlay, so a layer has to be selected
// again after a flush before anything queued is drawn.
OverlayState gOverlay = {0, 0, -1, 0.0f, 0, 0, {}, {}};

ScreenPoint* gScreen_point_list;
Matrix4 gViewer_frame;
Matrix4 gOrder_marker_frame;

namespace {

// The block as allocated; gScreen_point_list is its aligned start.
void* gScreenPointBlock;

// The next free slot, or null (refused, one warning a frame).
OverlayItem* NewItem(int32_t kind) {
    // The check comes before the count moves, so a refused item leaves the list as it was. Callers
    // must test for null.
    if (gOverlay.itemCount >= kOverlayMaxItems) {
        if (!gOverlay.itemWarned)
            trace_Warning("Overlay list full: items past %d in this frame are not drawn", kOverlayMaxItems);
        gOverlay.itemWarned = 1;
        return nullptr;
    }
    // The slot still holds the flags and the union of an item from an earlier frame. Those two are
    // not reset here, so a queueing function sets whichever of them its kind is drawn from.
    OverlayItem* item = &gOverlay.items[gOverlay.itemCount++];
    item->depth = gOverlay.currentDepth;
    item->layer = gOverlay.currentLayer;
    item->kind = kind;
    item->x = 0;
    item->y = 0;
    item->texture = 0;
    item->width = item->height = 0;
    return item;
}

// The end points go into the union as whole pixels, and the colour takes the flags field, where
// DrawEnds looks for it. The item's own x and y stay 0.
void QueueEnds(int32_t kind, float x0, float y0, float x1, float y1, int32_t colour) {
    OverlayItem* item = NewItem(kind);
    if (!item) return;
    item->v.ends[0] = num_TruncToInt(x0);
    item->v.ends[1] = num_TruncToInt(y0);
    item->v.ends[2] = num_TruncToInt(x1);
    item->v.ends[3] = num_TruncToInt(y1);
    item->flags = colour;
}

// One byte of the colour word as 0 to 1. For 0x00FF8000, shift 16 gives 255 / 255 = 1.0, shift 8
// gives 128 / 255, about 0.502, and shift 0 gives 0.
float Channel(int32_t colour, int shift) { return float((uint32_t(colour) >> shift) & 0xFF) / 255.0f; }

// A quad of the view's pixels with its texture coordinates, wound as every
// sprite is (down, then across).
void TexturedQuad(float x0, float y0, float x1, float y1, const float st[4]) {
    // GL keeps the current colour between primitives, so without this a line or blip drawn earlier
    // could tint the texture.
    gGl.Color3f(1.0f, 1.0f, 1.0f);
    gGl.Begin(GL_QUADS);
    gGl.TexCoord4f(st[0], st[1], 0.0f, 1.0f);
    gGl.Vertex3f(x0, y0, 0.0f);
    gGl.TexCoord4f(st[0], st[3], 0.0f, 1.0f);
    gGl.Vertex3f(x0, y1, 0.0f);
    gGl.TexCoord4f(st[2], st[3], 0.0f, 1.0f);
    gGl.Vertex3f(x1, y1, 0.0f);
    gGl.TexCoord4f(st[2], st[1], 0.0f, 1.0f);
    gGl.Vertex3f(x1, y0, 0.0f);
    gGl.End();
}

void DrawSprite(const OverlayItem& item) {
    // The size is looked up again at drawing time, while the texture coordinates were fixed when
    // the sprite was queued. A number without a definition draws nothing.
    const SpriteDef* def = sprite_Def(item.kind);
    if (!def) return;
    sprite_ApplyFlags(def, item.flags);
    // Nearest filters whatever the alpha test chose: glyphs stay crisp.
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const float x0 = float(item.x), y0 = float(item.y);
    TexturedQuad(x0, y0, x0 + float(def->width), y0 + float(def->height), item.v.st);
}

// A picture takes the scene's filters, whatever a sprite of its page set
// before it: the popup's cloth is one sprite stretched over the whole panel.
void DrawPicture(const OverlayItem& item) {
    // Without a surface a handle only counts the loads: nothing to bind.
    if (!tex_IsNone(item.texture) && gGl.SurfaceOpen()) {
        // Filters belong to the bound texture, so the bind has to come before the two calls below,
        // or they would change another texture.
        r3d_BindTexture(reinterpret_cast<TextureRecord*>(item.texture));
        gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // Culling, blending and the alpha test are set both ways, because the item drawn before may
    // have left them in either state.
    if (item.flags & SPRITE_NO_CULL) gGl.Disable(GL_CULL_FACE);
    else gGl.Enable(GL_CULL_FACE);
    r3d_SetBlend((item.flags & (SPRITE_BLEND | SPRITE_BLEND2)) != 0);
    r3d_SetAlphaTest((item.flags & SPRITE_ALPHA_TEST) != 0);
    const float x0 = float(item.x), y0 = float(item.y);
    TexturedQuad(x0, y0, x0 + float(item.width), y0 + float(item.height), item.v.st);
}

void DrawEnds(const OverlayItem& item) {
    gGl.Disable(GL_TEXTURE_2D);
    // The next sprite must bind and enable its page again.
    gBound_texture = 0;
    r3d_SetBlend(false);
    r3d_SetAlphaTest(false);
    gGl.Color3f(Channel(item.flags, 16), Channel(item.flags, 8), Channel(item.flags, 0));
    const float x0 = float(item.v.ends[0]), y0 = float(item.v.ends[1]);
    const float x1 = float(item.v.ends[2]), y1 = float(item.v.ends[3]);
    if (item.kind == OVERLAY_LINE) {
        gGl.Begin(GL_LINES);
        gGl.Vertex3f(x0, y0, 0.0f);
        gGl.Vertex3f(x1, y1, 0.0f);
    } else {
        // The two stored corners give all four: (x0, y0), (x1, y0), (x1, y1), (x0, y1). The loop
        // closes itself, so this is an outline, not a filled area.
        gGl.Begin(GL_LINE_LOOP);
        gGl.Vertex3f(x0, y0, 0.0f);
        gGl.Vertex3f(x1, y0, 0.0f);
        gGl.Vertex3f(x1, y1, 0.0f);
        gGl.Vertex3f(x0, y1, 0.0f);
    }
    gGl.End();
}

// A radar blip: a dot of three by three pixels in its colour.  A blip of
// colour 0 (something the AI keeps off the radar) leaves none.
void DrawMarker(const OverlayItem& item) {
    if ((item.flags & 0xFFFFFF) == 0) return;
    gGl.Disable(GL_TEXTURE_2D);
    // As in DrawEnds, forgetting the bound page makes the next textured item bind again and turn
    // texturing back on.
    gBound_texture = 0;
    r3d_SetBlend(false);
    r3d_SetAlphaTest(false);
    gGl.Color3f(Channel(item.flags, 16), Channel(item.flags, 8), Channel(item.flags, 0));
    const float x = float(item.x), y = float(item.y);
    // Wound as the sprites are, down then across: the other way round is
    // culled.
    gGl.Begin(GL_QUADS);
    // One pixel before the point to two after it: a blip at x = 100 spans 99 to 102, which covers
    // pixels 99, 100 and 101.
    gGl.Vertex3f(x - 1.0f, y - 1.0f, 0.0f);
    gGl.Vertex3f(x - 1.0f, y + 2.0f, 0.0f);
    gGl.Vertex3f(x + 2.0f, y + 2.0f, 0.0f);
    gGl.Vertex3f(x + 2.0f, y - 1.0f, 0.0f);
    gGl.End();
}

}  // namespace

int r3d_InitScreenPoints() {
    // 31 bytes more than the points need, so that the aligned start still
    // has all of them.
    gScreenPointBlock = core3d_Alloc(kScreenPointBytes + 31);
    if (!gScreenPointBlock) core3d_FatalExit("Cannot reserve memory for gScreen_point_list");
    // Rounds up to the next multiple of 32. A block at 0x1008 gives 0x1027, and clearing the low
    // five bits leaves 0x1020, so 24 of the spare bytes are skipped.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(gScreenPointBlock) + 31) & ~uintptr_t(31);
    gScreen_point_list = reinterpret_cast<ScreenPoint*>(aligned);
    math3d_BuildSinTable();
    math3d_CopyMatrix(&gViewer_frame, &gMath3dIdentity);
    math3d_CopyMatrix(&gOrder_marker_frame, &gMath3dIdentity);
    return 1;
}

int r3d_FreeScreenPoints() {
    // The allocator must get back the address it gave out, not the aligned one. Both pointers
    // become null afterwards, so a second call frees nothing.
    if (gScreenPointBlock) core3d_Free(gScreenPointBlock);
    gScreenPointBlock = nullptr;
    gScreen_point_list = nullptr;
    return 1;
}

// Empties the items and lets the warnings sound again, but keeps the layer table and the current
// layer; those are reset by the flush.
void r3d_ClearOverlay() {
    gOverlay.itemCount = 0;
    gOverlay.itemWarned = 0;
    gOverlay.layerWarned = 0;
}

void r3d_SetOverlayLayer(float depth) {
    for (int32_t i = 0; i < gOverlay.layerCount; ++i) {
        // The comparison is exact, so two depths that differ by a rounding error become two
        // layers.
        if (gOverlay.layers[i].depth == depth) {
            gOverlay.currentLayer = gOverlay.layers[i].index;
            gOverlay.currentDepth = depth;
            return;
        }
    }
    if (gOverlay.layerCount >= kOverlayMaxLayers) {
        if (!gOverlay.layerWarned)
            trace_Warning("Overlay layers full: layers past %d in this frame are not drawn", kOverlayMaxLayers);
        gOverlay.layerWarned = 1;
        // What follows would otherwise land on a layer of another depth.
        gOverlay.currentLayer = -1;
        gOverlay.currentDepth = depth;
        return;
    }
    OverlayLayer& layer = gOverlay.layers[gOverlay.layerCount];
    // The index equals the position only until the flush sorts the table. Items refer to the
    // index, so they still find their layer once the entries have moved.
    layer.index = gOverlay.layerCount;
    layer.depth = depth;
    ++gOverlay.layerCount;
    gOverlay.currentLayer = layer.index;
    gOverlay.currentDepth = depth;
}

void r3d_QueueSprite(int32_t sprite, float x, float y, int32_t flags, int32_t anchor) {
    // Negative kinds stand for lines, blips and pictures, so a negative sprite number must not
    // reach the list. The test also keeps the table lookup below in range, and a rejected number
    // uses no slot.
    if (sprite < 0 || sprite >= kSpriteCount) return;
    OverlayItem* item = NewItem(sprite);
    if (!item) return;
    const SpriteDef& def = gSprite_defs[sprite];
    int32_t sx = num_TruncToInt(x), sy = num_TruncToInt(y);
    // The anchor names the point of the sprite that lies at (x, y), and the stored position is
    // always the top-left corner. With anchor 4, x = 100 and a width of 15, the integer half is 7
    // and the left edge is 93.
    switch (anchor) {
    case 1: sx -= def.width; break;
    case 2: sy -= def.height; break;
    case 3: sx -= def.width; sy -= def.height; break;
    case 4: sx -= def.width / 2; sy -= def.height / 2; break;
    default: break;
    }
    item->x = sx;
    item->y = sy;
    sprite_TexCoords(def, item->v.st);
    item->flags = flags;
}

void r3d_QueueLine(float x0, float y0, float x1, float y1, int32_t colour) {
    QueueEnds(OVERLAY_LINE, x0, y0, x1, y1, colour);
}

void r3d_QueueRect(float x0, float y0, float x1, float y1, int32_t colour) {
    QueueEnds(OVERLAY_RECT, x0, y0, x1, y1, colour);
}

void r3d_QueueMarker(float x, float y, int32_t colour) {
    OverlayItem* item = NewItem(OVERLAY_MARKER);
    if (!item) return;
    item->x = num_TruncToInt(x);
    item->y = num_TruncToInt(y);
    item->flags = colour;
}

void r3d_QueuePicture(float depth, TexHandle texture, const float st[4], float x, float y, float w, float h,
                      int32_t flags) {
    // Restores the caller's layer when the function returns, also when the picture or its layer
    // was refused. It must be made before the layer changes.
    const OverlayLayerKept kept;
    r3d_SetOverlayLayer(depth);
    if (OverlayItem* item = NewItem(OVERLAY_PICTURE)) {
        item->x = num_TruncToInt(x);
        item->y = num_TruncToInt(y);
        // The four values are copied, so the caller's array may go away before the flush.
        std::copy(st, st + 4, item->v.st);
        item->flags = flags;
        item->texture = texture;
        item->width = num_TruncToInt(w);
        item->height = num_TruncToInt(h);
    }
}

int r3d_CompareLayers(const void* a, const void* b) {
    const float da = static_cast<const OverlayLayer*>(a)->depth;
    const float db = static_cast<const OverlayLayer*>(b)->depth;
    // A positive result puts a behind b, so the smaller depth goes last. Ties need no rule,
    // because r3d_SetOverlayLayer gives equal depths a single entry.
    return da < db ? 1 : (da > db ? -1 : 0);
}

// The frame end has closed the scene's batch before it calls this.
namespace {
bool sKeepSnapshot = false;
OverlayState sSnapshot;
}  // namespace

void r3d_KeepOverlaySnapshot(bool keep) {
    sKeepSnapshot = keep;
    // Emptied on switching either way, so that a copy from an earlier period is not taken for a
    // fresh one.
    sSnapshot.itemCount = sSnapshot.layerCount = 0;
}

const OverlayState& r3d_OverlaySnapshot() { return sSnapshot; }

std::string r3d_OverlaySnapshotText() {
    std::string text;
    char line[200];
    // Lines follow the order of queueing, not of drawing, and include items with layer -1, which
    // the flush skips.
    for (int32_t i = 0; i < sSnapshot.itemCount; ++i) {
        const OverlayItem& item = sSnapshot.items[i];
        char kind[24];
        if (item.kind >= 0) snprintf(kind, sizeof kind, "sprite %d", item.kind);
        else snprintf(kind, sizeof kind, "%s", item.kind == OVERLAY_LINE ? "line" : item.kind == OVERLAY_RECT ? "rect" : "marker");
        if (item.kind == OVERLAY_PICTURE)
            snprintf(line, sizeof line, "%.3f picture %d %d %.4f %.4f %.4f %.4f size %d %d flags 0x%X\n",
                     double(item.depth), item.x, item.y, double(item.v.st[0]), double(item.v.st[1]),
                     double(item.v.st[2]), double(item.v.st[3]), item.width, item.height, unsigned(item.flags));
        else if (item.kind >= 0)
            snprintf(line, sizeof line, "%.3f %s %d %d %.4f %.4f %.4f %.4f flags 0x%X\n", double(item.depth), kind,
                     item.x, item.y, double(item.v.st[0]), double(item.v.st[1]), double(item.v.st[2]),
                     double(item.v.st[3]), unsigned(item.flags));
        else
            snprintf(line, sizeof line, "%.3f %s %d %d %d %d %d %d colour 0x%06X\n", double(item.depth), kind, item.x,
                     item.y, item.v.ends[0], item.v.ends[1], item.v.ends[2], item.v.ends[3], unsigned(item.flags));
        text += line;
    }
    return text;
}

void r3d_SnapshotOverlay() {
    if (!sKeepSnapshot) return;
    // Just the entries in use are copied; what lies past the two counts is left from earlier
    // frames and must not be read.
    sSnapshot.itemCount = gOverlay.itemCount;
    sSnapshot.layerCount = gOverlay.layerCount;
    std::copy(gOverlay.items, gOverlay.items + gOverlay.itemCount, sSnapshot.items);
    std::copy(gOverlay.layers, gOverlay.layers + gOverlay.layerCount, sSnapshot.layers);
}

void r3d_FlushOverlay() {
    // Taken before the sort, so the copied layer table is still in order of first selection.
    r3d_SnapshotOverlay();
    gGl.Disable(GL_FOG);
    if (gOverlay.layerCount > 1)
        qsort(gOverlay.layers, size_t(gOverlay.layerCount), sizeof(OverlayLayer), r3d_CompareLayers);
    // One pass over the items per layer keeps the queueing order inside a layer. Depths 0.5, 0.2
    // and 0.9, selected in that order, have indices 0, 1 and 2 and are drawn as 2, 0, 1. Items
    // with layer -1 match no index.
    for (int32_t l = 0; l < gOverlay.layerCount; ++l) {
        const int32_t index = gOverlay.layers[l].index;
        for (int32_t i = 0; i < gOverlay.itemCount; ++i) {
            const OverlayItem& item = gOverlay.items[i];
            if (item.layer != index) continue;
            switch (item.kind) {
            case OVERLAY_RECT:
            case OVERLAY_LINE: DrawEnds(item); break;
            case OVERLAY_MARKER: DrawMarker(item); break;
            case OVERLAY_PICTURE: DrawPicture(item); break;
            default: DrawSprite(item); break;
            }
        }
    }
    // Fog is turned on whatever its state was before the flush.
    gGl.Enable(GL_FOG);
    gOverlay.itemCount = 0;
    gOverlay.layerCount = 0;
    // Indices start again from 0 next frame. A layer left current would send items queued before
    // the first selection to whichever depth takes that index.
    gOverlay.currentLayer = -1;
    gOverlay.itemWarned = 0;
    gOverlay.layerWarned = 0;
}

void r3d_HudHook() {}
