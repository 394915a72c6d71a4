// particles.cpp -- world sprites and particle pools drawn into the scene.
#include "engine3d/particles.h"

#include <algorithm>
#include <cstdlib>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/sprite_draw.h"
#include "kernel/numeric.h"

namespace {

// Projects sprites from world positions to screen pixels and sends them to GL as textured quads or
// triangle pairs. r3d_DrawBillboard and r3d_DrawParticles both take a SpriteView from
// r3d_SpriteView and move points into view space with r3d_ViewPoint. Particles are first collected
// and sorted far to near, then culled, shaped by Upright or Turned and drawn in a batch of their
// own. Both drawers must be called with a batch open; their early returns leave it untouched, and
// otherwise they end it and leave a new GL_TRIANGLES batch open.
constexpr float kBillboardNearest = 0.02f;
constexpr float kParticleSmallest = 0.0015f;
constexpr float kParticleLargest = 280.0f;  // pixels across
constexpr float kScreenRight = 639.0f;
constexpr float kScreenBottom = 479.0f;

struct Corner {
    float x, y;
};

// Sets the filters of whatever texture is bound, so it has to follow the sprite's own state
// set-up, outside any Begin and End.
void Linear(GLint env) {
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
}

// The quad's corners top-left, top-right, bottom-right, bottom-left of a
// particle; false when it lies wholly off the screen.
bool Upright(int32_t sprite, const SpriteDef& def, float sx, float sy, float s, Corner c[4]) {
    // The particle stands on its projected point: centred across, with sy as the bottom edge. The
    // halving is in whole texels, so a width of 5 puts 2 to the left and 3 to the right.
    float left = sx - float(def.width >> 1) * s;
    float right = left + float(def.width) * s;
    const float top = sy - float(def.height) * s;
    const float bottom = sy;
    if (sprite == kSpriteRain || sprite == kSpriteSnow) {
        // Precipitation leaving one side comes back in on the other.
        if (left > kScreenRight) {
            // Shifted once at most: a left edge at 700 comes back at 61, while one at 1300 lands
            // on 661 and is rejected below.
            left -= kScreenRight;
            right -= kScreenRight;
        }
        if (right < 0.0f) {
            left += kScreenRight;
            right += kScreenRight;
        }
    }
    if (left > kScreenRight || right < 0.0f || bottom < 0.0f || top > kScreenBottom) return false;
    c[0] = {left, top};
    c[1] = {right, top};
    c[2] = {right, bottom};
    c[3] = {left, bottom};
    return true;
}

// Places the corners on a circle of radius extent / 2 about the projected point, so a turned
// particle is centred there instead of standing on it. Offsets are cut to whole pixels. With angle
// 512 and extent 100, b is 0, p is 0 and k is 50, which puts c[0] at (sx, sy + 50) and c[1] at (sx
// - 50, sy). Nothing is rejected here for being off the screen.
void Turned(int32_t angle, float extent, float sx, float sy, Corner c[4]) {
    const float r = extent * 0.5f;
    // The mask brings angles below 512 back into the turn: 100 becomes 3684.
    const int32_t b = (angle - 512) & kMath3dAngleMask;
    const float p = float(num_TruncToInt(r * math3d_Sin(b)));
    const float k = float(num_TruncToInt(r * math3d_Cos(b)));
    c[0] = {sx + p, sy + k};
    c[1] = {sx - k, sy + p};
    c[2] = {sx - p, sy - k};
    c[3] = {sx + k, sy - p};
}

}  // namespace

SpriteView r3d_SpriteView(const Viewport* viewport, const Camera* camera) {
    SpriteView view;
    const int32_t half = int32_t(camera->fov) / 2;
    // Half-width over the tangent of half the field of view, times 100; the drawers' 0.01 takes
    // that factor out again. A half-width of 320 and a 90-degree view (1024) give 32000. The
    // halved angle must not be 0, since its sine divides.
    view.focal = 100.0f * viewport->halfWidth * math3d_Cos(half) / math3d_Sin(half);
    view.centreX = viewport->centreX;
    view.centreY = viewport->centreY;
    math3d_InvertFrame(&camera->frame, &view.view);
    return view;
}

Vector3 r3d_ViewPoint(const SpriteView* view, float x, float y, float z) {
    // Row vector times matrix: the translation sits in row 3, and the fourth column is not used.
    const float(*m)[4] = view->view.m;
    return Vector3{x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0],
                   x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
                   x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]};
}

void r3d_DrawBillboard(const Viewport* viewport, const Camera* camera, int32_t sprite, float x,
                       float y, float z, float size, int32_t flags) {
    const SpriteDef* def = sprite_Def(sprite);
    if (!def) return;
    const SpriteView view = r3d_SpriteView(viewport, camera);
    const Vector3 p = r3d_ViewPoint(&view, x, y, z);
    // Phrased as a negated test so that a NaN depth is refused too; it also keeps the division
    // below away from zero.
    if (!(p.z >= kBillboardNearest)) return;
    // Pixels per world unit at this depth: focal 32000 at depth 10 gives 32.
    const float k = 0.01f / p.z * view.focal;
    const float sx = float(num_TruncToInt(view.centreX + p.x * k));
    const float sy = float(num_TruncToInt(view.centreY - p.y * k));
    const float scale = size > 0.0f ? k * size : 1.0f;

    // GL accepts no texture or environment changes between Begin and End.
    gGl.End();
    sprite_ApplyFlags(def, flags);
    Linear(GL_REPLACE);
    float st[4];
    sprite_TexCoords(*def, st);
    const float hw = float(def->width >> 1) * scale, hh = float(def->height >> 1) * scale;
    const float w = 1.0f / scale;
    gGl.Color3f(1.0f, 1.0f, 1.0f);
    gGl.Begin(GL_QUADS);
    gGl.TexCoord4f(st[0], st[1], 0.0f, 1.0f);
    gGl.Vertex3f(sx - hw, sy - hh, w);
    gGl.TexCoord4f(st[0], st[3], 0.0f, 1.0f);
    gGl.Vertex3f(sx - hw, sy + hh, w);
    gGl.TexCoord4f(st[2], st[3], 0.0f, 1.0f);
    gGl.Vertex3f(sx + hw, sy + hh, w);
    gGl.TexCoord4f(st[2], st[1], 0.0f, 1.0f);
    gGl.Vertex3f(sx + hw, sy - hh, w);
    gGl.End();
    gGl.Begin(GL_TRIANGLES);
}

// Equal depths return 0, and qsort then leaves their mutual order unspecified.
int r3d_CompareParticleDepth(const void* a, const void* b) {
    const float da = static_cast<const ParticleDepth*>(a)->depth;
    const float db = static_cast<const ParticleDepth*>(b)->depth;
    return da < db ? 1 : (da > db ? -1 : 0);
}

void r3d_DrawParticles(const Viewport* viewport, const Camera* camera, const Particle* pool,
                       int32_t length) {
    if (!pool || length <= 0) return;
    // The pool's length alone selects the weather range, so another pool of the same length would
    // be drawn by the weather's limits.
    const bool weather = length == kParticlePoolB;
    const float nearest = weather ? 0.1f : 0.2f;
    const float farthest = weather ? 250.0f : 45.0f;
    const SpriteView view = r3d_SpriteView(viewport, camera);

    ParticleDepth list[kParticleDepthListSize];
    int32_t count = 0;
    // The list fills in pool order before any depth test, so particles behind the eye take places
    // too. Both pool sizes, 250 and 180, fit within its 300.
    for (int32_t i = 0; i < length && count < kParticleDepthListSize; ++i) {
        const Particle& particle = pool[i];
        if (!particle.active) continue;
        const Vector3 p = r3d_ViewPoint(&view, particle.position.x, particle.position.y, particle.position.z);
        list[count++] = ParticleDepth{p.x, p.y, p.z, i};
    }
    if (count > 1) qsort(list, size_t(count), sizeof(ParticleDepth), r3d_CompareParticleDepth);

    // The scene's batch is open: state changes go between batches.
    gGl.End();
    gGl.Disable(GL_FOG);
    for (int32_t e = 0; e < count; ++e) {
        const ParticleDepth& entry = list[e];
        const Particle& particle = pool[entry.index];
        if (!particle.sprites) continue;
        // spriteIndex is used as it stands; whoever advances it must keep it inside the sequence.
        const int32_t sprite = particle.sprites[particle.spriteIndex];
        const SpriteDef* def = sprite_Def(sprite);
        if (!def) continue;
        // The floor keeps a particle of zero or negative size from collapsing or turning inside
        // out.
        const float size = std::max(particle.size, kParticleSmallest);
        // Written so that a NaN depth is skipped too.
        if (!(entry.depth >= nearest && entry.depth <= farthest)) continue;
        // This q makes w 100 times the depth: depth 10 gives q = 0.001 and w = 1000.
        const float q = 0.01f / entry.depth;
        const float k = q * view.focal;
        const float sx = view.centreX + entry.x * k;
        const float sy = view.centreY - entry.y * k;
        const float s = k * size;
        const float extent = s * float(std::max(def->width, def->height));
        // With focal 32000, a 64 x 32 sprite of size 0.1 spans 204.8 pixels at depth 10 and is
        // drawn; at depth 5 it would span 409.6 and is skipped.
        if (extent > kParticleLargest) continue;

        Corner c[4];
        // Only the low 12 bits count, so a spin of 4096 is upright again.
        const int32_t angle = particle.spin & kMath3dAngleMask;
        if (angle == 0) {
            if (!Upright(sprite, *def, sx, sy, s, c)) continue;
        } else {
            Turned(angle, extent, sx, sy, c);
        }

        sprite_ApplyFlags(def, particle.blend, true);
        Linear(GL_MODULATE);
        float st[4];
        sprite_TexCoords(*def, st);
        gGl.Color3f(1.0f, 1.0f, 1.0f);
        gGl.Begin(GL_TRIANGLES);
        // Top-left, top-right, bottom-right, bottom-left take these texels.
        const Corner t[4] = {{st[0], st[1]}, {st[2], st[1]}, {st[2], st[3]}, {st[0], st[3]}};
        // Two triangles, 3-1-0 and 1-3-2, share the diagonal from top-right to bottom-left.
        r3d_Vertex(c[3].x, c[3].y, q, t[3].x, t[3].y);
        r3d_Vertex(c[1].x, c[1].y, q, t[1].x, t[1].y);
        r3d_Vertex(c[0].x, c[0].y, q, t[0].x, t[0].y);
        // Rain's second half mirrored across the screen fills the far side.
        const float mirror = sprite == kSpriteRain ? float(kR3dWidth) : 0.0f;
        // For rain x becomes 640 - x, so 100 goes to 540; other sprites keep their x.
        const float sign = sprite == kSpriteRain ? -1.0f : 1.0f;
        r3d_Vertex(mirror + sign * c[1].x, c[1].y, q, t[1].x, t[1].y);
        r3d_Vertex(mirror + sign * c[3].x, c[3].y, q, t[3].x, t[3].y);
        r3d_Vertex(mirror + sign * c[2].x, c[2].y, q, t[2].x, t[2].y);
        gGl.End();
    }
    // Fog is switched on whatever its state was before the call.
    gGl.Enable(GL_FOG);
    gGl.Begin(GL_TRIANGLES);
}
