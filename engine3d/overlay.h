// overlay.h -- the battle screen's 2D layer: the sprite pages and their
// rectangles, the overlay list the interface queues into during a frame and
// the frame end draws in one pass, and the scene's screen point block.
//
// Screen coordinates are pixels of the 640 x 480 view, x to the right, y
// downward.  Everything 2D goes through the list, the pictures of the
// panels (leader portraits, the popup's cloth) too: their layers put them
// over the markers that stand in the view (health bars, the camera
// subject's marker, the stores' icons) and under the panels' own buttons
// and text.  Colours are 0x00RRGGBB words.  On the overlay a layer of
// greater depth is drawn first, under the layers of smaller depth; within a
// layer items are drawn in the order they were queued.  Overlay vertices
// lie at z = 0 (window depth 0.5), nearer than anything of the scene, so
// the flush passes the depth test with no state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "engine3d/math3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/tex_load.h"

// One rectangle of a sprite page; five little-endian i32 in "gfx.txd".
struct SpriteDef {
    int32_t page;
    int32_t x, y;  // top-left corner on the page, pixels
    int32_t width, height;
};
constexpr int kSpriteCount = 800;
constexpr int kSpritePageCount = 800;
constexpr int kSpriteDefBytes = 20;

// Sprite numbers index this directly.  All zero until a definition file is
// read; a missing file leaves it as it was.
extern SpriteDef gSprite_defs[kSpriteCount];
// Page n's texture, or none (0 or the loader's -1) where the page is missing.
extern TexHandle gSprite_pages[kSpritePageCount];

struct OverlayLayer {
    int32_t index;  // its place in this frame's order of first selection
    float depth;
};

enum : int32_t {
    OVERLAY_MARKER = -1,
    OVERLAY_LINE = -2,
    OVERLAY_RECT = -3,
    OVERLAY_PICTURE = -4,
};

struct OverlayItem {
    float depth;    // of its layer; the flush orders by the layer table
    int32_t layer;  // -1: queued with no layer current, never drawn
    int32_t kind;   // a sprite number (0 or more) or one of OVERLAY_*
    int32_t x, y;   // a sprite's top-left corner after anchoring
    union {
        float st[4];       // sprite, picture: s_left, t_top, s_right, t_bottom
        int32_t ends[4];   // line: x0, y0, x1, y1; rectangle: two opposite corners
    } v;
    int32_t flags;  // sprite flags, or the colour of a line or rectangle
    // A picture's own texture and its size on the screen.
    TexHandle texture;
    int32_t width, height;
};

// Sprite flags, shared with the world sprites and particles.
enum : int32_t {
    SPRITE_ALPHA_TEST = 0x20,  // with nearest filtering
    SPRITE_BLEND = 0x40,       // 0x40 or 0x80 turns blending on
    SPRITE_BLEND2 = 0x80,
    SPRITE_NO_CULL = 0x100,
};

constexpr int kOverlayMaxItems = 800;
constexpr int kOverlayMaxLayers = 100;

// The list, fixed in size: queueing never allocates.  A flush empties the
// items and the layer table.
struct OverlayState {
    int32_t itemCount;
    int32_t layerCount;
    int32_t currentLayer;  // -1 none
    float currentDepth;
    // Set when this frame refused an item or a layer, so that it warns once.
    uint8_t itemWarned;
    uint8_t layerWarned;
    OverlayLayer layers[kOverlayMaxLayers];
    OverlayItem items[kOverlayMaxItems];
};
extern OverlayState gOverlay;

constexpr uint32_t kScreenPointBytes = 24000;
// The scene's point block: 24,000 usable bytes from a 32-byte aligned
// start; null outside a battle.
extern ScreenPoint* gScreen_point_list;
// The viewer frame the scene renderer reads, and the frame of the
// interface's order-direction marker; both reset at 3D start.
extern Matrix4 gViewer_frame;
extern Matrix4 gOrder_marker_frame;

// 3D start of both battle states: the point block (its failure fatal,
// "Cannot reserve memory for gScreen_point_list"), the sine table and the
// two frames.  1.
int r3d_InitScreenPoints();
// 3D shutdown: frees the point block.  1.
int r3d_FreeScreenPoints();

// Enters "SPRITES", loads pages gfx0, gfx1 ... (after gfx9 the last
// character runs on through ':' ';' ...) until one is missing or all 800
// are loaded, reads "gfx.txd" into gSprite_defs and returns to "..".  The
// file is outside input: a partial record or more than 800 are left out
// with a warning.
void r3d_LoadSprites();
// Zero for a number outside 0-799.
int32_t r3d_SpriteWidth(int32_t sprite);
int32_t r3d_SpriteHeight(int32_t sprite);
// Page name n: "gfx0" with its last character 48 + n.  buffer holds 5 bytes.
void r3d_SpritePageName(int32_t page, char* buffer);

// Item count := 0 (the interface's first call of a frame).
void r3d_ClearOverlay();
// The layer of exactly this depth becomes current, appended when the frame
// has none yet.  A 101st layer is refused and leaves no layer current.
void r3d_SetOverlayLayer(float depth);
// Appends a sprite on the current layer; anchor 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right, 4 centre, any other value top-left.  The
// 801st item of a frame, and every later one, is refused.
void r3d_QueueSprite(int32_t sprite, float x, float y, int32_t flags, int32_t anchor);
void r3d_QueueLine(float x0, float y0, float x1, float y1, int32_t colour);
void r3d_QueueRect(float x0, float y0, float x1, float y1, int32_t colour);
// A radar blip: a small dot in colour 0xRRGGBB (the AI's blip colour, by
// side); colour 0 takes its slot and draws nothing.
void r3d_QueueMarker(float x, float y, int32_t colour);
// Puts the current layer back as it was when made, for a piece that queues
// on layers of its own in the middle of others that queue on the current
// one.
class OverlayLayerKept {
public:
    OverlayLayerKept() : mLayer(gOverlay.currentLayer), mDepth(gOverlay.currentDepth) {}
    ~OverlayLayerKept() {
        gOverlay.currentLayer = mLayer;
        gOverlay.currentDepth = mDepth;
    }
    OverlayLayerKept(const OverlayLayerKept&) = delete;
    OverlayLayerKept& operator=(const OverlayLayerKept&) = delete;

private:
    int32_t mLayer;
    float mDepth;
};
// A picture: texture coordinates st (s_left, t_top, s_right, t_bottom) of
// a texture of its own, stretched over w x h at (x, y), with sprite flags,
// on the layer of the given depth; the current layer stays what it was.  A
// texture that is none binds nothing.
void r3d_QueuePicture(float depth, TexHandle texture, const float st[4], float x, float y, float w, float h,
                      int32_t flags);
// While kept, each flush first copies the list it is about to draw, for the
// headless tools' dumps; the copy of the last frame is answered.
void r3d_KeepOverlaySnapshot(bool keep);
const OverlayState& r3d_OverlaySnapshot();
// Takes the copy now (the frame end's, for a frame with nothing queued).
void r3d_SnapshotOverlay();
// The snapshot as text, a line per item: its layer's depth, its kind
// (sprite number, line, rect, marker or picture), x, y, its four values
// (a picture's followed by its size) and its flags or colour.
std::string r3d_OverlaySnapshotText();
// r3d_FlushOverlay (r3d.h) draws the list, layers of greater depth first.
// qsort order of OverlayLayer: greater depth first.
int r3d_CompareLayers(const void* a, const void* b);
// Empty: the interface calls it each frame and on Page Up and Page Down.
void r3d_HudHook();
